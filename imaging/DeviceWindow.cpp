/*
 * Bounds, in device pixels, what a painter can still reach: its whole device, narrowed to its clip
 * where one is set.
 */
#include "imaging/DeviceWindow.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

namespace imaging {

QRect DeviceWindow(const QPainter& painter, const QTransform& toDevice) {
    const QPaintDevice* device = painter.device();
    QRect window(0, 0, device->width(), device->height());
    if (painter.hasClipping())
        window &=
            toDevice.mapRect(painter.clipBoundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
    return window;
}

}  // namespace imaging
