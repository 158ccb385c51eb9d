// Reading gLabels' label templates as the print dialog will: every file that glabels-data
// installs (38 files, some 760 KiB, 1756 templates of which 145 are disc sheets), and a
// search among the sheets read, as a user types the number on the pack.

#include <QFileInfo>

#include "BenchSupport.h"
#include "output/LabelTemplates.h"

namespace {

const QString Installed = QStringLiteral("/usr/share/libglabels-3.0/templates");

}  // namespace

static void BM_ReadInstalledTemplates(benchmark::State& state) {
    if (!QFileInfo(Installed).isDir()) {
        state.SkipWithError("glabels-data is not installed");
        return;
    }
    qsizetype sheets = 0;
    for (auto _ : state) {
        const output::LabelTemplateSet set = output::ReadLabelTemplates({Installed});
        sheets = set.layouts.size();
        benchmark::DoNotOptimize(sheets);
    }
    state.counters["sheets"] = double(sheets);
}
// Files are read on every core: the CPU column adds up all threads' time.
BENCHMARK(BM_ReadInstalledTemplates)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

static void BM_SearchTemplates(benchmark::State& state) {
    const QList<output::SheetLayout> layouts = output::ReadLabelTemplates({Installed}).layouts;
    if (layouts.isEmpty()) {
        state.SkipWithError("glabels-data is not installed");
        return;
    }
    const QString query = QStringLiteral("a4 117");
    for (auto _ : state) {
        auto found = output::SearchSheetLayouts(layouts, query);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_SearchTemplates)->Unit(benchmark::kMicrosecond);

ORBELLINE_BENCHMARK_MAIN();
