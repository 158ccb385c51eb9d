#include "output/Render.h"

#include <QPainter>

#include "app/frmLabel.h"

namespace output {

QImage RenderSurface(const frmLabel& form) {
    const platform::PictureBox& surface = *form.picBG;
    QImage image(surface.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    surface.PaintContent(painter, image.rect());

    // The surface's own painting goes under its child windows; of those only the print
    // mask takes part in the output, and only where its region keeps it (outside the
    // label), as a shaped window would be drawn.
    if (const platform::PictureBox* mask = form.VisiblePrintMask(); mask && !mask->isHidden()) {
        const QRect frame = mask->geometry();
        QRegion shown = mask->mask().isEmpty() ? QRegion(mask->rect()) : mask->mask();
        shown &= mask->rect();
        painter.save();
        painter.translate(frame.topLeft());
        painter.setClipRegion(shown);
        mask->PaintContent(painter, mask->rect());
        painter.restore();
    }
    return image;
}

QImage ApplyOverlay(const QImage& staged, const platform::Picture& overlay) {
    QImage image = staged.convertToFormat(QImage::Format_RGB32);
    if (!overlay.IsEmpty()) {
        QPainter painter(&image);
        painter.drawImage(0, 0, overlay.Image());
    }
    return image;
}

QImage RenderDesign(const frmLabel& form) {
    return ApplyOverlay(RenderSurface(form), form.imgTMP);
}

}  // namespace output
