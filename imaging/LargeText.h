#pragma once

#include <QColor>
#include <QPointF>
#include <QString>

class QFont;
class QPainter;

namespace imaging {

// Draws `text` in `font`, its baseline starting at `origin` (painter units), as glyph
// images that FreeType renders at the device's size, when the painter enlarges the font
// past the size Qt's raster engine keeps glyphs for.
//
// Beyond that size Qt fills every glyph's outline through its path rasteriser, which made
// the 200 captions of a busy label cost more at 600 dpi than all the rest of the design;
// FreeType renders the same unhinted outline about ten times faster. Each glyph lands on a
// whole device pixel (at 600 dpi, within 1/1200 inch of its place).
//
// Measured by bench_shaped_text (its captions drawn at 600 dpi, Release, 2 cores):
// BM_StraightCaptionsAt600DpiAsLabelsDo 34 ms median against 461 ms for Qt's drawText
// (BM_StraightCaptionsAt600Dpi).
//
// Returns false, having drawn nothing, where this does not apply: vector and other non-
// raster devices, rotated, sheared or uneven scales, glyphs Qt would cache itself,
// underlined, struck-out or overlined fonts, text with control characters or line breaks,
// and colour fonts. The caller then draws the text itself.
bool DrawLargeText(QPainter& painter, const QFont& font, QPointF origin, const QString& text,
                   const QColor& color);

}  // namespace imaging
