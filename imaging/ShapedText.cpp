#include "imaging/ShapedText.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QThread>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "imaging/DeviceWindow.h"
#include "imaging/FontFaces.h"

namespace imaging {

struct ShapedText::Layout {
    struct Glyph {
        quint32 index = 0;
        int font = 0;
        // The pen position: x along the line, y from the baseline (down), so that marks keep
        // the offsets shaping gave them.
        QPointF origin;
        double advance = 0;
        int cluster = 0;
        QRectF ink;  // from the pen position
    };
    QString text;
    std::vector<QRawFont> fonts;
    std::vector<Glyph> glyphs;  // in reading order, so that a PDF's text reads in it too
    double left = 0;            // where the first cell starts on the line
    double width = 0;           // from there to where the last cell ends
    double ascent = 0;
    double descent = 0;
    double underline = 0;  // the line's middle, below the baseline
    double strikeOut = 0;  // the line's middle, negative: above the baseline
    double lineWidth = 0;
    bool underlined = false;
    bool struckOut = false;
};

namespace {

using Layout = ShapedText::Layout;
using GlyphPlacement = ShapedText::GlyphPlacement;

constexpr double Pi = std::numbers::pi;
// Qt's raster engine keeps glyphs up to this many device pixels in its cache (turned ones
// too); larger ones it fills as outlines, glyph by glyph.
constexpr double CachedGlyphPixels = 64;
constexpr double MinRadius = 1;
constexpr double MaxRadius = 100000;
constexpr double MaxSpacing = 10000;
constexpr double TightestSpacingPerEm = -0.25;
// A turn this close to a whole number of turns is no turn: a drag that comes back to 0
// must draw the caption as straight text again, not as turned glyphs a hair off it.
constexpr double WholeTurnDegrees = 1e-9;
// Characters a turned or arched caption shows at most. Each glyph's character is found by a
// search along the whole line, so a layout costs the square of the caption's length; the
// largest ring on a label holds a couple of thousand letters of the smallest font.
constexpr qsizetype MaxShapedCharacters = 2048;
// Prefix layouts kept while fitting long captions; a caption of thousands of characters
// must not keep thousands of them.
constexpr size_t MaxPrefixes = 64;

double Finite(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

// A caption is one line: breaks, tabs and other control characters would end the line or
// draw as boxes, so they stand as spaces.
QString OneLine(QString text) {
    for (QChar& c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            c = QChar::Space;
    }
    return text;
}

std::shared_ptr<const Layout> LayOut(const QString& text, const QFont& layoutFont, double spacing) {
    auto laid = std::make_shared<Layout>();
    laid->text = text;
    laid->underlined = layoutFont.underline();
    laid->struckOut = layoutFont.strikeOut();
    QFont font = layoutFont;
    font.setHintingPreference(QFont::PreferNoHinting);
    // The lines follow the glyphs here; glyph runs would draw their own, straight, per glyph.
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setOverline(false);
    if (spacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    const QFontMetricsF metrics(font);
    laid->lineWidth = metrics.lineWidth();
    laid->underline = metrics.underlinePos() + laid->lineWidth / 2;
    laid->strikeOut = -metrics.strikeOutPos();
    laid->ascent = metrics.ascent();
    laid->descent = metrics.descent();
    if (text.isEmpty()) return laid;

    // No paint device: the placement must not depend on where the caption is drawn.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // The visual order of the straight line, which a label draws left to right.
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return laid;
    laid->ascent = line.ascent();
    laid->descent = line.descent();
    const double baseline = line.y() + line.ascent();

    double left = std::numeric_limits<double>::infinity();
    double right = -left;
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        auto known = std::find(laid->fonts.begin(), laid->fonts.end(), raw);
        const int font = int(known - laid->fonts.begin());
        if (known == laid->fonts.end()) laid->fonts.push_back(raw);
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances =
            raw.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            Layout::Glyph glyph;
            glyph.index = indexes[i];
            glyph.font = font;
            glyph.origin = QPointF(positions[i].x(), positions[i].y() - baseline);
            glyph.advance = i < advances.size() ? std::max(0.0, advances[i].x()) : 0.0;
            glyph.cluster =
                line.xToCursor(glyph.origin.x() + glyph.advance / 2, QTextLine::CursorOnCharacter);
            glyph.ink = raw.boundingRect(glyph.index);
            left = std::min(left, glyph.origin.x());
            right = std::max(right, glyph.origin.x() + glyph.advance);
            laid->glyphs.push_back(glyph);
        }
    }
    std::stable_sort(laid->glyphs.begin(), laid->glyphs.end(),
                     [](const Layout::Glyph& a, const Layout::Glyph& b) {
                         return a.cluster != b.cluster ? a.cluster < b.cluster
                                                       : a.origin.x() < b.origin.x();
                     });
    if (!laid->glyphs.empty()) {
        laid->left = left;
        laid->width = right - left;
    }
    return laid;
}

QTransform GlyphTransform(const GlyphPlacement& placed) {
    return QTransform::fromTranslate(placed.baselineMiddle.x(), placed.baselineMiddle.y())
        .rotate(placed.rotation);
}

// The glyph's pen position in its own turned frame, whose origin is its baseline middle.
QPointF PenInCell(const Layout::Glyph& glyph) {
    return {-glyph.advance / 2, glyph.origin.y()};
}

struct Geometry {
    const TextShape& shape;
    TextShape::Side side;
    const QRectF& box;
    QPointF centre;
    double straightAscent;

