#include "surface/LabelGeometry.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "surface/SurfaceGeometry.h"

namespace surface {

namespace {

double Sq(double v) {
    return v * v;
}

// A pixel is black only when wholly inside the outer circle and wholly outside the hole, so
// a black pixel never shows anything of the area the label does not cover.
bool IsBlack(const TemplateGeometry& d, int x, int y) {
    const double farX =
        std::max(std::abs(x - d.outerCentre.x()), std::abs(x + 1 - d.outerCentre.x()));
    const double farY =
        std::max(std::abs(y - d.outerCentre.y()), std::abs(y + 1 - d.outerCentre.y()));
    if (Sq(farX) + Sq(farY) > d.outerR2) return false;
    const double nearX = std::max({0.0, x - d.holeCentre.x(), d.holeCentre.x() - (x + 1)});
    const double nearY = std::max({0.0, y - d.holeCentre.y(), d.holeCentre.y() - (y + 1)});
    return Sq(nearX) + Sq(nearY) >= d.holeR2;
}

// Whether any area of the pixel lies in the ring. The ring is far wider than a pixel, so a
// pixel can meet at most one of the two circles and the two tests can be made separately.
bool TouchesRing(const TemplateGeometry& d, int x, int y) {
    const double nearX = std::max({0.0, x - d.outerCentre.x(), d.outerCentre.x() - (x + 1)});
    const double nearY = std::max({0.0, y - d.outerCentre.y(), d.outerCentre.y() - (y + 1)});
    if (Sq(nearX) + Sq(nearY) >= d.outerR2) return false;
    const double farX =
        std::max(std::abs(x - d.holeCentre.x()), std::abs(x + 1 - d.holeCentre.x()));
    const double farY =
        std::max(std::abs(y - d.holeCentre.y()), std::abs(y + 1 - d.holeCentre.y()));
    return Sq(farX) + Sq(farY) > d.holeR2;
}

// Share of the pixel covered by the ring, estimated on a 16 x 16 grid.
double Coverage(const TemplateGeometry& d, int x, int y) {
    constexpr int Grid = 16;
    int inside = 0;
    for (int j = 0; j < Grid; ++j) {
        const double py = y + (j + 0.5) / Grid;
        for (int i = 0; i < Grid; ++i) {
            const double px = x + (i + 0.5) / Grid;
            const bool inOuter =
                Sq(px - d.outerCentre.x()) + Sq(py - d.outerCentre.y()) <= d.outerR2;
            const bool inHole = Sq(px - d.holeCentre.x()) + Sq(py - d.holeCentre.y()) < d.holeR2;
            if (inOuter && !inHole) ++inside;
        }
    }
    return double(inside) / (Grid * Grid);
}

QImage DiscImage(const TemplateGeometry& d) {
    QImage img(TemplateSize, TemplateSize, QImage::Format_RGB32);
    for (int y = 0; y < TemplateSize; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < TemplateSize; ++x) {
            int v = d.background;
            if (IsBlack(d, x, y)) {
                v = 0;
            } else if (TouchesRing(d, x, y)) {
                // A sliver too thin for the sampling grid still gets a shade, so the black
                // area is fringed by rim greys all round. The masks cut out exactly the
                // pure-black pixels, so a rim pixel must never come out as 0 however much
                // of it is covered.
                const double c = std::max(Coverage(d, x, y), 1.0 / 256);
                v = std::clamp(int(std::lround(d.background * (1.0 - c))), 1, 254);
            }
            line[x] = qRgb(v, v, v);
        }
    }
    return img;
}

QImage CaseImage(const TemplateGeometry& c) {
    QImage img(TemplateSize, TemplateSize, QImage::Format_RGB32);
    img.fill(QColor(c.background, c.background, c.background));
    const QRect frame = c.square.adjusted(-1, -1, 1, 1);
    if (c.frameGrey >= 0) {
        const QRgb grey = qRgb(c.frameGrey, c.frameGrey, c.frameGrey);
        for (int y = frame.top(); y <= frame.bottom(); ++y)
            for (int x = frame.left(); x <= frame.right(); ++x) img.setPixel(x, y, grey);
    }
    for (int y = c.square.top(); y <= c.square.bottom(); ++y)
        for (int x = c.square.left(); x <= c.square.right(); ++x) img.setPixel(x, y, qRgb(0, 0, 0));
    return img;
}

// Length of a span [a0, a1] that lies within [b0, b1].
double Overlap(double a0, double a1, double b0, double b1) {
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

// A piece's template: black where a pixel lies wholly on the piece, the frame's grey (if any)
// in the one-pixel band around it, the background beyond, and the shares of each where a
// pixel straddles an edge. A pixel that is partly off the piece is never black, so the cut-out
// mask never shows anything beyond the piece.
QImage PieceImage(const LabelFormatRecord& f, const TemplateGeometry& t) {
    const QSize size = f.SurfaceSize();
    const QRectF piece = f.PieceRect();
    const QRectF frame = piece.adjusted(-1, -1, 1, 1);
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const double inY = Overlap(y, y + 1, piece.top(), piece.bottom());
        const double frameY = Overlap(y, y + 1, frame.top(), frame.bottom());
        for (int x = 0; x < size.width(); ++x) {
            const double inside = Overlap(x, x + 1, piece.left(), piece.right()) * inY;
            const double framed =
                t.frameGrey >= 0 ? Overlap(x, x + 1, frame.left(), frame.right()) * frameY - inside
                                 : 0;
            int v = 0;
            if (inside < 1) {
                const double grey =
                    t.background * (1 - inside - framed) + std::max(t.frameGrey, 0) * framed;
                v = int(std::lround(grey));
                if (inside > 0) v = std::clamp(v, 1, 254);
            }
            line[x] = qRgb(v, v, v);
        }
    }
    return img;
}

// QPainterPath::addEllipse approximates a circle by four curves, which strays from it by
// 0.06 pixel on the Standard ring: a third of a device pixel at 600 dpi. Sixteen curves stay
// within a millionth of a pixel.
void AddCircle(QPainterPath& path, QPointF centre, double radius) {
    constexpr int Curves = 16;
    constexpr double Step = 2 * std::numbers::pi / Curves;
    const double handle = 4.0 / 3.0 * std::tan(Step / 4) * radius;
    auto point = [&](double a) { return centre + QPointF(std::cos(a), std::sin(a)) * radius; };
    auto tangent = [](double a) { return QPointF(-std::sin(a), std::cos(a)); };
    path.moveTo(point(0));
    for (int i = 0; i < Curves; ++i) {
        const double a0 = i * Step;
        const double a1 = (i + 1) * Step;
        path.cubicTo(point(a0) + tangent(a0) * handle, point(a1) - tangent(a1) * handle, point(a1));
    }
    path.closeSubpath();
}

// Qt's rasteriser flattens curves into chords that cut well inside them: filled at 1:1 the
// rim pixels come out up to 29 levels lighter than their exact coverage. Painting pixels,
// the circle is given as a polygon whose chords stray by no more than 1/64 device pixel,
// which brings the rim within 6 levels.
void AddPolygonCircle(QPainterPath& path, QPointF centre, double radius, double deviceScale) {
    constexpr double Sagitta = 1.0 / 64;
    const double deviceRadius = radius * deviceScale;
    constexpr int Fewest = 16;
    constexpr int Most = 1 << 16;  // a chord of a few pixels even for a ring a mile across
    const int corners =
        deviceRadius <= Sagitta
            ? Fewest
            : int(std::clamp(std::ceil(std::numbers::pi / std::acos(1 - Sagitta / deviceRadius)),
                             double(Fewest), double(Most)));
    // The corners lie a little outside the circle so that the chords cut it evenly, not
    // all inside it: on average over each chord, the polygon's radius is the circle's.
    const double half = std::numbers::pi / corners;
    const double r = radius / (1 - half * half / 6);
    path.moveTo(centre + QPointF(r, 0));
    for (int i = 1; i < corners; ++i) {
        const double a = 2 * half * i;
        path.lineTo(centre + QPointF(std::cos(a), std::sin(a)) * r);
    }
    path.closeSubpath();
}

// Adds circles to paths as the painter's device wants them: curves for vector devices,
// polygons fine enough for the device's pixels.
class CircleAdder {
public:
    explicit CircleAdder(const QPainter& painter) {
        const QPaintEngine* engine = painter.paintEngine();
        pixels_ = engine && engine->type() == QPaintEngine::Raster;
        deviceScale_ = std::sqrt(std::abs(painter.deviceTransform().determinant()));
    }
    void operator()(QPainterPath& path, QPointF centre, double radius) const {
        if (pixels_)
            AddPolygonCircle(path, centre, radius, deviceScale_);
        else
            AddCircle(path, centre, radius);
    }

private:
    bool pixels_ = false;
    double deviceScale_ = 1;
};

QColor Grey(int level) {
    return QColor(level, level, level);
}

// The label of a case format: the insert's square, or the piece.
QRectF SquareOf(const LabelFormatRecord& f, const TemplateGeometry& t) {
    return f.IsPiece() ? f.PieceRect() : QRectF(t.square);
}

}  // namespace

