// Print-grade output of a busy design (200 texts, 20 pictures, one of them a 24-megapixel
// photograph stretched over the label): drawn at 600 dpi into an image, also with 40 of its
// captions arched around the ring, exported as a 600-dpi PNG and as a PDF, and the memory a
// 600-dpi export takes on top of the design.

#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "design/Document.h"
#include "output/Export.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

struct BusyDesign {
    QTemporaryDir dir;
    design::Document doc;

    // What to leave out, to see where the time goes; or all of it with 40 captions arched.
    enum Part { All, NoPhotograph, OnlyPhotograph, OnlyTexts, AllWithArches };

    explicit BusyDesign(Part part = All) {
        doc.Surface.SetBackColor(0xE0F0FF);
        if (part != NoPhotograph && part != OnlyTexts) AddPhotograph();
        if (part == OnlyPhotograph) return;
        AddTheRest(part != OnlyTexts);
        if (part == AllWithArches) ArchSome(40);
    }

    // Every fifth caption, up to `count`, round the ring: both sides and automatic, radii
    // across the ring, angles all round.
    void ArchSome(int count) {
        const TextShape::Side sides[] = {TextShape::Side::Top, TextShape::Side::Bottom,
                                         TextShape::Side::Auto};
        for (int n = 0; n < count; ++n) {
            TextShape arch;
            arch.kind = TextShape::Kind::Arched;
            arch.angle = (n * 37) % 360;
            arch.radius = 900 + (n * 613) % 2200;
            arch.side = sides[n % 3];
            doc.lblCD(5 * (n + 1)).SetShape(arch);
        }
    }

    void AddPhotograph() {
        ImageControl& photo = doc.imgBG.Load(1);
        photo.SetPicture(Picture::LoadPicture(Photograph(dir)));
        photo.SetStretch(true);
        photo.SetWidth(6800);
        photo.SetHeight(6800);
        photo.Move(360, 360);
        photo.SetVisible(true);
    }

    void AddTheRest(bool pictures) {
        if (pictures) AddSmallPhotos(doc.imgBG, 2, 20);
        const char* faces[] = {"Tahoma", "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
        for (int i = 1; i <= 200; ++i) {
            Label& l = doc.lblCD.Load(i);
            l.SetCaption(QStringLiteral("Text%1").arg(i));
            l.SetFontName(QString::fromLatin1(faces[i % 4]));
            l.SetFontSize(9 + i % 12);
            l.Move(300 + (i * 397) % 6000, 400 + (i * 211) % 6400);
            l.SetVisible(true);
        }
        doc.State = {201, 21, 1, 1};
    }
};

}  // namespace

// Argument 0: the whole design; 1: without the photograph; 2: the photograph alone; 3: the
// texts alone; 4: the whole design with 40 of its captions arched (to set against 0).
static void BM_Render600Dpi(benchmark::State& state) {
    BusyDesign d(BusyDesign::Part(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(output::RenderAtDpi(d.doc, 600));
}
BENCHMARK(BM_Render600Dpi)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

static void Export(benchmark::State& state, output::ExportKind kind, const char* name) {
    BusyDesign d;
    const QString file = d.dir.filePath(QString::fromLatin1(name));
    for (auto _ : state) output::ExportDesign(d.doc, file, kind, 600);
}

static void BM_ExportPng600Dpi(benchmark::State& state) {
    Export(state, output::ExportKind::Png, "busy.png");
}
BENCHMARK(BM_ExportPng600Dpi)->Unit(benchmark::kMillisecond);

static void BM_ExportPdf(benchmark::State& state) {
    Export(state, output::ExportKind::Pdf, "busy.pdf");
}
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond);

// The peak resident memory of one 600-dpi PNG export above what the design already holds.
static void BM_Export600DpiPeakMemory(benchmark::State& state) {
    BusyDesign d;
    const QString file = d.dir.filePath(QStringLiteral("peak.png"));
    output::ExportDesign(d.doc, file, output::ExportKind::Png, 600);  // caches warmed
    for (auto _ : state) {
        const bool reset = ResetPeak();
        const double before = StatusMiB("VmRSS:");
        output::ExportDesign(d.doc, file, output::ExportKind::Png, 600);
        state.counters["AboveIdleMiB"] = StatusMiB("VmHWM:") - before;
        state.counters["PeakReset"] = reset ? 1 : 0;
    }
}
BENCHMARK(BM_Export600DpiPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

ORBELLINE_BENCHMARK_MAIN();
