// One drag step of a text element on a full design: the mouse move reaches the element's
// handler, which moves it and repaints the surface at once. Measured on 200 text and 20
// picture elements, and again with a 24-megapixel photograph stretched beneath them; and for
// an arched caption among them, which the step takes round the label's centre.

#include "BenchSupport.h"
#include "BusyDesign.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

using bench::Design;

void DragStep(benchmark::State& state, bool photograph, bool arched = false) {
    Design design(photograph, arched);
    const QPointF start = design.Where();
    const double angle = design.Angle();
    design.Press();
    design.Step(0);
    if (design.Where() == start && design.Angle() == angle)
        qFatal("the drag does not reach the element");
    int i = 0;
    for (auto _ : state) design.Step(++i);
    design.Release();
}

void BM_DragText(benchmark::State& state) {
    DragStep(state, false);
}
void BM_DragTextOverPhotograph(benchmark::State& state) {
    DragStep(state, true);
}
void BM_DragArchedText(benchmark::State& state) {
    DragStep(state, false, true);
}
void BM_DragArchedTextOverPhotograph(benchmark::State& state) {
    DragStep(state, true, true);
}

BENCHMARK(BM_DragText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DragTextOverPhotograph)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DragArchedText)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DragArchedTextOverPhotograph)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

ORBELLINE_BENCHMARK_MAIN()
