// Captions turned and arched along a circle: where their glyphs go, what they draw on images
// in bands and in PDFs, and how they are hit.
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>

#include "imaging/ShapedText.h"
#include "kit/Angles.h"

using namespace imaging;
using Kind = TextShape::Kind;
using Side = TextShape::Side;
using Route = ShapedText::GlyphRoute;

Q_DECLARE_METATYPE(TextShape)
Q_DECLARE_METATYPE(TextShape::Side)
Q_DECLARE_METATYPE(ShapedText::GlyphRoute)

namespace {

constexpr double Pi = std::numbers::pi;
// A 600-dpi device pixel, in surface pixels (1/96 inch).
constexpr double DevicePixel600 = 96.0 / 600.0;
const QPointF DiscCentre(250, 245);

QString CaptionFamily() {
    static const QString family = [] {
        const char* tahoma = "/usr/share/wine/fonts/tahoma.ttf";
        if (QFile::exists(QString::fromLatin1(tahoma))) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(tahoma));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty()) return families.first();
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

// A font as a label lays it out: pixel-sized for 96 dpi.
QFont CaptionFont(int pixels, bool underline = false, bool strikeOut = false) {
    QFont font(CaptionFamily());
    font.setPixelSize(pixels);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    return font;
}

using kit::ClockAngle;
using kit::Length;

// The surface (501 by 490 pixels) drawn `scale` times larger, white.
QImage Surface(double scale) {
    QImage image(int(std::ceil(501 * scale)), int(std::ceil(490 * scale)), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The surface drawn `scale` times larger, by a painter that scales (as exports do) or, with
// `ratio`, on an image of that device pixel ratio (as a high-density screen does).
QImage Drawn(const ShapedText& text, double scale, Route route = Route::Fastest,
             const QColor& colour = Qt::black, bool ratio = false) {
    QImage image = Surface(scale);
    if (ratio) image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!ratio) painter.scale(scale, scale);
    text.Draw(painter, colour, route);
    return image;
}

// How much ink an image holds (white is none), where its middle is and what it covers, in
// surface pixels of an image drawn `scale` times larger.
struct Ink {
    double mass = 0;
    QPointF centre;
    QRectF bounds;
    std::vector<QPointF> points;
    Ink(const QImage& image, double scale) {
        QPointF weighted;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = line[x];
                const int ink = 255 - std::min({qRed(p), qGreen(p), qBlue(p)});
                if (ink == 0) continue;
                const QPointF at = QPointF(x + 0.5, y + 0.5) / scale;
                mass += ink;
                weighted += at * ink;
                points.push_back(at);
                bounds |= QRectF(QPointF(x, y) / scale, QSizeF(1, 1) / scale);
            }
        }
        centre = mass > 0 ? weighted / mass : QPointF();
    }
};

QString FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return QStringLiteral("sizes differ");
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.bytesPerLine())) != 0)
            return QStringLiteral("line %1 differs").arg(y);
    return QString();
}

// Reading order along the arc as a person sees it: left to right across the top of a disc
// (Top at 12 o'clock) or across its bottom (Bottom at 6 o'clock).
QList<int> ClustersLeftToRight(const ShapedText& text) {
    std::vector<ShapedText::GlyphPlacement> placed = text.Placements();
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        return a.baselineMiddle.x() < b.baselineMiddle.x();
    });
    QList<int> clusters;
    for (const auto& p : placed)
        if (clusters.isEmpty() || clusters.back() != p.cluster) clusters.push_back(p.cluster);
    return clusters;
}

}  // namespace

