// Output of a busy design (200 text and 20 picture elements): rendering alone, and the
// whole save (render, bitmap written to a temporary file, success message).

#include <QTemporaryDir>

#include "BenchSupport.h"
#include "kit/TestSupport.h"
#include "output/Render.h"
#include "window/frmLabel.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

struct BusyDesign {
    LoadedWindow window;
    ScriptedDialogService& dialogs = window.dialogs();
    frmLabel* w = &window.w();

    BusyDesign() {
        w->picBG->SetBackColor(0xE0F0FF);
        for (int i = 1; i <= 200; ++i) {
            Label& l = w->lblCD.Load(i);
            l.SetCaption(QStringLiteral("Text%1").arg(i));
            l.Move(300 + (i * 397) % 6000, 400 + (i * 211) % 6400);
            l.SetVisible(true);
        }
        // Photographs of a few hundred pixels, half of them stretched to another size.
        AddSmallPhotos(w->imgBG, 1, 20);
        w->State.NextLabelIndex = 201;
        w->State.NextImageIndex = 21;
    }
};

}  // namespace

static void BM_RenderBusyDesign(benchmark::State& state) {
    BusyDesign d;
    for (auto _ : state) benchmark::DoNotOptimize(output::RenderDesign(d.w->Doc));
}
BENCHMARK(BM_RenderBusyDesign)->Unit(benchmark::kMillisecond);

static void BM_SaveBusyDesign(benchmark::State& state) {
    BusyDesign d;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("busy.bmp"));
    for (auto _ : state) {
        d.dialogs.AnswerSave(file);
        d.w->OutputDesign(false);
        if (!d.w->Saved) state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_SaveBusyDesign)->Unit(benchmark::kMillisecond);

ORBELLINE_BENCHMARK_MAIN();
