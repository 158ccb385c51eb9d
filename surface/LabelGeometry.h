#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <vector>

#include "surface/LabelFormat.h"

class QPainter;

// The exact shapes of the label formats. The template pictures under resources/ are
// drawn from these numbers (tools/gen_resources), and print-grade output draws the same
// shapes as vectors at any resolution, so that the edge of a 600-dpi print lies where the
// 1:1 picture's edge lies.
//
// Coordinates are 1:1 pixels of the 96-ppi design surface, with pixel (x, y) the unit square
// [x, x+1] x [y, y+1].
namespace surface {

// Side of the square template pictures.
constexpr int TemplateSize = 501;

// The label itself, as printed: the ring (outer circle less hole, odd-even fill) or the
// square.
QPainterPath LabelArea(LabelFormat format, Template which = Template::Print);

// The smallest rectangle around the label area, and its centre (for a disc the centre of
// the outer circle).
QRectF LabelBounds(LabelFormat format, Template which = Template::Print);
QPointF LabelCentre(LabelFormat format, Template which = Template::Print);

// The label's width and height on paper, at 96 pixels to the inch.
QSizeF LabelSizeMm(LabelFormat format);

// How far the dark edge line of a disc reaches into the ring, in 1:1 pixels. On the 1:1
// picture the edge is the pixels that the circles cut; the ring's share of them is dark.
// Spread evenly along the circles that share is about 0.6 pixel deep for both discs.
constexpr double DiscEdgeDepth = 0.6;

// What the edge overlay lays over a rendering, drawn from the geometry under the painter's
// transform (one logical unit = one 1:1 pixel): opaque white over everything in SurfaceRect
// that lies outside the label (a disc's hole included), and the edge line. For a disc the
// line is black, DiscEdgeDepth deep, along the inside of both circles, so that on black
// the result is the print template's antialiased rim; for a case it is the template's grey
// band one 1:1 pixel wide around the square. Antialiased; vector on a PDF painter. The
// painter's state is left as it was.
void PaintOutside(QPainter& painter, LabelFormat format);

// A template picture drawn from the geometry under the painter's transform (one logical
// unit = one 1:1 pixel), over SurfaceRect, for devices whose pixels are not the picture's:
// the template's greys, and black over the label. Antialiased, so that reduced to 1:1 it
// is the picture (within the rounding of the rim greys), while on a finer device its edges
// are as sharp as the device's pixels. The painter's state is left as it was.
void PaintTemplate(QPainter& painter, LabelFormat format, Template which);

// The template pictures, pixel for pixel as committed: RGB32, TemplateSize square, the
// label pure black, rim pixels grey 1..254, the rest the template's greys. A piece's are the
// size of its surface, drawn from its geometry.
QImage TemplateImage(LabelFormat format, Template which);

// A piece's folds, as x on its surface in 1:1 pixels, left to right; none for the others.
std::vector<double> FoldLines(LabelFormat format);
// A piece's spines on its surface, in 1:1 pixels, the piece's full height; none for the others.
std::vector<QRectF> Spines(LabelFormat format);

// The guides the screen shows on a piece and no output carries: thin dashed lines along the
// folds, dotted ones along the middle of the spines. Nothing for the other formats.
void PaintGuides(QPainter& painter, LabelFormat format);

// The print template with its pure-black label see-through: ARGB32, every other pixel
// opaque.
QImage EdgeOverlayImage(LabelFormat format);

}  // namespace surface
