#pragma once

#include <QPointF>
#include <QRectF>

// Where handle `index` (0 top-left, clockwise to 7 middle-left) of inner size `handle`
// stands around an element's frame, all in twips. The left and top handles stand 40 twips
// off the frame, the right and bottom ones 20.
QPointF CornerPosition(int index, const QRectF& frame, const QSizeF& handle);
