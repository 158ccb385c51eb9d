// The label shapes drawn from their exact geometry: the committed template pictures must
// come from the same numbers, and the outside and edge painted at print resolutions must
// lie where the 1:1 pictures put them, leaving the label itself alone.

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QtTest>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

#include "basics/Units.h"
#include "surface/LabelGeometry.h"
#include "surface/SurfaceGeometry.h"

using namespace surface;

namespace {

constexpr QRgb DesignBlue = qRgb(0, 0, 255);

QImage Resource(const QString& name) {
    return QImage(QStringLiteral(":/resources/") + name);
}

QString ResourceName(LabelFormat format, const char* suffix) {
    return QLatin1String(FormatOf(format).resourceStem) + QLatin1String(suffix);
}

// The design surface at `scale` device pixels to a 1:1 pixel, filled with `design`, with
// the outside painted over it.
QImage RenderOutside(LabelFormat format, double scale, QRgb design) {
    const QSize size(int(std::ceil(SurfaceRect.width() * scale)),
                     int(std::ceil(SurfaceRect.height() * scale)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(design);
    QPainter painter(&image);
    painter.scale(scale, scale);
    PaintOutside(painter, format);
    return image;
}

using Channel = int (*)(QRgb);

// Walks from `from` along the unit vector `dir` (device pixels) and returns how far it went
// when the channel first reached the other side of `threshold`.
std::optional<double> Crossing(const QImage& image, QPointF from, QPointF dir, double length,
                               Channel channel, int threshold, bool rising) {
    constexpr double Step = 0.05;
    for (double t = 0; t <= length; t += Step) {
        const QPointF p = from + dir * t;
        const int x = int(std::floor(p.x()));
        const int y = int(std::floor(p.y()));
        if (!image.rect().contains(x, y)) return std::nullopt;
        const int v = channel(image.pixel(x, y));
        if (rising ? v >= threshold : v < threshold) return t;
    }
    return std::nullopt;
}

int Blue(QRgb c) {
    return qBlue(c);
}
int Red(QRgb c) {
    return qRed(c);
}

const char* const FormatNames[ClassicFormatCount] = {"standard", "jewel case", "mini case",
                                                     "mini disk"};

void AddFormatRows() {
    QTest::addColumn<LabelFormat>("format");
    for (const LabelFormat f : ClassicFormats) QTest::newRow(FormatNames[int(f)]) << f;
}

// Print-grade output is drawn at 300 and 600 dpi; 1:1 is where the overlay picture is known.
void AddFormatScaleRows(std::initializer_list<LabelFormat> formats = {
                            LabelFormat::Standard, LabelFormat::JewelCase, LabelFormat::MiniCase,
                            LabelFormat::MiniDisk}) {
    QTest::addColumn<LabelFormat>("format");
    QTest::addColumn<double>("scale");
    const struct {
        const char* name;
        double scale;
    } scales[] = {{"1:1", 1.0}, {"300 dpi", 300.0 / 96}, {"600 dpi", 600.0 / 96}};
    for (const LabelFormat f : formats)
        for (const auto& s : scales)
            QTest::addRow("%s %s", FormatNames[int(f)], s.name) << f << s.scale;
}

// The bound, in 1:1 pixels, of the device pixel (x, y) at `scale`, grown by `margin` device
// pixels on every side.
QRectF PixelSquare(int x, int y, double scale, double margin) {
    return QRectF((x - margin) / scale, (y - margin) / scale, (1 + 2 * margin) / scale,
                  (1 + 2 * margin) / scale);
}

double FarthestSq(const QRectF& r, QPointF c) {
    const double dx = std::max(std::abs(r.left() - c.x()), std::abs(r.right() - c.x()));
    const double dy = std::max(std::abs(r.top() - c.y()), std::abs(r.bottom() - c.y()));
    return dx * dx + dy * dy;
}

double NearestSq(const QRectF& r, QPointF c) {
    const double dx = std::max({0.0, r.left() - c.x(), c.x() - r.right()});
    const double dy = std::max({0.0, r.top() - c.y(), c.y() - r.bottom()});
    return dx * dx + dy * dy;
}

}  // namespace

class TestGeometry : public QObject {
    Q_OBJECT

private slots:
    void templatesAsCommitted_data();
    void templatesAsCommitted();
    void labelAreaMatchesTemplates_data();
    void labelAreaMatchesTemplates();
    void labelSizeOnPaper_data();
    void labelSizeOnPaper();
    void discEdgesFollowGeometry_data();
    void discEdgesFollowGeometry();
    void caseEdgesFollowGeometry_data();
    void caseEdgesFollowGeometry();
    void labelUntouchedOutsideWhite_data();
    void labelUntouchedOutsideWhite();
    void oneToOneMatchesOverlay_data();
    void oneToOneMatchesOverlay();
    void vectorOnPdf();
    void unknownFormat();
};

void TestGeometry::templatesAsCommitted_data() {
    AddFormatRows();
}

// The committed pictures and the program's print geometry must be one and the same shape.
void TestGeometry::templatesAsCommitted() {
    QFETCH(LabelFormat, format);
    const struct {
        const char* suffix;
        QImage drawn;
        QImage::Format pixels;
    } pictures[] = {
        {"_screen.png", TemplateImage(format, Template::Screen), QImage::Format_RGB32},
        {"_print.png", TemplateImage(format, Template::Print), QImage::Format_RGB32},
        {"_overlay.png", EdgeOverlayImage(format), QImage::Format_ARGB32},
    };
    for (const auto& p : pictures) {
        const QString name = ResourceName(format, p.suffix);
        const QImage committed = Resource(name).convertToFormat(p.pixels);
        QVERIFY2(!committed.isNull(), qPrintable(name));
        QVERIFY2(committed == p.drawn.convertToFormat(p.pixels), qPrintable(name));
    }
}

void TestGeometry::labelAreaMatchesTemplates_data() {
    QTest::addColumn<LabelFormat>("format");
    QTest::addColumn<int>("which");
    for (const LabelFormat f : ClassicFormats) {
        QTest::addRow("%s screen", FormatNames[int(f)]) << f << int(Template::Screen);
        QTest::addRow("%s print", FormatNames[int(f)]) << f << int(Template::Print);
    }
}

// The label area filled at 1:1 covers the template's black pixels, leaves its background
// alone, and shades its rim pixels about as the template does. Qt flattens the curves into
// chords up to a quarter pixel inside them, which shades a rim pixel by up to about 30
// levels too light; PaintOutside avoids that, a plain fill of the path does not.
void TestGeometry::labelAreaMatchesTemplates() {
    QFETCH(LabelFormat, format);
    QFETCH(int, which);
    const Template t = Template(which);
    const QImage tmpl = TemplateImage(format, t);
    const int background = FormatOf(format).Of(t).background;

    QImage filled(tmpl.size(), QImage::Format_RGB32);
    filled.fill(Qt::white);
    {
        QPainter painter(&filled);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(LabelArea(format, t), Qt::black);
    }
    const QRect bounds = LabelBounds(format, t).toAlignedRect();
    QRect black;
    for (int y = 0; y < tmpl.height(); ++y)
        for (int x = 0; x < tmpl.width(); ++x) {
            const int want = qRed(tmpl.pixel(x, y));
            const int got = qRed(filled.pixel(x, y));
            const QString where =
                QStringLiteral("(%1, %2): %3, template %4").arg(x).arg(y).arg(got).arg(want);
            if (want == 0) {
                black |= QRect(x, y, 1, 1);
                // Those chords also leave a corner touching the circle a trace uncovered.
                QVERIFY2(got <= 8, qPrintable(where));
            } else if (want == background || !FormatOf(format).isDisc) {
                QVERIFY2(got == 255, qPrintable(where));
            } else {
                // A rim pixel: the template's grey is the background darkened by coverage.
                QVERIFY2(std::abs(got * background / 255 - want) <= 32, qPrintable(where));
            }
        }
    // The bounds reach over the black pixels by less than the rim.
    QVERIFY(bounds.contains(black));
    QVERIFY(black.adjusted(-1, -1, 1, 1).contains(bounds));
}

void TestGeometry::labelSizeOnPaper_data() {
    QTest::addColumn<LabelFormat>("format");
    QTest::addColumn<double>("stockMm");
    QTest::newRow("standard") << LabelFormat::Standard << 120.0;
    QTest::newRow("jewel case") << LabelFormat::JewelCase << 120.0;
    QTest::newRow("mini case") << LabelFormat::MiniCase << 80.0;
    QTest::newRow("mini disk") << LabelFormat::MiniDisk << 80.0;
}

// Printed at 96 pixels to the inch the labels come out the size of the stock.
void TestGeometry::labelSizeOnPaper() {
    QFETCH(LabelFormat, format);
    QFETCH(double, stockMm);
    const QSizeF size = LabelSizeMm(format);
    QVERIFY2(std::abs(size.width() - stockMm) <= 1.0, qPrintable(QString::number(size.width())));
    QVERIFY2(std::abs(size.height() - stockMm) <= 1.0, qPrintable(QString::number(size.height())));
    QVERIFY(LabelBounds(format).contains(LabelCentre(format)));
}

void TestGeometry::discEdgesFollowGeometry_data() {
    AddFormatScaleRows({LabelFormat::Standard, LabelFormat::MiniDisk});
}

// Along rays from the centres: the white begins at the outer circle and ends at the hole,
// within one device pixel, and the dark edge line lies just inside both.
void TestGeometry::discEdgesFollowGeometry() {
    QFETCH(LabelFormat, format);
    QFETCH(double, scale);
    const TemplateGeometry& g = FormatOf(format).print;
    const double outer = std::sqrt(g.outerR2) * scale;
    const double hole = std::sqrt(g.holeR2) * scale;
    const double depth = DiscEdgeDepth * scale;
    const QImage image = RenderOutside(format, scale, DesignBlue);
    // Below two device pixels the edge line is too thin to show a crossing of its own.
    const bool lineVisible = depth >= 1.5;

    constexpr int Rays = 720;
    for (int i = 0; i < Rays; ++i) {
        const double a = 2 * std::numbers::pi * i / Rays;
        const QPointF dir(std::cos(a), std::sin(a));
        const QString where = QStringLiteral("ray at %1 degrees").arg(i * 360.0 / Rays);

        // Outwards from well inside the ring across the outer circle.
        const double start = outer - 4 * scale;
        const QPointF from = g.outerCentre * scale + dir * start;
        const auto white = Crossing(image, from, dir, 8 * scale, Red, 128, true);
        QVERIFY2(white, qPrintable(where + ": no white outside"));
        QVERIFY2(
            std::abs(start + *white - outer) <= 1.0,
            qPrintable(
                where +
                QStringLiteral(": white from %1, circle at %2").arg(start + *white).arg(outer)));
        if (lineVisible) {
            const auto line = Crossing(image, from, dir, 8 * scale, Blue, 128, false);
            QVERIFY2(line && std::abs(start + *line - (outer - depth)) <= 1.0,
                     qPrintable(where + ": outer edge line misplaced"));
        }

        // Outwards from inside the hole across its circle.
        const double holeStart = hole - 4 * scale;
        const QPointF holeFrom = g.holeCentre * scale + dir * holeStart;
        QCOMPARE(qRed(image.pixel(holeFrom.toPoint())), 255);
        const auto ring = Crossing(image, holeFrom, dir, 8 * scale, Red, 128, false);
        QVERIFY2(ring && std::abs(holeStart + *ring - hole) <= 1.0,
                 qPrintable(where + ": hole edge misplaced"));
        if (lineVisible) {
            const auto design = Crossing(image, holeFrom, dir, 8 * scale, Blue, 128, false);
            QVERIFY2(design, qPrintable(where + ": no edge line around the hole"));
            const auto after =
                Crossing(image, holeFrom + dir * (*design), dir, 4 * scale, Blue, 128, true);
            QVERIFY2(after && std::abs(holeStart + *design + *after - (hole + depth)) <= 1.0,
                     qPrintable(where + ": hole edge line misplaced"));
        }
    }
}

void TestGeometry::caseEdgesFollowGeometry_data() {
    AddFormatScaleRows({LabelFormat::JewelCase, LabelFormat::MiniCase});
}

// Across each side of the square: the design gives way to the template's grey at the
// square's edge and the grey to white one 1:1 pixel further out, within one device pixel.
void TestGeometry::caseEdgesFollowGeometry() {
    QFETCH(LabelFormat, format);
    QFETCH(double, scale);
    const TemplateGeometry& g = FormatOf(format).print;
    const QRectF square(g.square);
    const int grey = g.frameGrey;
    const QImage image = RenderOutside(format, scale, DesignBlue);

    const struct {
        const char* name;
        QPointF dir;
        QPointF a, b;  // the side's ends, 1:1
    } sides[] = {
        {"left", {-1, 0}, square.topLeft(), square.bottomLeft()},
        {"right", {1, 0}, square.topRight(), square.bottomRight()},
        {"top", {0, -1}, square.topLeft(), square.topRight()},
        {"bottom", {0, 1}, square.bottomLeft(), square.bottomRight()},
    };
    constexpr int Lines = 200;
    constexpr double Inside = 3;  // 1:1 pixels in from the side where each line starts
    for (const auto& side : sides) {
        for (int i = 1; i < Lines; ++i) {
            const QPointF onSide = side.a + (side.b - side.a) * (double(i) / Lines);
            const QPointF from = (onSide - side.dir * Inside) * scale;
            const QString where = QStringLiteral("%1 side, line %2").arg(side.name).arg(i);
            const auto toGrey =
                Crossing(image, from, side.dir, 6 * scale, Blue, (255 + grey) / 2, false);
            QVERIFY2(toGrey && std::abs(*toGrey - Inside * scale) <= 1.0,
                     qPrintable(where + ": grey line misplaced"));
            const auto toWhite =
                Crossing(image, from, side.dir, 6 * scale, Red, (255 + grey) / 2, true);
            QVERIFY2(toWhite && std::abs(*toWhite - (Inside + 1) * scale) <= 1.0,
                     qPrintable(where + ": white misplaced"));
        }
    }
    // The white reaches the frame's bottom edge.
    const int lastWholeRow = int(std::floor(SurfaceRect.height() * scale)) - 1;
    QCOMPARE(image.pixel(image.width() / 2, lastWholeRow), qRgb(255, 255, 255));
}

void TestGeometry::labelUntouchedOutsideWhite_data() {
    AddFormatScaleRows();
}

// Every device pixel wholly inside the label (less the edge line) keeps the design, and every
// one wholly outside the label and its edge is pure white. The half-pixel margin leaves room
// for the rasteriser's flattening of curves.
void TestGeometry::labelUntouchedOutsideWhite() {
    QFETCH(LabelFormat, format);
    QFETCH(double, scale);
    const LabelFormatRecord& f = FormatOf(format);
    const TemplateGeometry& g = f.print;
    const QImage image = RenderOutside(format, scale, DesignBlue);
    constexpr double Margin = 0.5;

    const double inner = std::sqrt(g.outerR2) - DiscEdgeDepth;
    const double holeEdge = std::sqrt(g.holeR2) + DiscEdgeDepth;
    const QRectF square(g.square);
    const QRectF framed = square.adjusted(-1, -1, 1, 1);
    const QRectF frame = SurfaceRect;

    qint64 untouched = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRectF px = PixelSquare(x, y, scale, Margin);
            bool inside, outside;
            if (f.isDisc) {
                inside = FarthestSq(px, g.outerCentre) <= inner * inner &&
                         NearestSq(px, g.holeCentre) >= holeEdge * holeEdge;
                outside = NearestSq(px, g.outerCentre) >= g.outerR2 ||
                          FarthestSq(px, g.holeCentre) <= g.holeR2;
            } else {
                inside = square.contains(px);
                outside = !framed.intersects(px);
            }
            outside = outside && frame.contains(px);
            if (inside) {
                ++untouched;
                if (line[x] != DesignBlue)
                    QFAIL(qPrintable(QStringLiteral("(%1, %2) inside the label is %3")
                                         .arg(x)
                                         .arg(y)
                                         .arg(QColor(line[x]).name())));
            } else if (outside && line[x] != qRgb(255, 255, 255)) {
                QFAIL(qPrintable(QStringLiteral("(%1, %2) outside the label is %3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(QColor(line[x]).name())));
            }
        }
    }
    // The label is nearly all of what the black pixels of the template cover.
    QImage tmpl = TemplateImage(format, Template::Print);
    qint64 blackPixels = 0;
    for (int y = 0; y < tmpl.height(); ++y)
        for (int x = 0; x < tmpl.width(); ++x) blackPixels += qRed(tmpl.pixel(x, y)) == 0;
    QVERIFY(untouched > 0.97 * blackPixels * scale * scale);
}

void TestGeometry::oneToOneMatchesOverlay_data() {
    AddFormatRows();
}

// On a black design the outside painted at 1:1 is what the edge overlay lays down: white
// exactly where the overlay is opaque white, the cases' grey line exactly, and the discs'
// rim greys within a few levels (the template estimates coverage on a 16 x 16 grid, Qt's
// rasteriser in its own way; each is a few levels off the exact area).
void TestGeometry::oneToOneMatchesOverlay() {
    QFETCH(LabelFormat, format);
    const QImage overlay =
        Resource(ResourceName(format, "_overlay.png")).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!overlay.isNull());
    const QImage image = RenderOutside(format, 1.0, qRgb(0, 0, 0));

    int worst = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb o = overlay.pixel(x, y);
            const int want = qAlpha(o) == 0 ? 0 : qRed(o);
            const int got = qRed(image.pixel(x, y));
            const bool rim = want != 0 && want != 255 && FormatOf(format).isDisc;
            worst = std::max(worst, rim ? std::abs(got - want) : 0);
            if (rim ? std::abs(got - want) > 12 : got != want)
                QFAIL(qPrintable(
                    QStringLiteral("(%1, %2) is %3, overlay %4").arg(x).arg(y).arg(got).arg(want)));
        }
    qDebug() << "worst rim difference" << worst;
}

// A PDF gets the outside as paths, not as a picture of it.
void TestGeometry::vectorOnPdf() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QSizeF(SurfaceRect.size()) * basics::MillimetresPerPixel,
                                     QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        painter.scale(600.0 / basics::PixelsPerInch, 600.0 / basics::PixelsPerInch);
        PaintOutside(painter, LabelFormat::Standard);
    }
    QVERIFY(buffer.data().startsWith("%PDF"));
    QVERIFY(!buffer.data().contains("/Subtype /Image"));
}

void TestGeometry::unknownFormat() {
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, FormatOf(LabelFormat(-1)));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, FormatOf(LabelFormat(LabelFormatCount)));
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(DesignBlue);
    QPainter painter(&image);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                             PaintOutside(painter, LabelFormat(LabelFormatCount)));
    painter.end();
    // Nothing was painted before the refusal.
    QCOMPARE(image.pixel(0, 0), DesignBlue);
}

QTEST_MAIN(TestGeometry)
#include "tst_geometry.moc"
