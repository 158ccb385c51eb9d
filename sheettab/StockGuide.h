#pragma once

#include <QPointF>
#include <optional>

#include "output/SheetLayout.h"

class QPainter;
class QSettings;

// The outline of the label stock last chosen in the print dialog for a format, so that the
// design surface can show where the stock's label ends and where its hole begins: whatever
// of the design lies beyond is cut away. It is remembered with the choice (LabelSheetTab::
// Remember) and read without the templates: the surface shows it from the program's start.

// Keeps the edges of `layout` (a disc label or a printable disc's ring, as printed) for
// `format`; forgets them for the plain page (null) and for case inserts, which are cut
// along the design's own edge.
void RememberStockOutline(QSettings& settings, surface::LabelFormat format,
                          const output::SheetLayout* layout);

// The outline remembered for `format`: a layout whose kind, diameters and cut box are the
// stock's, without positions. Nothing when none is remembered or what is stored is no
// disc.
std::optional<output::SheetLayout> RememberedStockOutline(QSettings& settings,
                                                          surface::LabelFormat format);

// Draws the outline's edges (output::LabelShape) as a thin guide one device pixel wide,
// dashed black on white so that it shows on any design, about `centrePx`, the label's
// centre in the surface's 1:1 pixels at 96 to the inch. For the screen only: nothing that
// prints or exports calls it. The painter's state is left as it was.
void PaintStockGuide(QPainter& painter, const output::SheetLayout& outline, QPointF centrePx);
