// One drag step of a text element on a full design: the mouse move reaches the element's
// handler, which moves it and repaints the surface at once. Measured on 200 text and 20
// picture elements, and again with a 24-megapixel photograph stretched beneath them.

#include <QTemporaryDir>

#include "BenchSupport.h"
#include "app/frmLabel.h"
#include "app/frmPopUp.h"
#include "kit/TestSupport.h"

using namespace platform;

namespace {

class Design {
public:
    explicit Design(bool photograph) {
        if (photograph) {
            Insert(Photo(QSize(6000, 4000)));
            w().State.SelectedImage = 1;
            w().mnuStretch_Click();
        }
        const char* faces[] = {"Tahoma", "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
        for (int i = 0; i < 200; ++i) {
            w().InsertText();
            Label& t = w().lblCD(w().State.NextLabelIndex - 1);
            t.SetFontName(QString::fromLatin1(faces[i % 4]));
            t.SetFontSize(9 + i % 12);
            t.SetFontBold(i % 3 == 0);
            t.SetForeColor(OleColor(i * 0x050301));
            t.Move(600 + (i % 10) * 600, 700 + (i / 10) * 300);
        }
        const QString small = Picture(QSize(60, 40));
        for (int i = 0; i < 20; ++i) {
            ImageControl& p = Insert(small);
            p.Move(900 + (i % 5) * 1200, 1200 + (i / 5) * 1400);
        }
        // The dragged element lies among pictures and other text, inside the label's shape.
        dragged_ = &w().lblCD(44);
    }

    void Press() {
        grab_ = window_.SurfacePoint(dragged_->PixelRect().center());
        window_.Press(grab_);
    }
    // One step: the pointer travels a few pixels, back and forth, never standing still.
    void Step(int i) {
        static const int along[] = {1, 2, 3, 4, 3, 2};
        const int k = along[i % 6];
        window_.Move(grab_ + QPoint(3 * k, 2 * k), Qt::LeftButton);
    }
    void Release() { window_.Release(grab_); }
    QPointF Where() const { return {dragged_->Left(), dragged_->Top()}; }

private:
    QString Photo(QSize size) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
        }
        const QString path = dir_.filePath(QStringLiteral("photo.jpg"));
        image.save(path, "JPEG", 90);
        return path;
    }
    QString Picture(QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = dir_.filePath(QStringLiteral("small.png"));
        image.save(path, "PNG");
        return path;
    }
    ImageControl& Insert(const QString& file) {
        window_.dialogs().AnswerOpen(file);
        w().InsertPicture(false);
        if (!window_.dialogs().CallsOf("MsgBox").empty()) qFatal("insert failed");
        return w().imgBG(w().State.NextImageIndex - 1);
    }
    frmLabel& w() { return window_.w(); }

    QTemporaryDir dir_;
    LoadedWindow window_;
    Label* dragged_ = nullptr;
    QPoint grab_;
};

void DragStep(benchmark::State& state, bool photograph) {
    Design design(photograph);
    const QPointF start = design.Where();
    design.Press();
    design.Step(0);
    if (design.Where() == start) qFatal("the drag does not reach the element");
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

BENCHMARK(BM_DragText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DragTextOverPhotograph)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

ORBELLINE_BENCHMARK_MAIN()
