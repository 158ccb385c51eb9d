// Undo and redo of a move on a full design (200 text and 20 picture elements, and again with a
// 24-megapixel photograph stretched beneath them): one iteration is one step, undo and redo in
// turn, including the repaint of what changed. Also the cost of a step boundary where nothing
// changed, which every mouse release and command pays.

#include <QApplication>

#include "BenchSupport.h"
#include "BusyDesign.h"

namespace {

using bench::Design;

// The dragged element moved by a real drag: one step on top of the history.
void MoveOnce(Design& design) {
    design.w().RecordStep();
    design.Press();
    for (int i = 0; i < 6; ++i) design.Step(i);
    design.Release();
    if (design.w().History.Stack().count() < 1) qFatal("the drag made no step");
}

void UndoRedoMove(benchmark::State& state, bool photograph) {
    Design design(photograph);
    MoveOnce(design);
    const QPointF moved = design.Where();
    QApplication::processEvents();
    bool undo = true;
    for (auto _ : state) {
        undo ? design.w().Undo() : design.w().Redo();
        QApplication::processEvents();  // the repaint of what the step changed
        undo = !undo;
    }
    if (!undo) design.w().Redo();
    if (design.Where() != moved) qFatal("undo and redo did not come back to the move");
}

void BM_UndoRedoMove(benchmark::State& state) {
    UndoRedoMove(state, false);
}
void BM_UndoRedoMoveOverPhotograph(benchmark::State& state) {
    UndoRedoMove(state, true);
}

void BM_StepBoundaryUnchanged(benchmark::State& state) {
    Design design(false);
    MoveOnce(design);
    const int steps = design.w().History.Stack().count();
    for (auto _ : state) design.w().RecordStep();
    if (design.w().History.Stack().count() != steps) qFatal("an unchanged design made a step");
}

BENCHMARK(BM_UndoRedoMove)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_UndoRedoMoveOverPhotograph)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StepBoundaryUnchanged)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

ORBELLINE_BENCHMARK_MAIN()