class TestShapedText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(!CaptionFamily().isEmpty()); }

    // Each glyph's baseline middle lies on the circle, turned so that its baseline is the
    // tangent and its top points out (Top) or in (Bottom); the drawn caption's middle sits at
    // the angle, and the caption reads clockwise (Top) or counter-clockwise (Bottom).
    void archedGlyphsFollowTheCircle_data() {
        QTest::addColumn<TextShape>("shape");
        QTest::addColumn<int>("pixels");
        for (const double radius : {40.0, 120.0, 235.0})
            for (const double angle : {0.0, 45.0, 180.0, 300.0})
                for (const Side side : {Side::Top, Side::Bottom})
                    QTest::addRow("r %g at %g, %s", radius, angle,
                                  side == Side::Top ? "top" : "bottom")
                        << TextShape::Arched(angle, radius, side) << (radius < 100 ? 12 : 27);
        QTest::addRow("spaced out") << TextShape::Arched(30, 150, Side::Top, 6.5) << 16;
        QTest::addRow("spaced tight") << TextShape::Arched(200, 150, Side::Bottom, -3) << 16;
    }
    void archedGlyphsFollowTheCircle() {
        QFETCH(TextShape, shape);
        QFETCH(int, pixels);
        const ShapedText text(QStringLiteral("Arched Title 2026"), CaptionFont(pixels), shape,
                              QRectF(10, 10, 100, 20), DiscCentre);
        QVERIFY(!text.Truncated());
        QCOMPARE(text.ResolvedSide(), shape.side);
        const bool top = shape.side == Side::Top;
        const auto& placed = text.Placements();
        QCOMPARE(placed.size(), size_t(17));
        double first = 1e9;
        double last = -1e9;
        double previous = top ? -1e9 : 1e9;
        for (const auto& p : placed) {
            const QPointF radial = p.baselineMiddle - DiscCentre;
            QVERIFY2(std::abs(Length(radial) - shape.radius) <= DevicePixel600 / 2,
                     qPrintable(QStringLiteral("%1 from the centre").arg(Length(radial))));
            const QPointF out = radial / Length(radial);
            const double cosine = (top ? 1 : -1) * (out.x() * p.up.x() + out.y() * p.up.y());
            QVERIFY2(cosine >= std::cos(0.5 * Pi / 180),
                     qPrintable(QStringLiteral("up is %1 degrees off")
                                    .arg(std::acos(std::min(1.0, cosine)) * 180 / Pi)));
            // The glyph's turn is its place on the clock (or that and half a turn).
            const double at = ClockAngle(p.baselineMiddle - DiscCentre, shape.angle);
            const double turn = std::remainder(p.rotation - at - (top ? 0 : 180), 360);
            QVERIFY2(std::abs(turn) < 1e-6, qPrintable(QString::number(turn)));
            QVERIFY2(top ? at > previous : at < previous, "out of reading order");
            previous = at;
            const double half = p.advance / 2 / shape.radius * 180 / Pi;
            first = std::min(first, at - half);
            last = std::max(last, at + half);
        }
        const double middle = (first + last) / 2;
        QVERIFY2(std::abs(middle - shape.angle) * Pi / 180 * shape.radius <= DevicePixel600 / 2,
                 qPrintable(QStringLiteral("middle at %1 degrees").arg(middle)));
    }

    // Auto reads over the top in the upper half and under the bottom in the lower one; at 3
    // and at 9 o'clock the caption reads downward.
    void autoSideSwitchesAtThreeAndNine_data() {
        QTest::addColumn<double>("angle");
        QTest::addColumn<Side>("side");
        QTest::newRow("12 o'clock") << 0.0 << Side::Top;
        QTest::newRow("upper right") << 60.0 << Side::Top;
        QTest::newRow("just above 3") << 89.99 << Side::Top;
        QTest::newRow("3 o'clock") << 90.0 << Side::Top;
        QTest::newRow("just below 3") << 90.01 << Side::Bottom;
        QTest::newRow("6 o'clock") << 180.0 << Side::Bottom;
        QTest::newRow("just below 9") << 269.99 << Side::Bottom;
        QTest::newRow("9 o'clock") << 270.0 << Side::Bottom;
        QTest::newRow("just above 9") << 270.01 << Side::Top;
        QTest::newRow("a turn back") << -10.0 << Side::Top;
        QTest::newRow("3 o'clock a turn on") << 450.0 << Side::Top;
        QTest::newRow("9 o'clock two turns back") << -450.0 << Side::Bottom;
    }
    void autoSideSwitchesAtThreeAndNine() {
        QFETCH(double, angle);
        QFETCH(Side, side);
        const ShapedText text(QStringLiteral("Side"), CaptionFont(16),
                              TextShape::Arched(angle, 150), QRectF(), DiscCentre);
        QCOMPARE(text.ResolvedSide(), side);
        if (std::fmod(std::abs(angle), 180) == 90) {
            // Reading order runs downward on both sides.
            const auto& placed = text.Placements();
            QVERIFY(placed.back().baselineMiddle.y() > placed.front().baselineMiddle.y());
        }
    }

    // The visual order of the straight line is kept along the arc: right-to-left scripts
    // read from the right, and glyphs of a fallback font stay where the text puts them.
    void visualOrderIsKept_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("clusters");  // left to right; empty: right to left
        QTest::addColumn<bool>("fallback");        // the last two glyphs come from another font
        QTest::newRow("latin") << QStringLiteral("Disc") << QList<int>{0, 1, 2, 3} << false;
        QTest::newRow("hebrew") << QStringLiteral("שלום") << QList<int>{3, 2, 1, 0} << false;
        QTest::newRow("arabic") << QStringLiteral("سلام") << QList<int>() << false;
        QTest::newRow("latin then hebrew")
            << QStringLiteral("ab אבג") << QList<int>{0, 1, 2, 5, 4, 3} << false;
        QTest::newRow("latin and chinese")
            << QStringLiteral("Disc 光盘") << QList<int>{0, 1, 2, 3, 4, 5, 6} << true;
    }
    void visualOrderIsKept() {
        QFETCH(QString, text);
        QFETCH(QList<int>, clusters);
        QFETCH(bool, fallback);
        if (fallback && QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
            QSKIP("no Chinese font here (fonts-wqy-zenhei brings one)");
        for (const auto& [angle, side] : {std::pair{0.0, Side::Top}, {180.0, Side::Bottom}}) {
            const ShapedText shaped(text, CaptionFont(20), TextShape::Arched(angle, 150, side),
                                    QRectF(), DiscCentre);
            const QList<int> order = ClustersLeftToRight(shaped);
            if (clusters.isEmpty()) {
                QVERIFY2(std::is_sorted(order.rbegin(), order.rend()) && order.size() > 1,
                         "a right-to-left caption must read from the right");
            } else {
                QCOMPARE(order, clusters);
            }
            if (fallback) {
                const auto& placed = shaped.Placements();
                const QString latin = shaped.FontFamily(placed.front().font);
                const QString chinese = shaped.FontFamily(placed.back().font);
                QVERIFY2(latin != chinese, qPrintable(latin));
                QCOMPARE(shaped.FontFamily(placed[placed.size() - 2].font), chinese);
            }
        }
    }

    // Drawn ink lies where the placements say: outside the circle over the top, inside it
    // under the bottom, centred on the angle, by either route to the image.
    void drawnInkFollowsTheArc_data() {
        QTest::addColumn<TextShape>("shape");
        QTest::addColumn<Route>("route");
        for (const Route route : {Route::Fastest, Route::Painter}) {
            const char* name = route == Route::Fastest ? "glyph images" : "glyph runs";
            QTest::addRow("top at 0, %s", name) << TextShape::Arched(0, 150, Side::Top) << route;
            QTest::addRow("top at 300, %s", name) << TextShape::Arched(300, 90, Side::Top) << route;
            QTest::addRow("bottom at 180, %s", name)
                << TextShape::Arched(180, 150, Side::Bottom) << route;
            QTest::addRow("bottom at 100, %s", name)
                << TextShape::Arched(100, 200, Side::Bottom) << route;
        }
    }
    void drawnInkFollowsTheArc() {
        QFETCH(TextShape, shape);
        QFETCH(Route, route);
        const ShapedText text(QStringLiteral("MMMMMM"), CaptionFont(24), shape, QRectF(),
                              DiscCentre);
        const double scale = 6.25;
        const Ink ink(Drawn(text, scale, route), scale);
        QVERIFY(ink.mass > 0);
        const double distance = Length(ink.centre - DiscCentre);
        // The arc's chord pulls the middle of the ink toward the centre a little.
        if (shape.side == Side::Top)
            QVERIFY2(distance > shape.radius && distance < shape.radius + 24,
                     qPrintable(QString::number(distance)));
        else
            QVERIFY2(distance < shape.radius - 2 && distance > shape.radius - 24,
                     qPrintable(QString::number(distance)));
        QVERIFY2(std::abs(ClockAngle(ink.centre - DiscCentre, shape.angle) - shape.angle) < 1,
                 qPrintable(QString::number(ClockAngle(ink.centre - DiscCentre, shape.angle))));
    }

    // FreeType's turned glyph images land where Qt's own glyph runs do, in any colour.
    void glyphImagesLandWhereGlyphRunsDo_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<double>("angle");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("B at 10") << CaptionFamily() << "B" << 16 << 10.0 << QColor(Qt::black);
        QTest::newRow("g at 200") << CaptionFamily() << "g" << 48 << 200.0 << QColor(Qt::black);
        QTest::newRow("a at 299, red") << CaptionFamily() << "a" << 27 << 299.0 << QColor(Qt::red);
        QTest::newRow("serif Q at 156") << "DejaVu Serif"
                                        << "Q" << 27 << 156.0 << QColor(20, 60, 200);
        QTest::newRow("e at 39") << "DejaVu Sans"
                                 << "e" << 48 << 39.0 << QColor(Qt::black);
        QTest::newRow("@ at 90, half clear") << "DejaVu Sans"
                                             << "@" << 36 << 90.0 << QColor(0, 0, 0, 128);
    }
    void glyphImagesLandWhereGlyphRunsDo() {
        QFETCH(QString, family);
        QFETCH(QString, glyph);
        QFETCH(int, pixels);
        QFETCH(double, angle);
        QFETCH(QColor, colour);
        QFont font(family);
        font.setPixelSize(pixels);
        const ShapedText text(glyph, font, TextShape::Arched(angle, 40), QRectF(), QPointF(60, 60));
        const double scale = 6.25;
        auto drawn = [&](Route route) {
            QImage image(750, 750, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(scale, scale);
            text.Draw(painter, colour, route);
            return image;
        };
        const QImage fromImages = drawn(Route::Fastest);
        const QImage fromRuns = drawn(Route::Painter);
        QVERIFY2(fromImages != fromRuns, "the glyph was not drawn as a glyph image");
        const Ink images(fromImages, scale);
        const Ink runs(fromRuns, scale);
        QVERIFY(runs.mass > 0);
        QVERIFY2(std::abs(images.mass / runs.mass - 1) < 0.02,
                 qPrintable(QString::number(images.mass / runs.mass)));
        // Glyph images start on whole device pixels: half a pixel along each axis at most,
        // and a little for the two rasterisers' edges.
        const double apart = Length(images.centre - runs.centre) * scale;
        QVERIFY2(apart < 0.8, qPrintable(QStringLiteral("%1 device pixels apart").arg(apart)));
    }

    // A caption turned by whole turns is straight text, drawn as a straight label draws it.
    void wholeTurnsDrawStraight_data() {
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("ratio");
        QTest::addColumn<bool>("underlined");
        for (const double angle : {0.0, 360.0, -720.0, 1e-12}) {
            QTest::addRow("%g degrees on the screen", angle) << angle << 1.0 << false << false;
            QTest::addRow("%g degrees on a dense screen", angle) << angle << 2.0 << true << false;
            QTest::addRow("%g degrees at 600 dpi", angle) << angle << 6.25 << false << false;
        }
        QTest::newRow("underlined at 600 dpi") << 360.0 << 6.25 << false << true;
    }
    void wholeTurnsDrawStraight() {
        QFETCH(double, angle);
        QFETCH(double, scale);
        QFETCH(bool, ratio);
        QFETCH(bool, underlined);
        const QFont font = CaptionFont(16, underlined);
        const QRectF box(37.5, 50.25, 120, 20);
        const QString caption = QStringLiteral("Spine title Ag");
        const ShapedText text(caption, font, TextShape::Turned(angle), box, DiscCentre);
        QVERIFY(text.IsStraight());
        QVERIFY(text.Placements().empty());
        QCOMPARE(text.BoundingRect(), box);
        QImage straight = Surface(scale);
        if (ratio) straight.setDevicePixelRatio(scale);
        {
            QPainter painter(&straight);
            painter.setRenderHint(QPainter::Antialiasing);
            if (!ratio) painter.scale(scale, scale);
            painter.setFont(font);
            painter.setPen(Qt::darkBlue);
            painter.drawText(box.topLeft() + QPointF(0, QFontMetricsF(font).ascent()), caption);
        }
        const QImage turned = Drawn(text, scale, Route::Fastest, Qt::darkBlue, ratio);
        QVERIFY2(turned == straight, qPrintable(FirstDifference(turned, straight)));
    }

    // Any other turn turns the straight caption about the middle of its box.
    void turnedCaptionTurnsAboutItsBoxCentre_data() {
        QTest::addColumn<double>("angle");
        QTest::newRow("spine, 90") << 90.0;
        QTest::newRow("upside down") << 180.0;
        QTest::newRow("spine, 270") << 270.0;
        QTest::newRow("slanted, -30") << -30.0;
    }
    void turnedCaptionTurnsAboutItsBoxCentre() {
        QFETCH(double, angle);
        const QFont font = CaptionFont(21);
        const QString caption = QStringLiteral("Spine title");
        const QRectF box(140, 200, 110, 26);
        const double scale = 6.25;
        const Ink straight(Drawn(ShapedText(caption, font, TextShape(), box, DiscCentre), scale),
                           scale);
        const ShapedText turned(caption, font, TextShape::Turned(angle), box, DiscCentre);
        QVERIFY(!turned.IsStraight());
        const Ink ink(Drawn(turned, scale), scale);
        const QPointF expected = QTransform::fromTranslate(box.center().x(), box.center().y())
                                     .rotate(angle)
                                     .translate(-box.center().x(), -box.center().y())
                                     .map(straight.centre);
        // Straight text is hinted, turned text is not: their ink differs by a fraction of a
        // pixel.
        QVERIFY2(
            Length(ink.centre - expected) < 0.5,
            qPrintable(QStringLiteral("%1 surface pixels off").arg(Length(ink.centre - expected))));
        QVERIFY2(std::abs(ink.mass / straight.mass - 1) < 0.05,
                 qPrintable(QString::number(ink.mass / straight.mass)));
        const QPointF up = QTransform().rotate(angle).map(QPointF(0, -1));
        for (const auto& p : turned.Placements()) QVERIFY(Length(p.up - up) < 1e-9);
    }

    // Underline and strike-out follow the arc on their side of the baseline, as wide as the
    // caption; under a turn they are straight. A caption of spaces draws nothing else.
    void linesFollowTheCaption_data() {
        QTest::addColumn<TextShape>("shape");
        QTest::addColumn<bool>("strikeOut");
        QTest::newRow("underline, top") << TextShape::Arched(20, 150, Side::Top) << false;
        QTest::newRow("underline, bottom") << TextShape::Arched(170, 150, Side::Bottom) << false;
        QTest::newRow("strike-out, top") << TextShape::Arched(330, 100, Side::Top) << true;
        QTest::newRow("strike-out, bottom") << TextShape::Arched(250, 200, Side::Bottom) << true;
        QTest::newRow("underline, turned") << TextShape::Turned(90) << false;
        QTest::newRow("strike-out, turned") << TextShape::Turned(-45) << true;
    }
    void linesFollowTheCaption() {
        QFETCH(TextShape, shape);
        QFETCH(bool, strikeOut);
        const QFont font = CaptionFont(32, !strikeOut, strikeOut);
        const QRectF box(150, 150, 100, 40);
        const ShapedText text(QStringLiteral("          "), font, shape, box, DiscCentre);
        const double scale = 6.25;
        const Ink ink(Drawn(text, scale), scale);
        QVERIFY(ink.mass > 0);
        QFont plain = font;
        plain.setUnderline(false);
        plain.setStrikeOut(false);
        plain.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF metrics(plain);
        const double below =
            strikeOut ? -metrics.strikeOutPos() : metrics.underlinePos() + metrics.lineWidth() / 2;
        const double reach = metrics.lineWidth() / 2 + 1.5 / scale;
        const double width = metrics.horizontalAdvance(QString(10, QLatin1Char(' ')));
        if (shape.kind == Kind::Turned) {
            // On the turned line below the baseline, as long as the caption.
            const QPointF start(box.left(), box.top() + QFontMetricsF(font).ascent() + below);
            const QTransform turn = QTransform::fromTranslate(box.center().x(), box.center().y())
                                        .rotate(shape.angle)
                                        .translate(-box.center().x(), -box.center().y());
            const QPointF from = turn.map(start);
            const QPointF along = turn.map(start + QPointF(width, 0)) - from;
            const QPointF unit = along / Length(along);
            for (const QPointF& p : ink.points) {
                const QPointF v = p - from;
                const double across = v.x() * unit.y() - v.y() * unit.x();
                const double on = v.x() * unit.x() + v.y() * unit.y();
                QVERIFY2(std::abs(across) <= reach && on > -reach && on < width + reach,
                         qPrintable(QStringLiteral("ink at %1, %2").arg(p.x()).arg(p.y())));
            }
            return;
        }
        // Below the baseline is toward the centre over the top, away from it under the
        // bottom.
        const double rho = shape.radius + (shape.side == Side::Top ? -below : below);
        const double span = width / shape.radius * 180 / Pi;
        double first = 1e9;
        double last = -1e9;
        for (const QPointF& p : ink.points) {
            QVERIFY2(std::abs(Length(p - DiscCentre) - rho) <= reach,
                     qPrintable(QStringLiteral("ink %1 from the centre, line at %2")
                                    .arg(Length(p - DiscCentre))
                                    .arg(rho)));
            const double at = ClockAngle(p - DiscCentre, shape.angle);
            first = std::min(first, at);
            last = std::max(last, at);
        }
        QVERIFY2(std::abs(last - first - span) < 0.5, qPrintable(QString::number(last - first)));
        QVERIFY(std::abs((first + last) / 2 - shape.angle) < 0.25);
    }

    // A 600-dpi image drawn in bands, each by its own painter on its own thread, equals one
    // painter's drawing line for line, glyphs across the seams included.
    void bandsEqualOnePainter_data() {
        QTest::addColumn<Route>("route");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("glyph images, black") << Route::Fastest << QColor(Qt::black);
        QTest::newRow("glyph images, coloured") << Route::Fastest << QColor(200, 30, 90);
        QTest::newRow("glyph runs") << Route::Painter << QColor(Qt::black);
    }
    void bandsEqualOnePainter() {
        QFETCH(Route, route);
        QFETCH(QColor, colour);
        // At 600 dpi the seams of three bands lie at surface lines 163.4 and 326.7: one
        // caption crosses both down the right side, others straddle one.
        std::vector<ShapedText> texts;
        texts.emplace_back(QStringLiteral("Down the right side of the disc"), CaptionFont(27, true),
                           TextShape::Arched(90, 200, Side::Top), QRectF(), DiscCentre);
        texts.emplace_back(QStringLiteral("Over the top"), CaptionFont(32),
                           TextShape::Arched(0, 70), QRectF(), DiscCentre);
        texts.emplace_back(QStringLiteral("Under the hole"), CaptionFont(16, false, true),
                           TextShape::Arched(180, 70), QRectF(), DiscCentre);
        texts.emplace_back(QStringLiteral("Spine"), CaptionFont(48), TextShape::Turned(90),
                           QRectF(20, 300, 110, 56), DiscCentre);
        const double scale = 6.25;
        auto paint = [&](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(scale, scale);
            painter.setClipRect(QRectF(0, 0, 501, 490), Qt::IntersectClip);
            for (const ShapedText& text : texts) text.Draw(painter, colour, route);
        };
        QImage whole = Surface(scale);
        {
            QPainter painter(&whole);
            paint(painter);
        }
        QImage banded = Surface(scale);
        const int bands = 3;
        auto drawBand = [&](int band) {
            const int top = banded.height() * band / bands;
            const int bottom = banded.height() * (band + 1) / bands;
            QImage lines(banded.bits() + qsizetype(top) * banded.bytesPerLine(), banded.width(),
                         bottom - top, banded.bytesPerLine(), banded.format());
            QPainter painter(&lines);
            painter.translate(0, -top);
            paint(painter);
        };
        std::vector<std::thread> others;
        for (int band = 1; band < bands; ++band) others.emplace_back(drawBand, band);
        drawBand(0);
        for (std::thread& t : others) t.join();
        QVERIFY(Ink(whole, scale).mass > 0);
        QVERIFY2(banded == whole, qPrintable(FirstDifference(banded, whole)));
    }

    // A caption longer than its circle keeps the part from its start that fits, centred on
    // its angle, and says so.
    void longCaptionsAreCut_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<bool>("cut");
        const QString words = QStringLiteral("Summer holidays at the lake, August");
        QTest::newRow("fits") << words << 150.0 << 0.0 << false;
        QTest::newRow("too long") << words << 40.0 << 0.0 << true;
        QTest::newRow("spaced too far") << words << 150.0 << 40.0 << true;
        QTest::newRow("right to left")
            << QStringLiteral("שלום עולם ומלואו שלום עולם") << 25.0 << 0.0 << true;
        QTest::newRow("not a letter fits") << words << 1.0 << 0.0 << true;
        // A caption from a damaged design may be of any length.
        const QString endless = words.repeated(3000);
        QTest::newRow("endless on a small ring") << endless << 150.0 << 0.0 << true;
        QTest::newRow("endless on a huge ring") << endless << 100000.0 << 0.0 << true;
    }
    void longCaptionsAreCut() {
        QFETCH(QString, text);
        QFETCH(double, radius);
        QFETCH(double, spacing);
        QFETCH(bool, cut);
        for (const Side side : {Side::Top, Side::Bottom}) {
            ShapedText shaped(text, CaptionFont(16), TextShape::Arched(210, radius, side, spacing),
                              QRectF(), DiscCentre);
            QCOMPARE(shaped.Truncated(), cut);
            const auto& placed = shaped.Placements();
            // The kept glyphs are the caption's first characters, in reading order.
            int next = 0;
            std::vector<int> clusters;
            for (const auto& p : placed) clusters.push_back(p.cluster);
            std::sort(clusters.begin(), clusters.end());
            clusters.erase(std::unique(clusters.begin(), clusters.end()), clusters.end());
            for (const int c : clusters) QCOMPARE(c, next++);
            if (!cut) QCOMPARE(next, text.size());
            if (placed.empty()) {
                QVERIFY(shaped.BoundingRect().isEmpty());
                QVERIFY(Ink(Drawn(shaped, 1), 1).mass == 0);
                continue;
            }
            // Never once round the circle: the cells' arc stays within a turn, centred on
            // the angle.
            double first = 1e9;
            double last = -1e9;
            for (const auto& p : placed) {
                const double at = ClockAngle(p.baselineMiddle - DiscCentre, 210);
                const double half = p.advance / 2 / radius * 180 / Pi;
                first = std::min(first, at - half);
                last = std::max(last, at + half);
            }
            QVERIFY2(last - first <= 360 + 1e-9, qPrintable(QString::number(last - first)));
            QVERIFY(std::abs((first + last) / 2 - 210) < 1e-6);
            // A larger circle takes the whole caption back.
            if (cut && radius > 1 && text.size() < 2048) {
                TextShape wide = shaped.Shape();
                wide.radius = 2000;
                wide.spacing = 0;
                shaped.SetShape(wide);
                QVERIFY(!shaped.Truncated());
            }
        }
    }

    // Hits land on the glyphs' cells, not on the arc's empty middle nor the straight box the
    // caption came from.
    void hitsLandOnGlyphs_data() {
        QTest::addColumn<TextShape>("shape");
        QTest::newRow("top") << TextShape::Arched(0, 120, Side::Top);
        QTest::newRow("bottom") << TextShape::Arched(180, 120, Side::Bottom);
        QTest::newRow("turned") << TextShape::Turned(90);
    }
    void hitsLandOnGlyphs() {
        QFETCH(TextShape, shape);
        const QFont font = CaptionFont(24);
        const QRectF box(330, 30, 150, 30);
        const ShapedText text(QStringLiteral("Label me"), font, shape, box, DiscCentre);
        const QFontMetricsF metrics(font);
        for (const auto& p : text.Placements()) {
            if (p.advance <= 0) continue;
            QVERIFY(text.Contains(p.baselineMiddle + p.up * metrics.ascent() / 2));
            QVERIFY(text.Contains(p.baselineMiddle - p.up * (metrics.descent() - 0.5)));
            QVERIFY(!text.Contains(p.baselineMiddle + p.up * (metrics.height() + 2)));
        }
        if (shape.kind == Kind::Arched) {
            QVERIFY(!text.Contains(DiscCentre));
            QVERIFY(!text.Contains(box.center()));
            QVERIFY(!text.BoundingRect().intersects(box));
        } else {
            // Across the turned box's corner, off the turned glyphs.
            QVERIFY(!text.Contains(box.topLeft() + QPointF(2, 2)));
        }
    }

    // BoundingRect holds every drawn pixel, lines included.
    void boundsHoldEverythingDrawn_data() {
        QTest::addColumn<TextShape>("shape");
        QTest::newRow("top") << TextShape::Arched(45, 100, Side::Top);
        QTest::newRow("bottom, spaced") << TextShape::Arched(200, 180, Side::Bottom, 5);
        QTest::newRow("turned") << TextShape::Turned(33);
        QTest::newRow("round the hole") << TextShape::Arched(0, 25, Side::Top);
    }
    void boundsHoldEverythingDrawn() {
        QFETCH(TextShape, shape);
        const ShapedText text(QStringLiteral("Åjgy Q|"), CaptionFont(30, true, true), shape,
                              QRectF(200, 300, 110, 40), DiscCentre);
        const double scale = 4;
        const Ink ink(Drawn(text, scale), scale);
        QVERIFY(ink.mass > 0);
        const QRectF bounds = text.BoundingRect();
        QVERIFY2(bounds.contains(ink.bounds),
                 qPrintable(QStringLiteral("ink %1,%2 %3x%4 outside %5,%6 %7x%8")
                                .arg(ink.bounds.x())
                                .arg(ink.bounds.y())
                                .arg(ink.bounds.width())
                                .arg(ink.bounds.height())
                                .arg(bounds.x())
                                .arg(bounds.y())
                                .arg(bounds.width())
                                .arg(bounds.height())));
        // And not much more: a couple of pixels of margin around the cells.
        QVERIFY(bounds.width() < ink.bounds.width() + 30 &&
                bounds.height() < ink.bounds.height() + 30);
    }

    // Words stay words in a PDF: the glyphs are text in an embedded font, which pdftotext
    // reads back in reading order. It reads each glyph's turn as the nearest quarter turn, so
    // it finds the words of captions over the top, under the bottom and down the spine: in
    // its raw mode for left-to-right text, in its default mode for right-to-left text.
    void pdfKeepsTheWords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextShape>("shape");
        QTest::addColumn<bool>("raw");
        const QString words = QStringLiteral("Holiday Photos 2026");
        QTest::newRow("top") << words << TextShape::Arched(0, 150, Side::Top) << true;
        QTest::newRow("bottom") << words << TextShape::Arched(180, 150, Side::Bottom) << true;
        QTest::newRow("turned") << words << TextShape::Turned(90) << true;
        QTest::newRow("hebrew, top")
            << QStringLiteral("שלום עולם") << TextShape::Arched(0, 150) << false;
        QTest::newRow("hebrew, bottom")
            << QStringLiteral("שלום עולם") << TextShape::Arched(180, 150) << false;
    }
    void pdfKeepsTheWords() {
        QFETCH(QString, text);
        QFETCH(TextShape, shape);
        QFETCH(bool, raw);
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        const QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
        if (pdftotext.isEmpty() || pdffonts.isEmpty()) QSKIP("poppler-utils is not installed");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("arched.pdf"));
        const ShapedText shaped(text, CaptionFont(21), shape, QRectF(150, 200, 200, 30),
                                DiscCentre);
        {
            QPdfWriter pdf(file);
            pdf.setResolution(1200);
            pdf.setPageSize(
                QPageSize(QSizeF(501 * 25.4 / 96, 490 * 25.4 / 96), QPageSize::Millimeter));
            pdf.setPageMargins(QMarginsF());
            QPainter painter(&pdf);
            painter.scale(1200 / 96.0, 1200 / 96.0);
            shaped.Draw(painter, Qt::black);
        }
        auto run = [](const QString& program, const QStringList& arguments) {
            QProcess process;
            process.start(program, arguments);
            if (!process.waitForFinished(60000) || process.exitCode() != 0) return QString();
            return QString::fromUtf8(process.readAllStandardOutput());
        };
        QStringList arguments = {file, QStringLiteral("-")};
        if (raw) arguments.prepend(QStringLiteral("-raw"));
        QString words = run(pdftotext, arguments);
        // Right-to-left lines come marked with embedding controls.
        words.remove(QChar(0x202B)).remove(QChar(0x202C));
        QCOMPARE(words.simplified(), text);
        const QStringList fonts =
            run(pdffonts, {file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A header, a rule, and a line for each font.
        QVERIFY2(fonts.size() >= 3 && fonts[1].startsWith(QLatin1String("---")),
                 qPrintable(fonts.join(QLatin1Char('\n'))));
    }

    // Values from a damaged design or a runaway drag neither crash nor break the caption.
    void outOfRangeShapesAreBroughtIn_data() {
        QTest::addColumn<TextShape>("shape");
        QTest::addColumn<TextShape>("kept");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("angle not a number")
            << TextShape::Arched(nan, 100) << TextShape::Arched(0, 100);
        QTest::newRow("angle infinite") << TextShape::Arched(inf, 100) << TextShape::Arched(0, 100);
        QTest::newRow("angle turns on") << TextShape::Arched(725, 100) << TextShape::Arched(5, 100);
        QTest::newRow("angle turns back")
            << TextShape::Arched(-90, 100) << TextShape::Arched(270, 100);
        QTest::newRow("radius zero") << TextShape::Arched(10, 0) << TextShape::Arched(10, 1);
        QTest::newRow("radius negative") << TextShape::Arched(10, -50) << TextShape::Arched(10, 1);
        QTest::newRow("radius not a number")
            << TextShape::Arched(10, nan) << TextShape::Arched(10, 1);
        QTest::newRow("radius huge")
            << TextShape::Arched(10, 1e300) << TextShape::Arched(10, 100000);
        QTest::newRow("spacing too tight") << TextShape::Arched(10, 100, Side::Auto, -50)
                                           << TextShape::Arched(10, 100, Side::Auto, -4);
        QTest::newRow("spacing huge") << TextShape::Arched(10, 100, Side::Auto, 1e12)
                                      << TextShape::Arched(10, 100, Side::Auto, 10000);
        QTest::newRow("spacing not a number")
            << TextShape::Arched(10, 100, Side::Auto, nan) << TextShape::Arched(10, 100);
    }
    void outOfRangeShapesAreBroughtIn() {
        QFETCH(TextShape, shape);
        QFETCH(TextShape, kept);
        const ShapedText text(QStringLiteral("Edge"), CaptionFont(16), shape, QRectF(), DiscCentre);
        QCOMPARE(text.Shape().angle, kept.angle);
        QCOMPARE(text.Shape().radius, kept.radius);
        QCOMPARE(text.Shape().spacing, kept.spacing);
        for (const auto& p : text.Placements())
            QVERIFY(std::isfinite(p.baselineMiddle.x()) && std::isfinite(p.baselineMiddle.y()));
        const QRectF bounds = text.BoundingRect();
        QVERIFY(std::isfinite(bounds.width()) && std::isfinite(bounds.height()));
        Drawn(text, 1);
    }

    // A caption is one line: breaks and control characters stand as spaces, nothing after
    // them is lost; an empty caption draws and hits nothing.
    void captionsAreOneLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("glyphs");
        QTest::newRow("line feed") << QStringLiteral("Side A\nSide B") << 13;
        QTest::newRow("tab and return") << QStringLiteral("A\tB\rC") << 5;
        QTest::newRow("line separator") << QStringLiteral("A\u2028B") << 3;
        QTest::newRow("control character") << QStringLiteral("A\u0007B") << 3;
        QTest::newRow("empty") << QString() << 0;
    }
    void captionsAreOneLine() {
        QFETCH(QString, text);
        QFETCH(int, glyphs);
        for (const TextShape& shape : {TextShape::Arched(0, 150), TextShape::Turned(45)}) {
            const ShapedText shaped(text, CaptionFont(16), shape, QRectF(100, 100, 50, 20),
                                    DiscCentre);
            QCOMPARE(int(shaped.Placements().size()), glyphs);
            if (glyphs == 0) {
                QVERIFY(!shaped.Contains(DiscCentre - QPointF(0, 150)));
                QVERIFY(shaped.BoundingRect().isEmpty());
                QCOMPARE(Ink(Drawn(shaped, 1), 1).mass, 0.0);
            }
        }
    }
};

QTEST_MAIN(TestShapedText)
#include "tst_shaped_text.moc"
