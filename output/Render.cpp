#include "output/Render.h"

#include <QPainter>
#include <cmath>

#include "design/Document.h"
#include "surface/LabelGeometry.h"
#include "surface/LabelPictures.h"

namespace output {

namespace {

// The print mask lies over the design wherever its window shows: outside the label.
void PaintPrintMask(QPainter& painter, surface::LabelFormat format) {
    painter.save();
    painter.setClipRegion(surface::PrintMaskRegion(format), Qt::IntersectClip);
    painter.fillRect(surface::SurfaceRectOf(format), Qt::white);
    painter.drawImage(0, 0, surface::PrintMaskImage(format));
    painter.restore();
}

void PaintOverlay(QPainter& painter, const imaging::Picture& overlay) {
    if (!overlay.IsEmpty()) painter.drawImage(0, 0, overlay.Image());
}

}  // namespace

bool IsOneToOne(const QPainter& painter, const imaging::RenderContext& context) {
    if (context.KeepsSourcePixels()) return false;
    const QTransform t = painter.deviceTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx()) &&
           t.dy() == std::round(t.dy());
}

void Render(QPainter& painter, const design::Document& document, const QRect& clip,
            const imaging::RenderContext& context, RenderOptions options) {
    document.Surface.Paint(painter, clip, context);
    if (options.guides) surface::PaintGuides(painter, document.Format);
    if (!options.labelEdges) return;
    if (IsOneToOne(painter, context)) {
        // The saved bitmap, pixel for pixel as it always was: the masks' own pictures.
        PaintPrintMask(painter, document.Format);
        PaintOverlay(painter, surface::Overlay(document.Format));
    } else {
        // At any other scale the label's edge is drawn from its geometry: smooth at
        // printer resolution, vector in a PDF.
        painter.save();
        painter.setClipRect(QRectF(surface::SurfaceRectOf(document.Format)), Qt::IntersectClip);
        surface::PaintOutside(painter, document.Format);
        painter.restore();
    }
}

QImage RenderDesign(const design::Document& document) {
    const QRect surface = surface::SurfaceRectOf(document.Format);
    QImage image(surface.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    Render(painter, document, surface, {.target = imaging::RenderTarget::Bitmap});
    return image;
}

}  // namespace output