    QPointF StraightBaselineStart() const { return {box.left(), box.top() + straightAscent}; }
    QTransform Turn() const {
        const QPointF pivot = box.center();
        return QTransform::fromTranslate(pivot.x(), pivot.y())
            .rotate(shape.angle)
            .translate(-pivot.x(), -pivot.y());
    }

    std::vector<GlyphPlacement> Place(const Layout& laid) const {
        std::vector<GlyphPlacement> placed;
        placed.reserve(laid.glyphs.size());
        if (shape.kind == TextShape::Kind::Turned) {
            const QTransform turn = Turn();
            const QPointF up = QTransform().rotate(shape.angle).map(QPointF(0, -1));
            const QPointF start = StraightBaselineStart();
            for (const Layout::Glyph& g : laid.glyphs)
                placed.push_back({turn.map(start + QPointF(g.origin.x() + g.advance / 2, 0)), up,
                                  shape.angle, g.advance, g.cluster, g.font});
            return placed;
        }
        // Top runs clockwise, Bottom counter-clockwise; either way the drawn part's middle
        // sits at the angle, and each glyph's middle at its arc length from there.
        const bool top = side == TextShape::Side::Top;
        const double r = shape.radius;
        const double middle = shape.angle * Pi / 180;
        for (const Layout::Glyph& g : laid.glyphs) {
            const double along = g.origin.x() + g.advance / 2 - laid.left - laid.width / 2;
            const double theta = middle + (top ? along : -along) / r;
            const QPointF outward(std::sin(theta), -std::cos(theta));
            placed.push_back({centre + r * outward, top ? outward : -outward,
                              theta * 180 / Pi + (top ? 0 : 180), g.advance, g.cluster, g.font});
        }
        return placed;
    }

