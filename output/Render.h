#pragma once

#include <QImage>
#include <QRect>

#include "platform/Picture.h"

class QPainter;

namespace design {
class Document;
}

namespace output {

// What to draw besides the design itself.
struct RenderOptions {
    // The format's print mask where it shows (outside the label) and its edge overlay:
    // on for everything that leaves the program, off for the screen, whose masks are
    // windows of their own.
    bool labelEdges = true;
};

// The one drawing of a design, for every target: the surface's back colour, background
// picture and visible elements in stacking order, then (with labelEdges) what lies outside
// the label: at 1:1 on pixels the print mask and the edge overlay, as the bitmap has always
// been; at any other scale, and on PDF, the label's edge drawn from its geometry. Painter
// units are the surface's pixels (scale the painter for other resolutions); `clip` limits
// the work, in those units.
void Render(QPainter& painter, const design::Document& document, const QRect& clip,
            RenderOptions options = {});

// The design surface with the print mask over it where the mask shows: the staged
// rendering, the size of the surface, RGB32.
QImage RenderSurface(const design::Document& document);

// A staged rendering with the format's edge overlay laid over it: the overlay's opaque
// pixels whiten what lies outside the label and redraw its edge.
QImage ApplyOverlay(const QImage& staged, const platform::Picture& overlay);

// Both steps: the 501 by 490 picture that is saved.
QImage RenderDesign(const design::Document& document);

// True when a painter draws surface pixels onto whole device pixels, unscaled: the case in
// which the output must be the classic bitmap exactly.
bool IsOneToOne(const QPainter& painter);

}  // namespace output
