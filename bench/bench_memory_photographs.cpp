// Memory of twenty different 12-megapixel JPEG photographs inserted one after another through
// the window, as a person inserts them: the toolbar's insert command with the file dialog
// answered, each insert a step of the undo history, the surface painted, and the recovery copy
// written after each change, as its timer does while the person picks the next file. Then
// every photograph is removed through its pop-up menu and New Design chosen.
//
// Counters, in MiB of the whole program: BeforeMiB, resident (VmRSS) with the window shown and
// the files ready; PeakMiB, the peak (VmHWM, started over at BeforeMiB) while the photographs go
// in; AfterMiB, resident once they are all removed, New Design chosen and the event loop has
// run, and GivenBackMiB what of the peak was given back; HistoryMiB, what the undo history
// still holds of the pictures.
//
//   build-test/bench/bench_memory_photographs --benchmark_repetitions=5
//
// The bars: PeakMiB at most 300 (a person's machine runs other programs too), AfterMiB within
// 80 of BeforeMiB.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "BenchSupport.h"
#include "kit/ElementTestKit.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

constexpr int Photographs = 20;
constexpr QSize TwelveMegapixels(4000, 3000);

// Made once for every run: writing a photograph takes far longer than inserting it.
const QStringList& PhotographFiles() {
    static QTemporaryDir dir;
    static const QStringList files = [] {
        QStringList made;
        for (int i = 0; i < Photographs; ++i)
            made << Photograph(dir, quint32(i + 1), TwelveMegapixels);
        return made;
    }();
    return files;
}

// What the recovery copy's timer does once the person pauses.
void RecoveryTimerFires(frmLabel& w) {
    if (w.Recovery && w.Recovery->Pending()) w.Recovery->Write();
}

void BM_TwentyPhotographs(benchmark::State& state) {
    const QStringList& files = PhotographFiles();
    double fileMiB = 0;
    for (const QString& file : files) fileMiB += QFile(file).size() / 1048576.0;

    for (auto _ : state) {
        state.PauseTiming();
        std::optional<LoadedWindow> window(std::in_place);
        frmLabel& w = window->w();
        if (state.range(0) >= 0) w.History.SetPictureLimit(qint64(state.range(0)) << 20);
        QApplication::processEvents();
        const bool reset = ResetPeak();
        const double before = StatusMiB("VmRSS:");
        state.ResumeTiming();
        for (int i = 0; i < Photographs; ++i) {
            window->dialogs().AnswerOpen(files[i]);
            kit::ClickToolbar(*window, "kPicture");
            // Each shows a different part of itself over the whole surface.
            w.imgBG(w.State.NextImageIndex - 1).Move(-i * 1500.0, -i * 1000.0);
            QApplication::processEvents();
            RecoveryTimerFires(w);
        }
        state.PauseTiming();
        const double peak = StatusMiB("VmHWM:");
        if (!window->dialogs().CallsOf("MsgBox").empty()) qFatal("insert failed");
        if (w.State.NextImageIndex != Photographs + 1) qFatal("a photograph was not inserted");
        if (w.History.Stack().count() < Photographs) qFatal("the inserts made no steps");

        // Every photograph removed where a person clicks it, the top one first.
        const QPoint onLabel = window->SurfacePoint({250, 120});
        for (int i = Photographs; i >= 1; --i) {
            window->dialogs().AnswerMenu(QStringLiteral("mnuRemovImg"));
            window->dialogs().AnswerMsgBox(mb::IdYes);
            kit::MenuClick(*window, onLabel);
            QApplication::processEvents();
            if (w.imgBG.IsLoaded(i)) qFatal("photograph %d was not removed", i);
            RecoveryTimerFires(w);
        }
        kit::ClickToolbar(*window, "kNew");
        QApplication::processEvents();
        RecoveryTimerFires(w);
        QApplication::processEvents();
        if (!window->dialogs().Unanswered.isEmpty()) qFatal("a dialog was not asked for");
        const double after = StatusMiB("VmRSS:");

        state.counters["BeforeMiB"] = before;
        state.counters["PeakMiB"] = peak;
        state.counters["AfterMiB"] = after;
        state.counters["GivenBackMiB"] = peak - after;
        state.counters["HistoryMiB"] = w.History.PictureBytes() / 1048576.0;
        state.counters["FilesMiB"] = fileMiB;
        state.counters["PeakFromHere"] = reset ? 1 : 0;
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// The argument is the undo history's bound for pictures in MiB: the default, and none at all
// (as the history was before it had one).
BENCHMARK(BM_TwentyPhotographs)
    ->Arg(design::DesignHistory::DefaultPictureBytes >> 20)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

ORBELLINE_BENCHMARK_MAIN()
