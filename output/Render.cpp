#include "output/Render.h"

#include <QPaintEngine>
#include <QPainter>
#include <cmath>

#include "design/Document.h"
#include "design/SurfaceGeometry.h"
#include "surface/LabelFormats.h"
#include "surface/LabelGeometry.h"

namespace output {

namespace {

const QRect SurfaceRect(0, 0, surface::SurfaceWidthPixels, surface::SurfaceHeightPixels);

// The print mask lies over the design wherever its window shows: outside the label.
void PaintPrintMask(QPainter& painter, int format) {
    painter.save();
    painter.setClipRegion(surface::PrintMaskRegion(format), Qt::IntersectClip);
    painter.fillRect(SurfaceRect, Qt::white);
    painter.drawImage(0, 0, surface::PrintMaskImage(format));
    painter.restore();
}

void PaintOverlay(QPainter& painter, const platform::Picture& overlay) {
    if (!overlay.IsEmpty()) painter.drawImage(0, 0, overlay.Image());
}

}  // namespace

bool IsOneToOne(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    if (engine && (engine->type() == QPaintEngine::Pdf || engine->type() == QPaintEngine::Picture))
        return false;
    const QTransform t = painter.deviceTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx()) &&
           t.dy() == std::round(t.dy());
}

void Render(QPainter& painter, const design::Document& document, const QRect& clip,
            RenderOptions options) {
    document.Surface.Paint(painter, clip);
    if (!options.labelEdges) return;
    if (IsOneToOne(painter)) {
        // The saved bitmap, pixel for pixel as it always was: the masks' own pictures.
        PaintPrintMask(painter, document.Format);
        PaintOverlay(painter, surface::Overlay(document.Format));
    } else {
        // At any other scale the label's edge is drawn from its geometry: smooth at
        // printer resolution, vector in a PDF.
        painter.save();
        painter.setClipRect(QRectF(SurfaceRect), Qt::IntersectClip);
        surface::PaintOutside(painter, document.Format);
        painter.restore();
    }
}

QImage RenderSurface(const design::Document& document) {
    QImage image(SurfaceRect.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    document.Surface.Paint(painter, SurfaceRect);
    PaintPrintMask(painter, document.Format);
    return image;
}

QImage ApplyOverlay(const QImage& staged, const platform::Picture& overlay) {
    QImage image = staged.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&image);
    PaintOverlay(painter, overlay);
    return image;
}

QImage RenderDesign(const design::Document& document) {
    QImage image(SurfaceRect.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    Render(painter, document, SurfaceRect);
    return image;
}

}  // namespace output
