// Memory of a design with twenty different 24-megapixel JPEG photographs inserted one after
// another through the window's toolbar, as a person inserts them: the peak resident memory of
// the whole program (VmHWM) while they go in, counted from the moment the files are ready, and
// what stays resident afterwards (VmRSS). Every insert is a step of the undo history; with the
// argument 1 the recovery copy is also written after each, as its timer does while the person
// picks the next file.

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

// Made once for every run: writing a photograph takes far longer than inserting it.
const QStringList& PhotographFiles() {
    static QTemporaryDir dir;
    static const QStringList files = [] {
        QStringList made;
        for (int i = 0; i < Photographs; ++i) made << Photograph(dir, quint32(i + 1));
        return made;
    }();
    return files;
}

void BM_TwentyPhotographs(benchmark::State& state) {
    const QStringList& files = PhotographFiles();
    const bool recoveryCopy = state.range(0) != 0;
    double fileMiB = 0;
    for (const QString& file : files) fileMiB += QFile(file).size() / 1048576.0;

    for (auto _ : state) {
        state.PauseTiming();
        std::optional<LoadedWindow> window(std::in_place);
        frmLabel& w = window->w();
        QApplication::processEvents();
        const bool reset = ResetPeak();
        const double before = StatusMiB("VmRSS:");
        state.ResumeTiming();
        for (int i = 0; i < Photographs; ++i) {
            window->dialogs().AnswerOpen(files[i]);
            kit::ClickToolbar(*window, "kPicture");
            // Spread over the surface, so that each shows a different part, then painted.
            w.imgBG(w.State.NextImageIndex - 1).Move(-i * 3000.0, -i * 2000.0);
            QApplication::processEvents();
            if (recoveryCopy && w.Recovery && w.Recovery->Pending()) w.Recovery->Write();
        }
        state.PauseTiming();
        if (!window->dialogs().CallsOf("MsgBox").empty()) qFatal("insert failed");
        if (w.State.NextImageIndex != Photographs + 1) qFatal("a photograph was not inserted");
        if (w.History.Stack().count() < Photographs) qFatal("the inserts made no steps");
        state.counters["PeakMiB"] = StatusMiB("VmHWM:");
        state.counters["ResidentMiB"] = StatusMiB("VmRSS:");
        state.counters["BeforeMiB"] = before;
        state.counters["FilesMiB"] = fileMiB;
        state.counters["PeakFromHere"] = reset ? 1 : 0;
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_TwentyPhotographs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

ORBELLINE_BENCHMARK_MAIN()
