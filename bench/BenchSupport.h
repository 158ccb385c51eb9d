#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/Startup.h"
#include "platform/Fonts.h"

// Benchmarks draw into offscreen windows, with the program's fonts, like the tests do.
#define ORBELLINE_BENCHMARK_MAIN()                                        \
    int main(int argc, char** argv) {                                     \
        qputenv("QT_QPA_PLATFORM", "offscreen");                          \
        platform::UseLargeGlyphCache();                                   \
        QApplication app(argc, argv);                                     \
        RegisterTahoma();                                                 \
        benchmark::Initialize(&argc, argv);                               \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
        benchmark::RunSpecifiedBenchmarks();                              \
        benchmark::Shutdown();                                            \
        return 0;                                                         \
    }
