// The window on screens of finer pixels. CTest runs this program at device pixel ratios 1,
// 1.25, 1.5 and 2 (QT_SCALE_FACTOR): at each the window, reduced to logical pixels, shows
// what it shows at ratio 1, its masks are drawn from the label's geometry at the screen's
// own resolution, pictures keep the screen's detail, and the mask, the elements and the
// resize handles are hit, dragged and resized as at ratio 1.

#include <QLinearGradient>
#include <QPainter>
#include <QtTest>
#include <cmath>

#include "kit/ElementTestKit.h"
#include "output/Render.h"
#include "surface/LabelFormat.h"
#include "surface/SurfaceGeometry.h"

using namespace basics;
using namespace imaging;
using namespace forms;
using surface::LabelFormat;

namespace {

constexpr QSize Surface(surface::SurfaceWidthPixels, surface::SurfaceHeightPixels);

double Ratio(frmLabel& w) {
    return w.devicePixelRatioF();
}

// What the window shows, in the screen's pixels.
QImage DeviceGrab(frmLabel& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Where the surface's top-left corner lies in the window's device pixels (a fraction of a
// pixel off the grid at fractional ratios).
QPointF SurfaceOrigin(frmLabel& w) {
    return QPointF(w.picBG->mapTo(&w, QPoint(0, 0))) * Ratio(w);
}

// A device pixel of the window as a rectangle of surface pixels.
QRectF SurfaceRectOf(frmLabel& w, QPoint device) {
    const double r = Ratio(w);
    return QRectF((QPointF(device) - SurfaceOrigin(w)) / r, QSizeF(1 / r, 1 / r));
}

// The window's device pixels that lie wholly on the surface.
QRect DeviceSurface(frmLabel& w) {
    const QPointF o = SurfaceOrigin(w);
    const QPointF end = o + QPointF(Surface.width(), Surface.height()) * Ratio(w);
    return QRect(QPoint(int(std::ceil(o.x())), int(std::ceil(o.y()))),
                 QPoint(int(std::floor(end.x())) - 1, int(std::floor(end.y())) - 1));
}

// The window reduced to the surface's own pixels: each surface pixel the mean of the device
// pixels it covers, weighted by how much of each it covers.
QImage ReducedSurface(frmLabel& w) {
    const QImage grab = DeviceGrab(w);
    const double r = Ratio(w);
    const QPointF o = SurfaceOrigin(w);
    QImage out(Surface, QImage::Format_RGB32);
    for (int y = 0; y < Surface.height(); ++y)
        for (int x = 0; x < Surface.width(); ++x) {
            const double x0 = o.x() + x * r, x1 = x0 + r, y0 = o.y() + y * r, y1 = y0 + r;
            double sum[3] = {0, 0, 0}, weight = 0;
            for (int dy = int(std::floor(y0)); dy < int(std::ceil(y1)); ++dy)
                for (int dx = int(std::floor(x0)); dx < int(std::ceil(x1)); ++dx) {
                    const double a = (std::min(x1, dx + 1.0) - std::max(x0, double(dx))) *
                                     (std::min(y1, dy + 1.0) - std::max(y0, double(dy)));
                    if (a <= 0) continue;
                    const QRgb c = grab.pixel(dx, dy);
                    sum[0] += a * qRed(c);
                    sum[1] += a * qGreen(c);
                    sum[2] += a * qBlue(c);
                    weight += a;
                }
            out.setPixel(x, y,
                         qRgb(int(std::lround(sum[0] / weight)), int(std::lround(sum[1] / weight)),
                              int(std::lround(sum[2] / weight))));
        }
    return out;
}

const QImage& ScreenTemplate(LabelFormat format) {
    static QHash<int, QImage> loaded;
    QImage& image = loaded[int(format)];
    if (image.isNull())
        image = QImage(surface::FormatOf(format).ScreenMaskResource())
                    .convertToFormat(QImage::Format_RGB32);
    return image;
}

// The label shows through the screen mask exactly on the template's black pixels.
bool ShowsLabel(LabelFormat format, QPoint surfacePixel) {
    return (ScreenTemplate(format).pixel(surfacePixel) & 0xFFFFFF) == 0;
}

// What the window shows at ratio 1, from the description of the surface alone: the design as
// the screen draws it, under the screen mask's picture wherever that is not pure black.
QImage RatioOneSurface(frmLabel& w) {
    QImage image(Surface, QImage::Format_RGB32);
    QPainter painter(&image);
    output::Render(painter, w.Doc, QRect(QPoint(), Surface), {.target = RenderTarget::Screen},
                   {.labelEdges = false});
    painter.end();
    const QImage& mask = ScreenTemplate(w.Doc.Format);
    for (int y = 0; y < Surface.height(); ++y)
        for (int x = 0; x < Surface.width(); ++x)
            if ((mask.pixel(x, y) & 0xFFFFFF) != 0) image.setPixel(x, y, mask.pixel(x, y));
    return image;
}

// The screen template as a picture of infinite resolution: black over the label, the
// template's greys elsewhere, at a point of the surface.
int TemplateLevel(LabelFormat format, QPointF p) {
    const surface::LabelFormatRecord& f = surface::FormatOf(format);
    const surface::TemplateGeometry& t = f.screen;
    auto sq = [](double v) { return v * v; };
    if (f.isDisc) {
        const QPointF o = p - t.outerCentre, h = p - t.holeCentre;
        const bool ring = sq(o.x()) + sq(o.y()) <= t.outerR2 && sq(h.x()) + sq(h.y()) >= t.holeR2;
        return ring ? 0 : t.background;
    }
    const QRectF square(t.square);
    if (square.contains(p)) return 0;
    if (t.frameGrey >= 0 && square.adjusted(-1, -1, 1, 1).contains(p)) return t.frameGrey;
    return t.background;
}

// The mean level of that picture over a rectangle of the surface.
double TemplateMean(LabelFormat format, const QRectF& r) {
    const double inset = 1e-6;
    const int corners[4] = {TemplateLevel(format, r.topLeft() + QPointF(inset, inset)),
                            TemplateLevel(format, r.topRight() + QPointF(-inset, inset)),
                            TemplateLevel(format, r.bottomLeft() + QPointF(inset, -inset)),
                            TemplateLevel(format, r.bottomRight() + QPointF(-inset, -inset))};
    // The shapes are far larger than a pixel: an edge that crosses it moves a corner.
    if (std::all_of(std::begin(corners), std::end(corners), [&](int c) { return c == corners[0]; }))
        return corners[0];
    constexpr int Grid = 8;
    double sum = 0;
    for (int j = 0; j < Grid; ++j)
        for (int i = 0; i < Grid; ++i)
            sum += TemplateLevel(format, QPointF(r.left() + r.width() * (i + 0.5) / Grid,
                                                 r.top() + r.height() * (j + 0.5) / Grid));
    return sum / (Grid * Grid);
}

int ChannelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// Pictures without sharp detail, so that scaling them for another ratio changes them little.
QImage Gradient(QSize size, QColor from, QColor to) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    painter.fillRect(image.rect(), g);
    return image;
}

// Upright stripes, `period` pixels black then white in turn.
QImage Stripes(QSize size, int period) {
    QImage image(size, QImage::Format_RGB32);
    for (int x = 0; x < size.width(); ++x) {
        const QRgb c = (x / period) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        for (int y = 0; y < size.height(); ++y) image.setPixel(x, y, c);
    }
    return image;
}

ImageControl& InsertPicture(LoadedWindow& lw, const QString& file, QRectF frameTwips,
                            bool stretch) {
    lw.dialogs().AnswerOpen(file);
    lw.w().InsertPicture(false);
    ImageControl& e = lw.w().imgBG(lw.w().State.NextImageIndex - 1);
    if (stretch) {
        e.SetStretch(true);
        e.SetWidth(frameTwips.width());
        e.SetHeight(frameTwips.height());
    }
    e.Move(frameTwips.left(), frameTwips.top());
    return e;
}

// Which widget a press at a point of the window reaches.
class PressWitness : public QObject {
public:
    PressWitness() { qApp->installEventFilter(this); }
    ~PressWitness() override { qApp->removeEventFilter(this); }
    QObject* pressed = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && !pressed)
            pressed = watched;
        return false;
    }
};

}  // namespace