    QPainterPath Lines(const Layout& laid) const {
        QPainterPath path;
        if (laid.glyphs.empty() || laid.width <= 0) return path;
        std::vector<double> offsets;
        if (laid.underlined) offsets.push_back(laid.underline);
        if (laid.struckOut) offsets.push_back(laid.strikeOut);
        if (shape.kind == TextShape::Kind::Turned) {
            const QTransform turn = Turn();
            const QPointF start = StraightBaselineStart();
            for (const double y : offsets) {
                path.moveTo(turn.map(start + QPointF(laid.left, y)));
                path.lineTo(turn.map(start + QPointF(laid.left + laid.width, y)));
            }
            return path;
        }
        const bool top = side == TextShape::Side::Top;
        const double r = shape.radius;
        const double halfDegrees = laid.width / 2 / r * 180 / Pi;
        // Qt's arcs start at 3 o'clock and run counter-clockwise; the shape's angles start at
        // 12 and run clockwise.
        const double start = 90 - (shape.angle - halfDegrees);
        for (const double y : offsets) {
            // Below the baseline is inward for Top (tops outward), outward for Bottom.
            const double rho = top ? r - y : r + y;
            if (rho <= 0) continue;
            const QRectF ring(centre - QPointF(rho, rho), QSizeF(2 * rho, 2 * rho));
            path.arcMoveTo(ring, start);
            path.arcTo(ring, start, -2 * halfDegrees);
        }
        return path;
    }
};

QRectF Bounds(const Layout& laid, const std::vector<GlyphPlacement>& placed,
              const QPainterPath& lines) {
    QRectF all;
    for (size_t i = 0; i < placed.size(); ++i) {
        const Layout::Glyph& g = laid.glyphs[i];
        QRectF local(-g.advance / 2, -laid.ascent, g.advance, laid.ascent + laid.descent);
        if (!g.ink.isEmpty()) local |= g.ink.translated(PenInCell(g));
        all |= GlyphTransform(placed[i]).mapRect(local);
    }
    if (!lines.isEmpty()) {
        const double half = laid.lineWidth / 2;
        all |= lines.boundingRect().adjusted(-half, -half, half, half);
    }
    return all.isNull() ? QRectF() : all.adjusted(-1, -1, 1, 1);
}

// FreeType's fixed-point product of a 26.6 coordinate and a 16.16 factor, rounded.
qint64 MulFix(qint64 a, qint64 b) {
    const qint64 sign = (a < 0) != (b < 0) ? -1 : 1;
    return sign * ((std::abs(a) * std::abs(b) + 0x8000) >> 16);
}

// Where FreeType's image of a glyph lies, relative to the pen position, in device pixels,
// and how far (in 1/64 pixel) each edge of the outline's box is from the pixel it was rounded
// out to. FreeType turns the outline's points (26.6 fixed point) by the matrix Qt hands it
// (16.16, cut toward zero) and covers the box around all of them, control points included.
// Qt's path gives TrueType's quadratic curves as cubic ones, whose control points lie inside
// the quadratic one's; that one is found again from them.
struct ImagePlace {
    QRect rect;
    QMargins slack;  // left, top, right, bottom
};

std::optional<ImagePlace> FreeTypeImagePlace(const QPainterPath& outline, const QTransform& turn,
                                             bool quadratic) {
    const qint64 xx = qint64(turn.m11() * 65536);
    const qint64 xy = qint64(-turn.m21() * 65536);
    const qint64 yx = qint64(-turn.m12() * 65536);
    const qint64 yy = qint64(turn.m22() * 65536);
    qint64 xMin = std::numeric_limits<qint64>::max();
    qint64 yMin = xMin;
    qint64 xMax = std::numeric_limits<qint64>::min();
    qint64 yMax = xMax;
    auto take = [&](QPointF p) {
        // FreeType's y runs up.
        const qint64 x = std::llround(p.x() * 64);
        const qint64 y = std::llround(-p.y() * 64);
        const qint64 tx = MulFix(x, xx) + MulFix(y, xy);
        const qint64 ty = MulFix(x, yx) + MulFix(y, yy);
        xMin = std::min(xMin, tx);
        xMax = std::max(xMax, tx);
        yMin = std::min(yMin, ty);
        yMax = std::max(yMax, ty);
    };
    QPointF last;
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        if (e.type == QPainterPath::CurveToElement && quadratic) {
            take((3 * QPointF(e) - last) / 2);
        } else if (e.type == QPainterPath::CurveToDataElement && quadratic) {
            // The curve's second control point, or its end: only the end is FreeType's.
            const bool end = i + 1 >= outline.elementCount() ||
                             outline.elementAt(i + 1).type != QPainterPath::CurveToDataElement;
            if (end) take(e);
        } else {
            take(e);
        }
        last = e;
    }
    if (xMin > xMax) return std::nullopt;
    auto floor64 = [](qint64 v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); };
    auto ceil64 = [](qint64 v) { return v >= 0 ? (v + 63) / 64 : -(-v / 64); };
    const qint64 left = floor64(xMin);
    const qint64 right = ceil64(xMax);
    const qint64 top = ceil64(yMax);
    const qint64 bottom = floor64(yMin);
    ImagePlace place;
    place.rect = QRect(int(left), int(-top), int(right - left), int(top - bottom));
    place.slack = QMargins(int(xMin - left * 64), int(top * 64 - yMax), int(right * 64 - xMax),
                           int(yMin - bottom * 64));
    return place;
}