QPainterPath LabelArea(LabelFormat format, Template which) {
    const LabelFormatRecord& f = FormatOf(format);
    const TemplateGeometry& t = f.Of(which);
    QPainterPath path;
    if (f.isDisc) {
        path.setFillRule(Qt::OddEvenFill);
        AddCircle(path, t.outerCentre, std::sqrt(t.outerR2));
        AddCircle(path, t.holeCentre, std::sqrt(t.holeR2));
    } else {
        path.addRect(SquareOf(f, t));
    }
    return path;
}

QRectF LabelBounds(LabelFormat format, Template which) {
    const LabelFormatRecord& f = FormatOf(format);
    const TemplateGeometry& t = f.Of(which);
    if (!f.isDisc) return SquareOf(f, t);
    const double r = std::sqrt(t.outerR2);
    return QRectF(t.outerCentre.x() - r, t.outerCentre.y() - r, 2 * r, 2 * r);
}

QPointF LabelCentre(LabelFormat format, Template which) {
    return LabelBounds(format, which).center();
}

QSizeF LabelSizeMm(LabelFormat format) {
    return LabelBounds(format).size() * basics::MillimetresPerPixel;
}

void PaintOutside(QPainter& painter, LabelFormat format) {
    const LabelFormatRecord& f = FormatOf(format);
    const TemplateGeometry& t = f.print;

    // Two layers, each a single path: the edge colour over everything the label does not
    // show, then white over everything outside the label and its edge. The white thus
    // meets a solid edge colour, never the design, and where two antialiased edges meet
    // in one device pixel no design colour leaks through the seam.
    const QRectF surfaceRect(f.SurfaceRect());
    QPainterPath edgeLayer;
    edgeLayer.setFillRule(Qt::OddEvenFill);
    edgeLayer.addRect(surfaceRect);
    QPainterPath whiteLayer;
    whiteLayer.setFillRule(Qt::OddEvenFill);
    whiteLayer.addRect(surfaceRect);
    QColor edgeColour;

    if (f.isDisc) {
        const double outer = std::sqrt(t.outerR2);
        const double hole = std::sqrt(t.holeR2);
        const CircleAdder circle(painter);
        circle(edgeLayer, t.outerCentre, outer - DiscEdgeDepth);
        circle(edgeLayer, t.holeCentre, hole + DiscEdgeDepth);
        circle(whiteLayer, t.outerCentre, outer);
        circle(whiteLayer, t.holeCentre, hole);
        edgeColour = Qt::black;
    } else {
        const QRectF square = SquareOf(f, t);
        edgeLayer.addRect(square);
        whiteLayer.addRect(square.adjusted(-1, -1, 1, 1));
        edgeColour = Grey(t.frameGrey);
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.fillPath(edgeLayer, edgeColour);
    painter.fillPath(whiteLayer, QColor(Qt::white));
    painter.restore();
}

void PaintTemplate(QPainter& painter, LabelFormat format, Template which) {
    const LabelFormatRecord& f = FormatOf(format);
    const TemplateGeometry& t = f.Of(which);
    // The label black over the template's greys. Antialiased, each device pixel along an
    // edge takes the share of black that its area has: the very rule the picture's rim
    // pixels follow, only on finer pixels.
    QPainterPath label;
    if (f.isDisc) {
        label.setFillRule(Qt::OddEvenFill);
        const CircleAdder circle(painter);
        circle(label, t.outerCentre, std::sqrt(t.outerR2));
        circle(label, t.holeCentre, std::sqrt(t.holeR2));
    } else {
        label.addRect(SquareOf(f, t));
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRectF(f.SurfaceRect()), Grey(t.background));
    if (!f.isDisc && t.frameGrey >= 0)
        painter.fillRect(SquareOf(f, t).adjusted(-1, -1, 1, 1), Grey(t.frameGrey));
    painter.fillPath(label, Qt::black);
    painter.restore();
}

QImage TemplateImage(LabelFormat format, Template which) {
    const LabelFormatRecord& f = FormatOf(format);
    if (f.IsPiece()) return PieceImage(f, f.Of(which));
    return f.isDisc ? DiscImage(f.Of(which)) : CaseImage(f.Of(which));
}

QImage EdgeOverlayImage(LabelFormat format) {
    QImage img = TemplateImage(format, Template::Print).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = (line[x] & 0xffffff) == 0 ? qRgba(0, 0, 0, 0) : (line[x] | 0xff000000u);
    }
    return img;
}

}  // namespace surface

