#pragma once

#include <QImage>

#include "platform/Picture.h"

class frmLabel;

namespace output {

// The design surface as it paints itself (back colour, background picture, visible
// elements in stacking order), with the chosen format's print mask over it where the
// mask's window region lets the mask be seen. The size of the surface, RGB32.
QImage RenderSurface(const frmLabel& form);

// A staged rendering with the format's edge overlay laid over it: the overlay's opaque
// pixels whiten what lies outside the label and redraw its edge.
QImage ApplyOverlay(const QImage& staged, const platform::Picture& overlay);

// Both steps: the picture that is saved and printed.
QImage RenderDesign(const frmLabel& form);

}  // namespace output
