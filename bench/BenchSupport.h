#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>

#include "app/Startup.h"
#include "forms/ControlArray.h"
#include "forms/FaceFont.h"
#include "forms/ImageControl.h"

// A 24-megapixel photograph written as a JPEG file into `dir`: detail everywhere, so that
// neither decoding nor scaling can take a short cut.
inline QString Photograph(const QTemporaryDir& dir) {
    QImage image(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    if (!image.save(path, "JPEG", 90)) qFatal("cannot write the photograph");
    return path;
}

// Another photograph for each seed (24 megapixels unless told), written as a JPEG file into
// `dir`: the pattern of Photograph shifted and slanted by the seed, with a sensor's grain over
// it, so that no two share content (as a user's photographs don't) and each file is about as
// large as a camera's (4 MB at 24 megapixels). The same seed always gives the same file.
inline QString Photograph(const QTemporaryDir& dir, quint32 seed, QSize size = {6000, 4000}) {
    quint32 state = seed * 2654435761u + 12345u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    const int dx = int(next() % 256), dy = int(next() % 256);
    const int slantX = 1 + int(next() % 3), slantY = 1 + int(next() % 3);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(next() % 9) - 4;
            auto channel = [grain](int v) { return std::clamp(v + grain, 0, 255); };
            line[x] = qRgb(channel((x + dx) & 0xFF), channel((y + dy) & 0xFF),
                           channel(((x * slantX) ^ (y * slantY)) & 0xFF));
        }
    }
    const QString path = dir.filePath(
        QStringLiteral("photo-%1-%2x%3.jpg").arg(seed).arg(size.width()).arg(size.height()));
    if (!image.save(path, "JPEG", 90)) qFatal("cannot write the photograph");
    return path;
}

// A small photograph-like picture (320 by 240) with detail everywhere.
inline QImage SmallPhoto() {
    QImage image(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    return image;
}

// Small photographs as picture elements first..last of `pictures`, scattered over the
// surface, every even one stretched to another size.
inline void AddSmallPhotos(forms::ControlArray<forms::ImageControl>& pictures, int first,
                           int last) {
    const QImage photo = SmallPhoto();
    for (int i = first; i <= last; ++i) {
        forms::ImageControl& e = pictures.Load(i);
        e.SetPicture(imaging::Picture(photo));
        if (i % 2 == 0) {
            e.SetStretch(true);
            e.SetWidth(2400);
            e.SetHeight(1800);
        }
        e.Move(200 + (i * 1301) % 5000, 300 + (i * 733) % 5000);
        e.SetVisible(true);
    }
}

// A line of /proc/self/status (VmRSS:, VmHWM:), in MiB; -1 where it cannot be read.
inline double StatusMiB(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Starts the peak (VmHWM) over from what is resident now (Linux 4.0 and later).
inline bool ResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Benchmarks draw into offscreen windows, with the program's fonts, like the tests do.
#define ORBELLINE_BENCHMARK_MAIN()                                        \
    int main(int argc, char** argv) {                                     \
        qputenv("QT_QPA_PLATFORM", "offscreen");                          \
        QApplication app(argc, argv);                                     \
        forms::RegisterTahoma();                                          \
        benchmark::Initialize(&argc, argv);                               \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
        benchmark::RunSpecifiedBenchmarks();                              \
        benchmark::Shutdown();                                            \
        return 0;                                                         \
    }