// Where an image one pixel larger or smaller than foreseen starts along one axis: the
// outline's points in FreeType differ from Qt's by a rounding, so the edge nearer a whole
// pixel is the one that went the other way. Nothing where the two are as near.
std::optional<int> ImageStart(int start, int size, int actual, int lowSlack, int highSlack) {
    if (actual == size) return start;
    if (lowSlack == highSlack || std::abs(actual - size) != 1) return std::nullopt;
    if (actual < size) return 64 - highSlack < 64 - lowSlack ? start : start + 1;
    return highSlack < lowSlack ? start : start - 1;
}

// The uniform scale of a turn-and-scale transform, or 0 for anything else (mirrored,
// sheared, stretched).
double ConformalScale(const QTransform& t) {
    const double det = t.m11() * t.m22() - t.m12() * t.m21();
    if (!(det > 0) || t.type() > QTransform::TxRotate) return 0;
    const double scale = std::sqrt(det);
    const double tolerance = 1e-9 * scale;
    if (std::abs(t.m11() - t.m22()) > tolerance || std::abs(t.m12() + t.m21()) > tolerance)
        return 0;
    return scale;
}

// Glyphs past Qt's cache size on a raster image, as FreeType's turned glyph images: Qt
// would fill each one's outline through its path rasteriser, several times slower. Each
// glyph's pen position lands on a whole device pixel (at 600 dpi within 1/1200 inch of its
// place, along each axis).
class GlyphImages {
public:
    GlyphImages(const QPainter& painter, const Layout& laid, const QColor& colour,
                ShapedText::GlyphRoute route)
        : laid_(laid) {
        const QPaintEngine* engine = painter.paintEngine();
        // Images are laid in device pixels under a bare world transform, which a view
        // transform would move.
        if (route != ShapedText::GlyphRoute::Fastest || !engine ||
            engine->type() != QPaintEngine::Raster || !painter.device() ||
            painter.device()->devicePixelRatio() != 1 || painter.viewTransformEnabled())
            return;
        toDevice_ = painter.combinedTransform();
        scale_ = ConformalScale(toDevice_);
        if (scale_ <= 0) return;
        for (size_t font = 0; font < laid.fonts.size(); ++font) {
            sized_.push_back(Sized(font));
            quadratic_.push_back(KindOfFace(laid.fonts[font]).quadratic);
        }
        window_ = DeviceWindow(painter, toDevice_);
        const QRgb solid = qPremultiply(colour.rgba());
        for (int a = 0; a < 256; ++a)
            shades_[size_t(a)] = qRgba(qRed(solid) * a / 255, qGreen(solid) * a / 255,
                                       qBlue(solid) * a / 255, qAlpha(solid) * a / 255);
    }

    bool Takes(const Layout::Glyph& glyph) const {
        return size_t(glyph.font) < sized_.size() && sized_[size_t(glyph.font)].isValid();
    }

