// Reading gLabels' label templates as the print dialog does: every file that glabels-data
// installs (38 files, some 760 KiB, 1756 templates of which 145 are disc sheets), and a
// search among the sheets read, as a user types the number on the pack; then the whole of
// what opening the dialog's "Label sheet" tab costs, and typing a part number into its
// search field (the list refilled, the sheet found chosen and its preview drawn).

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "design/Document.h"
#include "output/Export.h"
#include "output/LabelTemplates.h"
#include "sheettab/LabelSheetTab.h"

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

// Every layout the print dialog offers: the program's own, a user file that is not there,
// and the installed templates, with no user template folder.
static QList<output::SheetLayout> AllLayouts() {
    return output::LoadAllSheetLayouts(QString(), {Installed}, nullptr).layouts;
}

static void BM_OpenLabelSheetTab(benchmark::State& state) {
    if (!QFileInfo(Installed).isDir()) {
        state.SkipWithError("glabels-data is not installed");
        return;
    }
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    for (auto _ : state) {
        LabelSheetTab tab(AllLayouts(), surface::LabelFormat::Standard, QString(), &settings);
        benchmark::DoNotOptimize(tab.OfferedLayouts().size());
    }
}
BENCHMARK(BM_OpenLabelSheetTab)->Unit(benchmark::kMillisecond);

static void BM_TypePartNumberInTab(benchmark::State& state) {
    if (!QFileInfo(Installed).isDir()) {
        state.SkipWithError("glabels-data is not installed");
        return;
    }
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    LabelSheetTab tab(AllLayouts(), surface::LabelFormat::Standard, QString(), &settings);
    design::Document document;
    tab.SetDesign(output::SheetDesignOf(document));
    // Each key refills the list and redraws the preview of the sheet then chosen.
    const QString typed = QStringLiteral("L6043");
    for (auto _ : state) {
        for (qsizetype n = 1; n <= typed.size(); ++n) tab.SetSearch(typed.left(n));
        tab.SetSearch(QString());
    }
}
BENCHMARK(BM_TypePartNumberInTab)->Unit(benchmark::kMillisecond);

ORBELLINE_BENCHMARK_MAIN();
