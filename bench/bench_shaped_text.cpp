// Arched captions: placing one again for a new angle (a drag step), laying one out, and
// drawing forty of them into a 600-dpi image against the same captions drawn straight.

#include <QPainter>

#include "BenchSupport.h"
#include "imaging/LargeText.h"
#include "imaging/ShapedText.h"

using imaging::ShapedText;
using imaging::TextShape;

namespace {

// Pixels at 600 dpi for each pixel at 96 dpi, 6.25; the captions are laid out in 96-dpi units and
// the painter's scale takes them up to 600 dpi.
constexpr double Scale600 = 600.0 / 96.0;
// The same point is handed to every ShapedText made here, in the same 96-dpi units.
const QPointF DiscCentre(250, 245);

// Only kind, angle and radius are set; the side and anything else keep TextShape's defaults.
TextShape Arch(double angle, double radius) {
    TextShape shape;
    shape.kind = TextShape::Kind::Arched;
    shape.angle = angle;
    shape.radius = radius;
    return shape;
}

// Points to 96-dpi pixels, rounded because setPixelSize takes an int: 12 pt gives 16 px, 18 pt
// gives 24 px.
QFont CaptionFont(double points) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(int(std::lround(points * 96 / 72)));
    return font;
}

// Forty captions of 12 to 36 points spread over the disc, as a busy label might have them.
struct Captions {
    std::vector<QString> texts;
    std::vector<QFont> fonts;
    std::vector<QPointF> baselines;
    std::vector<ShapedText> arched;
    Captions() {
        const QStringList words = {QStringLiteral("Summer holidays"), QStringLiteral("Track 7"),
                                   QStringLiteral("Photos of the lake, August"),
                                   QStringLiteral("Disc two"), QStringLiteral("Live recording")};
        // Sizes step through 12, 16, … 36 pt every seven captions and texts repeat every five;
        // straight baselines run x over 10 to 309 and y from 40 to 469, while arch angles step by
        // 37 degrees and radii fall between 60 and 229.
        for (int i = 0; i < 40; ++i) {
            texts.push_back(words[i % words.size()]);
            fonts.push_back(CaptionFont(12 + (i % 7) * 4));
            baselines.emplace_back(10 + (i * 53) % 300, 40 + i * 11);
            arched.emplace_back(texts.back(), fonts.back(),
                                Arch((i * 37) % 360, 60 + (i * 41) % 170), QRectF(), DiscCentre);
        }
    }
};

// Each run draws on a white 600-dpi surface, as an export does; the white is not timed.
template <typename Draw>
void DrawAt600Dpi(benchmark::State& state, Draw draw) {
    // 501 × 6.25 = 3131.25 rounds up to 3132 and 490 × 6.25 = 3062.5 to 3063, so the scaled
    // surface fits whole; the image is made once and reused by every run.
    QImage image(int(std::ceil(501 * Scale600)), int(std::ceil(490 * Scale600)),
                 QImage::Format_RGB32);
    for (auto _ : state) {
        // Only the fill is paused, so the white does not count against the drawing.
        state.PauseTiming();
        image.fill(Qt::white);
        state.ResumeTiming();
        // The painter is made and ended inside each run, so its setup and the finish of its
        // painting are timed too.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(Scale600, Scale600);
        draw(painter);
    }
}

}  // namespace

static void BM_PlaceArchedCaptionForNewAngle(benchmark::State& state) {
    ShapedText text(QStringLiteral("Thirty characters on the ring"), CaptionFont(18), Arch(0, 150),
                    QRectF(), DiscCentre);
    // The angle grows by 0.7 each run, so every SetShape gets a shape different from the last.
    double angle = 0;
    for (auto _ : state) {
        angle += 0.7;
        text.SetShape(Arch(angle, 150));
        // Asking for the placements makes the new angle take effect and keeps the work from being
        // dropped.
        benchmark::DoNotOptimize(text.Placements().data());
    }
}
BENCHMARK(BM_PlaceArchedCaptionForNewAngle)->Unit(benchmark::kMicrosecond);

static void BM_LayOutArchedCaption(benchmark::State& state) {
    const QFont font = CaptionFont(18);
    // Making the ShapedText inside the loop times the whole layout, against the reuse of one
    // object above.
    for (auto _ : state) {
        ShapedText text(QStringLiteral("Thirty characters on the ring"), font, Arch(0, 150),
                        QRectF(), DiscCentre);
        benchmark::DoNotOptimize(text.Placements().data());
    }
}
BENCHMARK(BM_LayOutArchedCaption)->Unit(benchmark::kMicrosecond);

static void BM_ArchedCaptionsAt600Dpi(benchmark::State& state) {
    const Captions captions;
    DrawAt600Dpi(state, [&](QPainter& painter) {
        for (const ShapedText& text : captions.arched) text.Draw(painter, Qt::black);
    });
}
BENCHMARK(BM_ArchedCaptionsAt600Dpi)->Unit(benchmark::kMillisecond);

// The same, every glyph left to Qt's drawGlyphRun.
static void BM_ArchedCaptionsAt600DpiAsGlyphRuns(benchmark::State& state) {
    const Captions captions;
    DrawAt600Dpi(state, [&](QPainter& painter) {
        // Identical captions to the previous benchmark, only the glyph route changed, so the two
        // times compare directly.
        for (const ShapedText& text : captions.arched)
            text.Draw(painter, Qt::black, ShapedText::GlyphRoute::Painter);
    });
}
BENCHMARK(BM_ArchedCaptionsAt600DpiAsGlyphRuns)->Unit(benchmark::kMillisecond);

static void BM_StraightCaptionsAt600Dpi(benchmark::State& state) {
    const Captions captions;
    DrawAt600Dpi(state, [&](QPainter& painter) {
        // The pen is set once; the font changes for each caption.
        painter.setPen(Qt::black);
        for (size_t i = 0; i < captions.texts.size(); ++i) {
            painter.setFont(captions.fonts[i]);
            painter.drawText(captions.baselines[i], captions.texts[i]);
        }
    });
}
BENCHMARK(BM_StraightCaptionsAt600Dpi)->Unit(benchmark::kMillisecond);

// Straight as a label draws them at 600 dpi: FreeType's glyph images.
static void BM_StraightCaptionsAt600DpiAsLabelsDo(benchmark::State& state) {
    const Captions captions;
    DrawAt600Dpi(state, [&](QPainter& painter) {
        // DrawLargeText returning false marks the run as an error, but the remaining captions are
        // still drawn.
        for (size_t i = 0; i < captions.texts.size(); ++i)
            if (!imaging::DrawLargeText(painter, captions.fonts[i], captions.baselines[i],
                                        captions.texts[i], Qt::black))
                state.SkipWithError("a caption was not drawn as glyph images");
    });
}
BENCHMARK(BM_StraightCaptionsAt600DpiAsLabelsDo)->Unit(benchmark::kMillisecond);

ORBELLINE_BENCHMARK_MAIN();
