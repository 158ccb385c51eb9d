// Label formats of their own size: switching the busy design (200 texts, 20 pictures, a
// 24-megapixel photograph stretched beneath them) between the Standard ring and a DVD cover
// in the window, repainted; and the 600-dpi PNG of that design as a disc and as a DVD cover,
// whose piece has 3.4 times the disc's area.

#include <QApplication>

#include "BenchSupport.h"
#include "BusyDesign.h"
#include "output/Export.h"
#include "surface/LabelFormat.h"

using surface::LabelFormat;

namespace {

// Argument: the format the design is drawn as (0 Standard, 6 DVD Cover).
void BM_Png600Dpi(benchmark::State& state) {
    bench::Design design(true);
    frmLabel& w = design.w();
    w.SelectFormat(LabelFormat(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(output::RenderAtDpi(w.Doc, 600));
}

}  // namespace

// One switch there or back, with the window repainted: the surface, the masks and the window
// take the other format's size.
static void BM_SwitchToDvdCoverAndBack(benchmark::State& state) {
    bench::Design design(true);
    frmLabel& w = design.w();
    // The DVD cover's masks are made on first use; the switches measured are the later ones.
    w.SelectFormat(LabelFormat::DvdCover);
    w.SelectFormat(LabelFormat::Standard);
    QApplication::processEvents();
    bool dvd = false;
    for (auto _ : state) {
        dvd = !dvd;
        w.SelectFormat(dvd ? LabelFormat::DvdCover : LabelFormat::Standard);
        w.repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SwitchToDvdCoverAndBack)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Png600Dpi)
    ->Arg(int(LabelFormat::Standard))
    ->Arg(int(LabelFormat::DvdCover))
    ->Unit(benchmark::kMillisecond);

ORBELLINE_BENCHMARK_MAIN()