    // Draws the glyph; false, having drawn nothing, where its image's place cannot be known.
    bool Draw(QPainter& painter, const Layout::Glyph& glyph, const GlyphPlacement& placed) {
        const QTransform toDevice = GlyphTransform(placed) * toDevice_;
        const QPointF pen = toDevice.map(PenInCell(glyph));
        const QTransform turn(toDevice.m11() / scale_, toDevice.m12() / scale_,
                              toDevice.m21() / scale_, toDevice.m22() / scale_, 0, 0);
        const QRawFont& font = sized_[size_t(glyph.font)];
        const std::optional<ImagePlace> place = FreeTypeImagePlace(
            font.pathForGlyph(glyph.index), turn, quadratic_[size_t(glyph.font)]);
        if (!place) return true;
        const QPoint pixel(int(std::lround(pen.x())), int(std::lround(pen.y())));
        if (!place->rect.translated(pixel).adjusted(-1, -1, 1, 1).intersects(window_)) return true;
        QImage coverage = font.alphaMapForGlyph(glyph.index, QRawFont::PixelAntialiasing, turn);
        if (coverage.isNull()) return true;
        const QImage::Format format = coverage.format();
        if (format != QImage::Format_Alpha8 && format != QImage::Format_Grayscale8 &&
            format != QImage::Format_Indexed8)
            return false;
        const QRect& r = place->rect;
        const QMargins& slack = place->slack;
        const std::optional<int> x =
            ImageStart(r.x(), r.width(), coverage.width(), slack.left(), slack.right());
        const std::optional<int> y =
            ImageStart(r.y(), r.height(), coverage.height(), slack.top(), slack.bottom());
        if (!x || !y) return false;
        // Premultiplied pixels of the pen's colour: Qt blends those straight onto the image,
        // where coverage alone would be converted, and in parallel, for each glyph.
        const int width = coverage.width();
        scratch_.resize(size_t(width) * size_t(coverage.height()));
        for (int line = 0; line < coverage.height(); ++line) {
            const uchar* from = coverage.constScanLine(line);
            QRgb* to = scratch_.data() + size_t(line) * size_t(width);
            for (int i = 0; i < width; ++i) to[i] = shades_[from[i]];
        }
        const QImage shaded(reinterpret_cast<const uchar*>(scratch_.data()), width,
                            coverage.height(), width * 4, QImage::Format_ARGB32_Premultiplied);
        painter.setWorldTransform(QTransform());
        painter.drawImage(pixel + QPoint(*x, *y), shaded);
        return true;
    }

private:
    // The font at the device's size, or none where its glyph images would not be the glyphs
    // Qt draws: colour fonts, and fonts Qt emboldens itself below 64 pixels.
    QRawFont Sized(size_t font) const {
        const QRawFont& raw = laid_.fonts[font];
        if (raw.pixelSize() * scale_ <= CachedGlyphPixels || !KindOfFace(raw).greyOutlines)
            return QRawFont();
        // A font of its own, at the device's size: FreeType then renders from the outline at
        // full precision, and no other painter shares its glyph caches.
        QRawFont sized = raw;
        sized.setPixelSize(raw.pixelSize() * scale_);
        for (const Layout::Glyph& glyph : laid_.glyphs) {
            if (size_t(glyph.font) != font) continue;
            const QRectF laidOut = raw.pathForGlyph(glyph.index).boundingRect();
            if (laidOut.isEmpty()) continue;
            const QRectF scaled(laidOut.topLeft() * scale_, laidOut.size() * scale_);
            const QRectF own = sized.pathForGlyph(glyph.index).boundingRect();
            const bool same = std::abs(own.left() - scaled.left()) < 1 &&
                              std::abs(own.right() - scaled.right()) < 1 &&
                              std::abs(own.top() - scaled.top()) < 1 &&
                              std::abs(own.bottom() - scaled.bottom()) < 1;
            return same ? sized : QRawFont();
        }
        return sized;
    }

    const Layout& laid_;
    QTransform toDevice_;
    double scale_ = 0;
    std::vector<QRawFont> sized_;
    std::vector<bool> quadratic_;
    QRect window_;
    std::array<QRgb, 256> shades_{};
    std::vector<QRgb> scratch_;
};

