// Inserting a 24-megapixel JPEG photograph as a picture element: reading and decoding the
// file, creating the element and placing it.

#include <QApplication>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "kit/TestSupport.h"
#include "window/frmLabel.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

void BM_InsertPhotograph(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = Photograph(dir);
    LoadedWindow window;
    ScriptedDialogService& dialogs = window.dialogs();
    frmLabel* w = &window.w();

    for (auto _ : state) {
        dialogs.AnswerOpen(file);
        w->InsertPicture(false);
        QApplication::processEvents();  // the first paint of the new element
        state.PauseTiming();
        if (!dialogs.CallsOf("MsgBox").empty()) qFatal("insert failed");
        w->imgBG.Unload(w->State.NextImageIndex - 1);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_InsertPhotograph)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

ORBELLINE_BENCHMARK_MAIN()
