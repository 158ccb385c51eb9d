#pragma once

#include <QRect>

class QPainter;
class QTransform;

namespace imaging {

// What the painter lets through, in device pixels: the device, within the clip's bounding
// box widened by a pixel each way where the painter clips. For drawings that render their
// own glyph images and skip the glyphs that fall outside.
QRect DeviceWindow(const QPainter& painter, const QTransform& toDevice);

}  // namespace imaging