void DrawGlyphs(QPainter& painter, const QColor& colour, const Layout& laid,
                const std::vector<GlyphPlacement>& placed, const QPainterPath& lines,
                ShapedText::GlyphRoute route) {
    const QTransform world = painter.worldTransform();
    if (!lines.isEmpty())
        painter.strokePath(lines, QPen(colour, laid.lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.setPen(colour);
    GlyphImages images(painter, laid, colour, route);
    for (size_t i = 0; i < placed.size(); ++i) {
        const Layout::Glyph& g = laid.glyphs[i];
        if (images.Takes(g) && images.Draw(painter, g, placed[i])) continue;
        QGlyphRun run;
        run.setRawFont(laid.fonts[size_t(g.font)]);
        run.setGlyphIndexes({g.index});
        run.setPositions({PenInCell(g)});
        painter.setWorldTransform(GlyphTransform(placed[i]) * world);
        painter.drawGlyphRun(QPointF(), run);
    }
    painter.setWorldTransform(world);
}

}  // namespace

ShapedText::ShapedText(const QString& text, const QFont& layoutFont, const TextShape& shape,
                       const QRectF& straightBox, QPointF centre)
    : text_(text), oneLine_(OneLine(text)), font_(layoutFont) {
    if (oneLine_.size() > MaxShapedCharacters) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, oneLine_);
        finder.setPosition(MaxShapedCharacters);
        if (!finder.isAtBoundary()) finder.toPreviousBoundary();
        oneLine_.truncate(std::max<qsizetype>(0, finder.position()));
        cut_ = true;
    }
    straightAscent_ = QFontMetricsF(font_).ascent();
    SetPlace(straightBox, centre);
    shape_.kind = TextShape::Kind::Straight;
    SetShape(shape);
}

double ShapedText::Spacing() const {
    return shape_.kind == TextShape::Kind::Arched ? shape_.spacing : 0;
}

void ShapedText::SetShape(const TextShape& requested) {
    TextShape shape = requested;
    shape.angle = Degrees0To360(shape.angle);
    shape.radius = std::clamp(Finite(shape.radius, MinRadius), MinRadius, MaxRadius);
    const double em = font_.pixelSize() > 0 ? font_.pixelSize() : QFontMetricsF(font_).height();
    shape.spacing = std::clamp(Finite(shape.spacing, 0), TightestSpacingPerEm * em, MaxSpacing);
    if (shape == shape_ && (drawn_ || IsStraight())) return;
    shape_ = shape;
    Relayout();
}

void ShapedText::SetPlace(const QRectF& straightBox, QPointF centre) {
    const bool finiteBox = std::isfinite(straightBox.x()) && std::isfinite(straightBox.y()) &&
                           std::isfinite(straightBox.width()) &&
                           std::isfinite(straightBox.height());
    straightBox_ = finiteBox ? straightBox : QRectF();
    centre_ = std::isfinite(centre.x()) && std::isfinite(centre.y()) ? centre : QPointF();
    Replace();
}

bool ShapedText::IsStraight() const {
    if (shape_.kind == TextShape::Kind::Straight) return true;
    return shape_.kind == TextShape::Kind::Turned &&
           (shape_.angle < WholeTurnDegrees || shape_.angle > 360 - WholeTurnDegrees);
}

TextShape::Side ShapedText::ResolvedSide() const {
    if (shape_.kind != TextShape::Kind::Arched) return TextShape::Side::Top;
    if (shape_.side != TextShape::Side::Auto) return shape_.side;
    return shape_.angle <= 90 || shape_.angle > 270 ? TextShape::Side::Top
                                                    : TextShape::Side::Bottom;
}

void ShapedText::Relayout() {
    truncated_ = false;
    if (IsStraight()) {
        Replace();
        return;
    }
    const double spacing = Spacing();
    if (!whole_ || spacing != laidSpacing_ || layoutThread_ != QThread::currentThread()) {
        whole_ = LayOut(oneLine_, font_, spacing);
        laidSpacing_ = spacing;
        layoutThread_ = QThread::currentThread();
        prefixes_.clear();
    }
    drawn_ = whole_;
    truncated_ = cut_;
    const double room = 2 * Pi * shape_.radius;
    if (shape_.kind == TextShape::Kind::Arched && whole_->width > room) Fit(room);
    Replace();
}