class TestHiDpi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void formats_data() {
        QTest::addColumn<int>("format");
        for (LabelFormat f : surface::ClassicFormats)
            QTest::newRow(surface::FormatOf(f).name) << int(f);
    }

    // With a black design the whole surface is the screen template, drawn at the screen's
    // resolution: no part of the mask missing, nothing white from beneath it, and the edge
    // following the exact geometry device pixel by device pixel, not the template's pixels
    // enlarged.
    void masksAtTheScreensResolution_data() { formats_data(); }
    void masksAtTheScreensResolution() {
        QFETCH(int, format);
        const auto f = LabelFormat(format);
        LoadedWindow lw;
        frmLabel& w = lw.w();
        w.SelectFormat(f);
        w.picBG->SetBackColor(Black);
        const QImage grab = DeviceGrab(w);
        const QRect area = DeviceSurface(w);
        int worst = 0;
        QPoint worstAt;
        double worstExpected = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRectF r = SurfaceRectOf(w, {x, y});
                const int shown = qGray(grab.pixel(x, y));
                const double expected = TemplateMean(f, r);
                // A device pixel that reaches into the label's opening on a screen of
                // fractional ratio belongs wholly to the opening or to the mask: it may be
                // as dark as the design, never lighter than the mask.
                const QRect covered(
                    QPoint(int(std::floor(r.left())), int(std::floor(r.top()))),
                    QPoint(int(std::ceil(r.right())) - 1, int(std::ceil(r.bottom())) - 1));
                bool straddles = false;
                for (int cy = covered.top(); cy <= covered.bottom(); ++cy)
                    for (int cx = covered.left(); cx <= covered.right(); ++cx)
                        straddles |= ShowsLabel(f, {cx, cy}) != ShowsLabel(f, covered.topLeft());
                const double off =
                    straddles ? std::max(0.0, shown - TemplateMean(f, covered) - 0.5 - expected)
                              : std::abs(shown - expected);
                if (off > worst) {
                    worst = int(std::ceil(off));
                    worstAt = {x, y};
                    worstExpected = expected;
                }
            }
        QVERIFY2(worst <= 16, qPrintable(QStringLiteral("at ratio %1 device pixel %2,%3 shows %4, "
                                                        "the geometry gives %5")
                                             .arg(Ratio(w))
                                             .arg(worstAt.x())
                                             .arg(worstAt.y())
                                             .arg(qGray(grab.pixel(worstAt)))
                                             .arg(worstExpected)));
    }

    // A design with a background colour and picture, pictures as they are and stretched, and
    // a caption: reduced to the surface's pixels the window is the ratio-1 window. The
    // label's edge, where a device pixel may belong to the opening or to the mask, is held to
    // the test above.
    void designAsAtRatioOne_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("backgroundPicture");
        for (LabelFormat f : surface::ClassicFormats)
            for (bool picture : {false, true})
                QTest::addRow("%s%s", surface::FormatOf(f).name,
                              picture ? ", background picture" : "")
                    << int(f) << picture;
    }
    void designAsAtRatioOne() {
        QFETCH(int, format);
        QFETCH(bool, backgroundPicture);
        const auto f = LabelFormat(format);
        LoadedWindow lw;
        frmLabel& w = lw.w();
        w.SelectFormat(f);
        w.picBG->SetBackColor(0xCC6633);
        if (backgroundPicture)
            w.picBG->SetPicture(Picture::LoadPicture(kit::Write(
                dir_, QStringLiteral("bg.jpg"),
                kit::Jpeg(Gradient({420, 380}, QColor(250, 230, 120), QColor(40, 160, 90))))));
        InsertPicture(lw,
                      kit::Write(dir_, QStringLiteral("small.png"),
                                 kit::Encoded(Gradient({90, 60}, Qt::red, Qt::blue), "PNG")),
                      QRectF(2400, 2100, 0, 0), false);
        // A photograph too large to keep whole: drawn from parts of its file.
        InsertPicture(lw,
                      kit::Write(dir_, QStringLiteral("photo.jpg"),
                                 kit::Jpeg(Gradient({1600, 1200}, Qt::yellow, Qt::darkGreen))),
                      QRectF(1700, 3900, 3300, 1900), true);
        // A caption away from the edge: glyphs come out a little differently at each ratio.
        w.InsertText();
        Label& caption = w.lblCD(w.State.NextLabelIndex - 1);
        caption.SetCaption(QStringLiteral("Summer Mix"));
        caption.SetFontSize(16);
        caption.Move(2900, 1500);
        QVERIFY(lw.dialogs().CallsOf("MsgBox").empty());

        const QImage shown = ReducedSurface(w);
        const QImage expected = RatioOneSurface(w);
        // Elements' edges lie on fractions of a pixel, which ratio 1 rounds and finer
        // screens show.
        std::vector<QRectF> edges;
        for (const WindowlessControl* e : w.picBG->StackingOrder())
            if (e->Visible()) edges.push_back(e->PixelRect());
        if (!w.picBG->Picture().IsEmpty())
            edges.push_back(QRectF(QPointF(), QSizeF(w.picBG->Picture().PixelSize())));
        auto nearEdge = [&](QPointF p) {
            for (const QRectF& r : edges)
                if (r.adjusted(-1.5, -1.5, 1.5, 1.5).contains(p) &&
                    !r.adjusted(1.5, 1.5, -1.5, -1.5).contains(p))
                    return true;
            return false;
        };
        const QRectF text = caption.PixelRect().adjusted(-2, -2, 2, 2);
        int compared = 0, off = 0, worst = 0;
        QPoint worstAt;
        for (int y = 1; y < Surface.height() - 1; ++y)
            for (int x = 1; x < Surface.width() - 1; ++x) {
                // The label's edge and the caption's glyphs are left to the other tests.
                bool edge = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        edge |= ShowsLabel(f, {x + dx, y + dy}) != ShowsLabel(f, {x, y});
                const QPointF centre(x + 0.5, y + 0.5);
                if (edge || text.contains(centre) || nearEdge(centre)) continue;
                ++compared;
                const int d = ChannelDifference(shown.pixel(x, y), expected.pixel(x, y));
                if (d > 24) ++off;
                if (d > worst) {
                    worst = d;
                    worstAt = {x, y};
                }
            }
        // Scaling pictures for another ratio moves their edges' pixels a little.
        QVERIFY2(off * 1000 <= compared,
                 qPrintable(QStringLiteral("at ratio %1, %2 of %3 surface pixels differ from "
                                           "ratio 1; the most (%4) at %5,%6")
                                .arg(Ratio(w))
                                .arg(off)
                                .arg(compared)
                                .arg(worst)
                                .arg(worstAt.x())
                                .arg(worstAt.y())));
    }

    // A stretched picture comes out with the detail of the screen's pixels, not of the
    // surface's: stripes two device pixels wide stay two device pixels wide.
    void picturesKeepTheScreensDetail() {
        LoadedWindow lw;
        frmLabel& w = lw.w();
        const double r = Ratio(w);
        // 200 by 100 surface pixels on whole device pixels, from a picture whose stripes
        // shrink to one device pixel each.
        const QSize frame(200, 100);
        const int deviceWidth = int(std::lround(frame.width() * r));
        const QString file =
            kit::Write(dir_, QStringLiteral("stripes.png"),
                       kit::Encoded(Stripes({2 * deviceWidth, 2 * frame.height()}, 2), "PNG"));
        const int left = 161;  // 164 pixels from the window's edge: whole device pixels
        ImageControl& e =
            InsertPicture(lw, file, QRectF(left * 15.0, 1500, frame.width() * 15.0, 1500), true);
        QVERIFY(w.picBG->mapTo(&w, QPoint(left, 0)).x() % 4 == 0);
        const QImage grab = DeviceGrab(w);
        const QRect device =
            QRectF(QPointF(w.picBG->mapTo(&w, e.PixelRect().topLeft().toPoint())) * r,
                   QSizeF(frame) * r)
                .toRect();
        const int y = device.center().y();
        int alternations = 0;
        for (int x = device.left() + 2; x < device.right() - 2; ++x)
            alternations += ChannelDifference(grab.pixel(x, y), grab.pixel(x + 1, y)) > 160;
        QVERIFY2(alternations >= device.width() - 8,
                 qPrintable(QStringLiteral("at ratio %1 only %2 of %3 neighbouring device "
                                           "pixels differ")
                                .arg(r)
                                .arg(alternations)
                                .arg(device.width() - 5)));
    }

    // A press at a window point, where the screen's pointer stands on one of its own pixels,
    // reaches what is shown there: the surface through the opening, the mask elsewhere.
    void pressesThroughTheMask_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<bool>("reachesSurface");
        const struct {
            LabelFormat format;
            QPoint inside, hole;
            int rimRow;
        } formats[] = {{LabelFormat::Standard, {100, 248}, {250, 248}, 248},
                       {LabelFormat::JewelCase, {30, 30}, {-1, -1}, 200},
                       {LabelFormat::MiniCase, {110, 110}, {-1, -1}, 200},
                       {LabelFormat::MiniDisk, {130, 248}, {250, 248}, 248}};
        for (const auto& f : formats) {
            const char* name = surface::FormatOf(f.format).name;
            QTest::addRow("%s inside", name) << int(f.format) << f.inside << true;
            QTest::addRow("%s outside", name) << int(f.format) << QPoint(2, 2) << false;
            if (f.hole.x() >= 0) QTest::addRow("%s hole", name) << int(f.format) << f.hole << false;
            // The last pixel of the mask before the opening on a row, and the first of the
            // opening, from either side.
            int first = 0;
            while (!ShowsLabel(f.format, {first, f.rimRow})) ++first;
            int last = Surface.width() - 1;
            while (!ShowsLabel(f.format, {last, f.rimRow})) --last;
            QTest::addRow("%s left edge, mask", name)
                << int(f.format) << QPoint(first - 1, f.rimRow) << false;
            QTest::addRow("%s left edge, opening", name)
                << int(f.format) << QPoint(first, f.rimRow) << true;
            QTest::addRow("%s right edge, opening", name)
                << int(f.format) << QPoint(last, f.rimRow) << true;
            QTest::addRow("%s right edge, mask", name)
                << int(f.format) << QPoint(last + 1, f.rimRow) << false;
        }
    }
    void pressesThroughTheMask() {
        QFETCH(int, format);
        QFETCH(QPoint, pixel);
        QFETCH(bool, reachesSurface);
        LoadedWindow lw;
        frmLabel& w = lw.w();
        w.SelectFormat(LabelFormat(format));
        PictureBox* screenMasks[] = {w.picMain, w.picMainJewel, w.picMainJewelMini, w.picMainMini};
        QWidget* expected = reachesSurface ? static_cast<QWidget*>(w.picBG) : screenMasks[format];
        // Every device pixel of the surface pixel, at the pointer's position on it.
        const double r = Ratio(w);
        const QPointF origin = SurfaceOrigin(w);
        const QRectF covers(origin + QPointF(pixel) * r, QSizeF(r, r));
        for (int dy = int(std::ceil(covers.top())); dy < int(std::floor(covers.bottom())); ++dy)
            for (int dx = int(std::ceil(covers.left())); dx < int(std::floor(covers.right()));
                 ++dx) {
                PressWitness witness;
                const QPointF at = QPointF(dx, dy) / r;
                lw.Press(at);
                lw.Release(at);
                QVERIFY2(witness.pressed == expected,
                         qPrintable(QStringLiteral("device pixel %1,%2 at ratio %3 reached %4")
                                        .arg(dx)
                                        .arg(dy)
                                        .arg(r)
                                        .arg(witness.pressed ? witness.pressed->objectName()
                                                             : QStringLiteral("nothing"))));
            }
    }

    // Dragging an element and a resize handle: the element follows the pointer's travel to
    // the fraction of a pixel that the screen's pointer moves by.
    void dragAndResize() {
        LoadedWindow lw;
        frmLabel& w = lw.w();
        const double r = Ratio(w);
        ImageControl& e = InsertPicture(lw, kit::Png(dir_, QStringLiteral("e.png"), {40, 40}),
                                        QRectF(3000, 2000, 0, 0), false);
        const QPointF grab = QPointF(kit::PointIn(lw, e));
        lw.Click(grab);
        QVERIFY(w.picPaintResize[0]->isVisible());

        // Seven device pixels right and five down, in steps of one device pixel.
        const QPointF step(1 / r, 1 / r);
        lw.Press(grab);
        for (int i = 1; i <= 7; ++i)
            lw.Move(grab + QPointF(i * step.x(), std::min(i, 5) * step.y()), Qt::LeftButton);
        lw.Release(grab + QPointF(7 * step.x(), 5 * step.y()));
        QCOMPARE(e.Left(), float(3000 + 7 * 15 / r));
        QCOMPARE(e.Top(), float(2000 + 5 * 15 / r));

        // The bottom-right handle, pressed on its device pixels and dragged by nine of them.
        const QRectF before(e.Left(), e.Top(), e.Width(), e.Height());
        PictureBox* handle = w.picPaintResize[4];
        QVERIFY(handle->isVisible());
        const QPointF press = QPointF(kit::CentreOf(lw, handle));
        lw.Press(press);
        QVERIFY(w.Resizing);
        lw.Move(press + 9 * step, Qt::LeftButton);
        lw.Release(press + 9 * step);
        QVERIFY(!w.Resizing);
        QVERIFY(e.Stretch());
        QCOMPARE(QRectF(e.Left(), e.Top(), e.Width(), e.Height()),
                 before.adjusted(0, 0, 9 * 15 / r, 9 * 15 / r));
    }

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
