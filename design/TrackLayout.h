#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

// Laying a track list out: in a box (one to three columns, shrinking and wrapping) or in a
// disc's ring (lines as wide as the ring's chord at their height, above and below the hub).
// Pure geometry on text: the control draws what this returns, and the tests check it.
namespace design {

// One row of the list as it is shown.
struct TrackRowText {
    QString number;  // "1." (empty: none)
    QString title;   // title, and " — performer" when there is one
    QString length;  // "3:45" (empty: unknown)
};

struct TrackLayoutInput {
    enum class Mode { Box, Ring };
    Mode mode = Mode::Box;
    QString heading;  // empty: none
    std::vector<TrackRowText> rows;
    QString total;  // empty: none
    QFont font;     // at the chosen, largest size
    double smallestPoints = 6;

    // In 1:1 pixels of the surface: the box, or the ring's centre and radii (the printable
    // ring: the outer edge and the hub's edge).
    QRectF box;
    QPointF centre;
    double outerRadius = 0;
    double hubRadius = 0;
};

// A piece of text at its place: left-, right-aligned or centred in its rectangle (pixels).
struct TrackLine {
    enum class Align { Left, Right, Centre };
    QString text;
    QRectF rect;
    Align align = Align::Left;
    bool bold = false;  // the heading
};

struct TrackLayoutResult {
    std::vector<TrackLine> lines;
    int pixelSize = 0;   // of the font used
    int hiddenRows = 0;  // rows cut because not even the smallest size holds them
    int columns = 1;     // in a box
    QRectF bounds;       // around every line
};

// The margin kept inside a ring's edges and a box's, in pixels.
constexpr double TrackRingMargin = 6;
constexpr double TrackColumnGap = 10;

TrackLayoutResult LayoutTracks(const TrackLayoutInput& input);

// The font at a pixel size, as the layout uses it.
QFont TrackFont(const QFont& font, int pixelSize);

}  // namespace design
