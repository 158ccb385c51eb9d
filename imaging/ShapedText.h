#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class QPainter;
class QThread;

namespace imaging {

// How a caption lies on the label: straight as typed, turned about the middle of its
// straight box, or arched along a circle (the disc's rings).
struct TextShape {
    enum class Kind { Straight, Turned, Arched };
    // Top reads clockwise with the letters' tops outward; Bottom reads counter-clockwise
    // with their tops toward the centre, so that a caption at 6 o'clock stands upright.
    // Auto is Top from just past 9 o'clock over the top to 3 o'clock itself and Bottom from
    // just past 3 o'clock under the bottom to 9 o'clock itself: at both 3 and 9 o'clock the
    // caption then reads downward, as a title on a book's spine does.
    enum class Side { Top, Bottom, Auto };
    Kind kind = Kind::Straight;
    double angle = 0;   // degrees clockwise: the turn, or where an arch's middle sits
                        // (from 12 o'clock)
    double radius = 0;  // arched: the baseline's radius, surface pixels
    Side side = Side::Auto;
    double spacing = 0;  // arched: extra space between letters, surface pixels
    bool operator==(const TextShape&) const = default;

    static TextShape Turned(double angle) { return {Kind::Turned, angle}; }
    static TextShape Arched(double angle, double radius, Side side = Side::Auto,
                            double spacing = 0) {
        return {Kind::Arched, angle, radius, side, spacing};
    }
};

// An angle in degrees brought to 0 up to but not including 360; one that is not finite counts
// as 0, and so does -0, so that a written angle never reads "-0".
double Degrees0To360(double degrees);

// A caption laid out once for its font and letter spacing, and placed for its shape: a new
// angle, radius or side only moves the glyphs, so dragging an arched caption stays cheap.
//
// Everything is in surface pixels (1/96 inch) and drawn through the painter's transform, so
// the screen, a 600-dpi image drawn in bands and a PDF all show the same placement. The
// layout ignores hinting and uses the fonts' design advances: the glyphs are drawn turned,
// where hinting cannot apply, and whole-pixel advances at 96 dpi would space the letters of
// a 600-dpi print for a screen they never appear on.
class ShapedText {
public:
    ShapedText(const QString& text, const QFont& layoutFont, const TextShape& shape,
               const QRectF& straightBox, QPointF centre);

    // Values out of range are brought in: the angle to 0..360, the radius to at least one
    // pixel, the spacing to no tighter than a quarter of the font's size (beyond that the
    // narrow letters of ordinary fonts step backwards); a value that is not a number counts
    // as 0 (the radius as 1).
    void SetShape(const TextShape& shape);
    const TextShape& Shape() const { return shape_; }
    // The caption's straight frame (turned captions turn about its middle) and the arch's
    // centre, both in surface pixels.
    void SetPlace(const QRectF& straightBox, QPointF centre);

    // Straight captions, and captions turned by a whole number of turns, are drawn as straight
    // text always was. A caller with a faster route for straight text takes it when this says
    // so; Draw itself draws them with QPainter::drawText, exactly as a straight label does.
    bool IsStraight() const;

    // How turned glyphs reach a raster image. Fastest renders glyphs that Qt would fill as
    // outlines (past 64 device pixels) as FreeType's turned glyph images; Painter always
    // leaves them to QPainter::drawGlyphRun. Other devices (PDF, printers) always get glyph
    // runs, so that their text stays text.
    //
    // Draw may run on several threads at once, as the bands of a large image do; the setters
    // belong to the thread that made the caption.
    enum class GlyphRoute { Fastest, Painter };
    void Draw(QPainter& painter, const QColor& colour,
              GlyphRoute route = GlyphRoute::Fastest) const;

    // Everything Draw paints, with a pixel to spare for antialiasing; the straight box for
    // straight captions.
    QRectF BoundingRect() const;
    // On a drawn glyph's cell (its advance by the line's ascent and descent, turned with it);
    // the straight box for straight captions.
    bool Contains(QPointF surfacePixel) const;
    // An arched caption longer than its circle shows the part from its start (in reading
    // order) that fits, centred on its angle. Turned and arched captions show no more than
    // their first 2048 characters.
    bool Truncated() const { return truncated_; }
    // The side an arched caption is drawn on; Top for the other kinds.
    TextShape::Side ResolvedSide() const;

    struct GlyphPlacement {
        QPointF baselineMiddle;  // the middle of the glyph's advance on its baseline
        QPointF up;              // unit vector toward the glyph's top
        double rotation = 0;     // degrees clockwise the glyph is turned by
        double advance = 0;      // along the baseline
        int cluster = 0;         // the caption's character the glyph belongs to
        int font = 0;            // see FontFamily
    };
    // Drawn glyphs in reading order; none for straight captions.
    const std::vector<GlyphPlacement>& Placements() const { return placements_; }
    // The family of a placement's font: fallback fonts have their own.
    QString FontFamily(int font) const;

    struct Layout;

private:
    double Spacing() const;
    void Relayout();
    void Replace();
    void Fit(double room);
    std::shared_ptr<const Layout> PrefixLayout(int length);

    QString text_;
    QString oneLine_;
    QFont font_;
    double straightAscent_ = 0;
    TextShape shape_;
    QRectF straightBox_;
    QPointF centre_;

    // The whole caption for the current spacing, and what is drawn of it.
    std::shared_ptr<const Layout> whole_;
    std::shared_ptr<const Layout> drawn_;
    double laidSpacing_ = 0;
    // Prefixes measured while fitting a long caption to its circle, by length.
    std::map<int, std::shared_ptr<const Layout>> prefixes_;
    // Glyph runs belong to the thread that laid them out; other threads lay out their own.
    QThread* layoutThread_ = nullptr;
    bool cut_ = false;  // the text was longer than a shaped caption shows
    bool truncated_ = false;
    std::vector<GlyphPlacement> placements_;
    // Underline and strike-out, centred on their lines, in surface pixels.
    QPainterPath lines_;
    QRectF bounds_;
};

}  // namespace imaging
