/*
 * Prints pictures at their natural size through one painter that is begun on first use and ended
 * by EndDoc, which sends the page; after EndDoc the next drawing begins a new painter.
 */
#include "forms/Printer.h"

#include "basics/RuntimeError.h"
#include "basics/Units.h"

namespace forms {

using namespace basics;
using namespace imaging;

QPainter& Printer::Painter() {
    if (!painter_) {
        // Set before begin, so that the origin is the paper's corner rather than the printable
        // area's.
        printer_.setFullPage(true);
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&printer_)) {
            // Dropping the failed painter makes a later call try again rather than hand out an
            // inactive one.
            painter_.reset();
            const QString target =
                printer_.outputFileName().isEmpty()
                    ? QStringLiteral("the printer '%1'").arg(printer_.printerName())
                    : QStringLiteral("'%1'").arg(printer_.outputFileName());
            throw RuntimeError(err::PathFileAccess,
                               QStringLiteral("Cannot print to %1.").arg(target));
        }
        // A label is a picture for the eye: no lossy compression on its way to the page.
        painter_->setRenderHint(QPainter::LosslessImageRendering);
    }
    return *painter_;
}

void Printer::PaintPicture(const Picture& picture, double x, double y) {
    QPainter& painter = Painter();
    // Printer dots per screen pixel: at 600 dpi and 96 pixels to the inch this is 6.25, so a
    // 96-pixel picture spans 600 dots, one inch.
    const double scale = printer_.resolution() / double(basics::PixelsPerInch);
    const QSizeF size = QSizeF(picture.PixelSize()) * scale;
    const QPointF at(x / TwipsPerPixel * scale, y / TwipsPerPixel * scale);
    painter.drawImage(QRectF(at, size), picture.Image());
}

void Printer::EndDoc() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

}  // namespace forms