namespace surface {

std::vector<double> FoldLines(LabelFormat format) {
    const LabelFormatRecord& f = FormatOf(format);
    std::vector<double> lines;
    const QRectF piece = f.PieceRect();
    for (int i = 0; i < f.piece.foldCount; ++i)
        lines.push_back(piece.left() + f.piece.foldsMm[size_t(i)] / basics::MillimetresPerPixel);
    return lines;
}

std::vector<QRectF> Spines(LabelFormat format) {
    const LabelFormatRecord& f = FormatOf(format);
    std::vector<QRectF> spines;
    const QRectF piece = f.PieceRect();
    for (int i = 0; i < f.piece.spineCount; ++i) {
        const Band& b = f.piece.spines[size_t(i)];
        spines.emplace_back(piece.left() + b.fromMm / basics::MillimetresPerPixel, piece.top(),
                            (b.toMm - b.fromMm) / basics::MillimetresPerPixel, piece.height());
    }
    return spines;
}

void PaintGuides(QPainter& painter, LabelFormat format) {
    const LabelFormatRecord& f = FormatOf(format);
    if (!f.IsPiece()) return;
    const QRectF piece = f.PieceRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Thin on any screen (cosmetic), dashed so that it reads as a guide and not as a line of
    // the design; dark and light dashes show on any background.
    QPen dark(QColor(64, 64, 64), 0, Qt::CustomDashLine);
    dark.setCosmetic(true);
    dark.setDashPattern({4, 4});
    QPen light = dark;
    light.setColor(QColor(224, 224, 224));
    light.setDashOffset(4);
    auto line = [&](double x, const QPen& pen) {
        painter.setPen(pen);
        painter.drawLine(QLineF(x, piece.top(), x, piece.bottom()));
    };
    for (double x : FoldLines(format)) {
        line(x, dark);
        line(x, light);
    }
    // A spine's middle, where a caption set along it is centred: dotted.
    dark.setDashPattern({1, 3});
    light.setDashPattern({1, 3});
    light.setDashOffset(2);
    for (const QRectF& spine : Spines(format)) {
        line(spine.center().x(), dark);
        line(spine.center().x(), light);
    }
    painter.restore();
}

}  // namespace surface
