#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

class QPainter;

// The exact shapes of the four label formats. The template pictures under resources/ are
// drawn from these numbers (tools/gen_resources), and print-grade output draws the same
// shapes as vectors at any resolution, so that the edge of a 600-dpi print lies where the
// 1:1 picture's edge lies.
//
// Coordinates are 1:1 pixels of the 96-ppi design surface, with pixel (x, y) the unit square
// [x, x+1] x [y, y+1].
namespace surface {

// The formats in the order of their option buttons.
enum LabelFormatIndex : int { kStandard = 0, kJewelCase = 1, kMiniCase = 2, kMiniDisk = 3 };
constexpr int kLabelFormatCount = 4;

// Side of the square template pictures.
constexpr int kTemplateSize = 501;
// The part of a template the design surface shows and the output keeps.
constexpr QRectF kOutputFrame(0, 0, 501, 490);
constexpr double kPixelsPerInch = 96;

// The screen template frames the label on the surface; the print template decides what the
// output keeps, and its opening is never smaller.
enum class Template { Screen, Print };

struct TemplateGeometry {
    // Discs: the ring between the outer circle and the hole.
    QPointF outerCentre;
    double outerR2;
    QPointF holeCentre;
    double holeR2;
    // Cases: the label's pixels (both ends inclusive) and the grey of the one-pixel line
    // around them, -1 where the template has no line.
    QRect square;
    int frameGrey;
    // The grey of everything that is neither label nor edge.
    int background;
};

struct LabelFormatGeometry {
    // The templates are <stem>_screen.png and <stem>_print.png, the overlay <stem>_overlay.png.
    const char* resourceStem;
    bool isDisc;
    TemplateGeometry screen;
    TemplateGeometry print;

    const TemplateGeometry& Of(Template which) const {
        return which == Template::Screen ? screen : print;
    }
};

// The row of the table; throws std::out_of_range for an index that names no format.
const LabelFormatGeometry& FormatGeometry(int format);

// The label itself, as printed: the ring (outer circle less hole, odd-even fill) or the
// square.
QPainterPath LabelArea(int format, Template which = Template::Print);

// The smallest rectangle around the label area, and its centre (for a disc the centre of
// the outer circle).
QRectF LabelBounds(int format, Template which = Template::Print);
QPointF LabelCentre(int format, Template which = Template::Print);

// The label's width and height on paper, at 96 pixels to the inch.
QSizeF LabelSizeMm(int format);

// How far the dark edge line of a disc reaches into the ring, in 1:1 pixels. On the 1:1
// picture the edge is the pixels that the circles cut; the ring's share of them is dark.
// Spread evenly along the circles that share is about 0.6 pixel deep for both discs.
constexpr double kDiscEdgeDepth = 0.6;

// What the edge overlay lays over a rendering, drawn from the geometry under the painter's
// transform (one logical unit = one 1:1 pixel): opaque white over everything in kOutputFrame
// that lies outside the label (a disc's hole included), and the edge line. For a disc the
// line is black, kDiscEdgeDepth deep, along the inside of both circles, so that on black
// the result is the print template's antialiased rim; for a case it is the template's grey
// band one 1:1 pixel wide around the square. Antialiased; vector on a PDF painter. The
// painter's state is left as it was.
void PaintOutside(QPainter& painter, int format);

// The template pictures, pixel for pixel as committed: RGB32, kTemplateSize square, the
// label pure black, rim pixels grey 1..254, the rest the template's greys.
QImage TemplateImage(int format, Template which);

// The print template with its pure-black label see-through: ARGB32, every other pixel
// opaque.
QImage EdgeOverlayImage(int format);

}  // namespace surface
