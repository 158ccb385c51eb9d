// Print-grade output of a busy design (200 texts, 20 pictures, one of them a 24-megapixel
// photograph stretched over the label): drawn at 600 dpi into an image, also with 40 of its
// captions arched around the ring, exported as a 600-dpi PNG and as a PDF, and the memory a
// 600-dpi export takes on top of the design.

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "design/Document.h"
#include "imaging/ImageMemory.h"
#include "imaging/JpegLines.h"
#include "imaging/PngEncoder.h"
#include "output/Export.h"
#include "output/PdfJpegPassThrough.h"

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
// Wall time, and the CPU time of every thread (the bands and the encoder work on all cores).
BENCHMARK(BM_ExportPng600Dpi)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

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

// --- The fast paths against the plain Qt way they replace --------------------------------
// Each argument 0 is the program's way, 1 the plain Qt way, on the work of the export above.

// A 600-dpi image drawn in one band per core (0) or by one painter (1).
static void BM_Render600DpiBands(benchmark::State& state) {
    BusyDesign d;
    const int bands = state.range(0) == 0 ? 0 : 1;
    for (auto _ : state) benchmark::DoNotOptimize(output::RenderAtDpi(d.doc, 600, bands));
}
BENCHMARK(BM_Render600DpiBands)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The export's PNG, encoded by the program's banded encoder (0) or by Qt's writer at the same
// zlib level (1; Qt's compression scale puts 11 to 22 on it) choosing its own filters.
static void BM_EncodePng600Dpi(benchmark::State& state) {
    BusyDesign d;
    const QImage image = output::RenderAtDpi(d.doc, 600);
    qint64 bytes = 0;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            bytes = EncodePng(image).size();
            continue;
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setCompression(15);
        writer.write(image);
        bytes = png.size();
    }
    state.counters["MiB"] = double(bytes) / (1 << 20);
}
BENCHMARK(BM_EncodePng600Dpi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 600-dpi image made and filled: from 2 MB pages (0) or an ordinary QImage (1).
static void BM_NewImage600Dpi(benchmark::State& state) {
    const QSize size(3132, 3063);
    for (auto _ : state) {
        QImage image = state.range(0) == 0 ? NewImage(size, QImage::Format_RGB32)
                                           : QImage(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_NewImage600Dpi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The lower half of a 24-megapixel photograph at half size, as a band of a 600-dpi page
// needs it: decoded line by line with the lines above skipped (0), or by Qt's reader with a
// clip and a scaled size (1).
static void BM_DecodeJpegBand(benchmark::State& state) {
    QTemporaryDir dir;
    QFile file(Photograph(dir));
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read the photograph");
    const QByteArray bytes = file.readAll();
    const QRect part(0, 2000, 6000, 2000);
    for (auto _ : state) {
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(DecodeJpegPart(bytes, part, 2));
            continue;
        }
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        reader.setClipRect(part);
        reader.setScaledSize(part.size() / 2);
        benchmark::DoNotOptimize(reader.read());
    }
}
BENCHMARK(BM_DecodeJpegBand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The PDF of the design, its photograph passed through as the JPEG file's bytes (0) or drawn
// from its pixels as Qt's PDF writer takes them (1).
static void BM_PdfPhotograph(benchmark::State& state) {
    BusyDesign d(BusyDesign::OnlyPhotograph);
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        output::PdfJpegPassThrough pass;
        {
            QPdfWriter writer(&buffer);
            writer.setResolution(1200);
            QPainter painter(&writer);
            output::PaintOnPage(painter, d.doc, writer.resolution(),
                                {.target = RenderTarget::Pdf,
                                 .pictureCache = PictureCachePolicy::OwnCopies,
                                 .pictureSink = state.range(0) == 0 ? &pass : nullptr});
        }
        bytes = (state.range(0) == 0 ? pass.Finish(pdf) : pdf).size();
    }
    state.counters["MiB"] = double(bytes) / (1 << 20);
}
BENCHMARK(BM_PdfPhotograph)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

ORBELLINE_BENCHMARK_MAIN();