// The longest start of the caption, in whole graphemes, that fits the circle. Each candidate
// is laid out on its own: shaping and kerning across the cut change with it.
void ShapedText::Fit(double room) {
    truncated_ = true;
    std::vector<int> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, oneLine_);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        ends.push_back(int(at));
    size_t fits = 0;  // graphemes known to fit
    size_t fails = ends.size();
    while (fails - fits > 1) {
        const size_t middle = (fits + fails) / 2;
        if (PrefixLayout(ends[middle - 1])->width <= room)
            fits = middle;
        else
            fails = middle;
    }
    drawn_ = PrefixLayout(fits > 0 ? ends[fits - 1] : 0);
}

std::shared_ptr<const ShapedText::Layout> ShapedText::PrefixLayout(int length) {
    const auto found = prefixes_.find(length);
    if (found != prefixes_.end()) return found->second;
    if (prefixes_.size() >= MaxPrefixes) prefixes_.clear();
    // Spaces at the cut would only push the visible letters off the caption's angle.
    QString prefix = oneLine_.left(length);
    while (!prefix.isEmpty() && prefix.back().isSpace()) prefix.chop(1);
    return prefixes_[length] = LayOut(prefix, font_, laidSpacing_);
}

void ShapedText::Replace() {
    placements_.clear();
    lines_ = QPainterPath();
    if (IsStraight() || !drawn_) {
        bounds_ = straightBox_;
        return;
    }
    const Geometry geometry{shape_, ResolvedSide(), straightBox_, centre_, straightAscent_};
    placements_ = geometry.Place(*drawn_);
    lines_ = geometry.Lines(*drawn_);
    bounds_ = Bounds(*drawn_, placements_, lines_);
}

void ShapedText::Draw(QPainter& painter, const QColor& colour, GlyphRoute route) const {
    if (IsStraight()) {
        // As a straight label draws its caption, to the pixel.
        if (text_.isEmpty()) return;
        painter.save();
        painter.setFont(font_);
        painter.setPen(colour);
        painter.drawText(straightBox_.topLeft() + QPointF(0, straightAscent_), text_);
        painter.restore();
        return;
    }
    if (!drawn_ || drawn_->glyphs.empty()) return;
    painter.save();
    if (QThread::currentThread() == layoutThread_) {
        DrawGlyphs(painter, colour, *drawn_, placements_, lines_, route);
    } else {
        // Bands of a large image are drawn on several threads at once, and a font engine's
        // glyph caches are not to be shared between threads: this thread lays the same text
        // out with its own fonts, which places it the same way.
        const std::shared_ptr<const Layout> own = LayOut(drawn_->text, font_, laidSpacing_);
        const Geometry geometry{shape_, ResolvedSide(), straightBox_, centre_, straightAscent_};
        DrawGlyphs(painter, colour, *own, geometry.Place(*own), geometry.Lines(*own), route);
    }
    painter.restore();
}

QRectF ShapedText::BoundingRect() const {
    return bounds_;
}

bool ShapedText::Contains(QPointF surfacePixel) const {
    if (IsStraight()) return straightBox_.contains(surfacePixel);
    if (!drawn_ || !bounds_.contains(surfacePixel)) return false;
    for (const GlyphPlacement& placed : placements_) {
        if (placed.advance <= 0) continue;
        const QPointF v = surfacePixel - placed.baselineMiddle;
        const double along = -v.x() * placed.up.y() + v.y() * placed.up.x();
        const double above = v.x() * placed.up.x() + v.y() * placed.up.y();
        if (std::abs(along) <= placed.advance / 2 && above <= drawn_->ascent &&
            -above <= drawn_->descent)
            return true;
    }
    return false;
}

QString ShapedText::FontFamily(int font) const {
    if (!drawn_ || font < 0 || size_t(font) >= drawn_->fonts.size()) return QString();
    return drawn_->fonts[size_t(font)].familyName();
}

double Degrees0To360(double degrees) {
    double a = std::fmod(Finite(degrees, 0), 360.0);
    if (a < 0) a += 360;
    if (a >= 360) a -= 360;
    return a == 0 ? 0.0 : a;
}

}  // namespace imaging
