#pragma once

#include <QImage>
#include <QRect>

#include "imaging/Picture.h"
#include "imaging/RenderContext.h"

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
    // The folds and spines of a case piece as dashed lines: for the screen alone.
    bool guides = false;
};

// The one drawing of a design, for every target: the surface's back colour, background
// picture and visible elements in stacking order, then (with labelEdges) what lies outside
// the label: at 1:1 on pixels the print mask and the edge overlay, as the bitmap has always
// been; at any other scale, and on PDF, the label's edge drawn from its geometry. Painter
// units are the surface's pixels (scale the painter for other resolutions); `clip` limits
// the work, in those units. `context` says where the drawing goes and is handed to every
// picture and caption.
void Render(QPainter& painter, const design::Document& document, const QRect& clip,
            const imaging::RenderContext& context, RenderOptions options = {});

// The classic bitmap, for the window and the command line alike: the whole surface of the
// design's format (501 by 490 for the classic formats) at 1:1, the print mask and the edge
// overlay over the design.
QImage RenderDesign(const design::Document& document);

// True when a painter draws surface pixels onto whole device pixels, unscaled, for a target
// of pixels: the case in which the output must be the classic bitmap exactly.
bool IsOneToOne(const QPainter& painter, const imaging::RenderContext& context);

}  // namespace output
