// Start-up costs: shaping the eight masks, and the main window's whole load.

#include "BenchSupport.h"
#include "kit/ScriptedDialogService.h"
#include "window/frmLabel.h"

using namespace basics;
using namespace imaging;
using namespace forms;

// Four formats times two kinds give the eight masks, each read from the resources onto a box 7515
// by 7350 twips; only ShapeMe is timed.
static void BM_ShapeAllEightMasks(benchmark::State& state) {
    QWidget host;
    std::vector<std::unique_ptr<PictureBox>> masks;
    for (const char* format : {"std", "jewel", "minidisk", "minicase"})
        for (const char* kind : {"screen", "print"}) {
            auto box = std::make_unique<PictureBox>(&host);
            box->SetSizeTwips(7515, 7350);
            box->SetPicture(
                Picture(QImage(QStringLiteral(":/resources/%1_%2.png").arg(format, kind))));
            masks.push_back(std::move(box));
        }
    // One shaper serves every mask in every run.
    clsTransForm shaper;
    for (auto _ : state)
        for (auto& box : masks) shaper.ShapeMe(Black, -1, nullptr, box.get());
}
BENCHMARK(BM_ShapeAllEightMasks)->Unit(benchmark::kMillisecond);

// From the splash timer's tick to the main window shown: create, load, show.
static void BM_MainWindowLoad(benchmark::State& state) {
    // Installed for the whole benchmark, so any dialog the load asks for goes to the scripted
    // service.
    ScriptedDialogService dialogs;
    ScopedDialogService installed(dialogs);
    for (auto _ : state) {
        auto window = std::make_unique<frmLabel>();
        window->Form_Load();
        window->show();
        QApplication::processEvents();
        // Destroying the window and running its pending events are not timed, so each run starts
        // without a window.
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowLoad)->Unit(benchmark::kMillisecond);

ORBELLINE_BENCHMARK_MAIN();
