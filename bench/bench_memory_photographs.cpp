// Memory of a design with twenty 24-megapixel JPEG photographs inserted through the window:
// the peak resident memory of the whole program (VmHWM), counted from the moment the
// photograph file is ready, and what stays resident afterwards (VmRSS).

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>
#include <memory>

#include "BenchSupport.h"
#include "kit/TestSupport.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

constexpr int Photographs = 20;

void BM_TwentyPhotographs(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = Photograph(dir);
    const double fileMiB = QFile(file).size() / 1048576.0;
    LoadedWindow window;
    frmLabel* w = &window.w();
    ScriptedDialogService& dialogs = window.dialogs();
    QApplication::processEvents();

    for (auto _ : state) {
        state.PauseTiming();
        const bool reset = ResetPeak();
        const double before = StatusMiB("VmRSS:");
        state.ResumeTiming();
        for (int i = 0; i < Photographs; ++i) {
            dialogs.AnswerOpen(file);
            w->InsertPicture(false);
            // Spread over the surface, so that each shows a different part, then painted.
            w->imgBG(w->State.NextImageIndex - 1).Move(-i * 3000.0, -i * 2000.0);
            QApplication::processEvents();
        }
        state.PauseTiming();
        if (!dialogs.CallsOf("MsgBox").empty()) qFatal("insert failed");
        state.counters["PeakMiB"] = StatusMiB("VmHWM:");
        state.counters["ResidentMiB"] = StatusMiB("VmRSS:");
        state.counters["BeforeMiB"] = before;
        state.counters["FileMiB"] = fileMiB;
        state.counters["PeakFromHere"] = reset ? 1 : 0;
        for (int i = 0; i < Photographs; ++i) w->imgBG.Unload(w->State.NextImageIndex - 1 - i);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_TwentyPhotographs)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

ORBELLINE_BENCHMARK_MAIN()
