#pragma once

#include <QImage>
#include <QRect>

#include "imaging/Picture.h"
#include "imaging/RenderContext.h"

class QPainter;

namespace imaging {

// What one place that draws a picture keeps between its paints, so that a paint seldom has
// to decode or scale: a part of a large picture at full resolution, the picture scaled to
// its frame, or the part last drawn at another scale. Each copy holds only what can be
// seen of the picture, with a margin, never a whole photograph.
class PictureCache {
public:
    void Clear();
    // Bytes of pixels held, for those who watch the memory.
    qint64 Bytes() const;

    // The copies, as the drawing routine keeps them.
    struct Parts {
        // At full resolution: a part of the picture, in its pixels.
        QImage part;
        QRect partRect;
        // Scaled to a frame of scaledFor pixels: the part scaledRect of that frame (for a
        // frame the painter scales, a device-aligned tile for the frame scaledTarget).
        QImage scaled;
        QSize scaledFor;
        QRect scaledRect;
        QRectF scaledTarget;
        // At another scale: the picture's part deviceSource, for deviceFor device pixels,
        // drawn into deviceDrawn (logical; may be a little wider than the part).
        QImage deviceImage;
        QRect deviceSource;
        QSize deviceFor;
        QRectF deviceDrawn;
    };

private:
    friend void DrawPicture(QPainter&, const Picture&, const QRectF&, PictureCache&,
                            const RenderContext&);

    quint64 handle_ = 0;
    Parts parts_;
};

// Draws the picture into `target`, in the painter's logical coordinates (one unit is a
// 96-dpi pixel; a painter may be scaled, an export at 600 dpi by 6.25).
//
// On a screen-like device at a 1:1 scale the pixels are those of the picture drawn the
// classic way: at its own size unscaled, otherwise smoothly scaled to the frame from a copy
// reduced to Picture::ReducedSide (on the screen its ScreenCopy, which looks the same and
// costs far less to make). At other scales the resolution follows the device
// (smooth scaling from the bytes when the reduced copy has too little detail). For printers
// and PDFs the context's picture sink takes the picture if it can; otherwise the visible
// part goes out at the picture's own resolution. `cache` is used as the context's policy
// allows.
void DrawPicture(QPainter& painter, const Picture& picture, const QRectF& target,
                 PictureCache& cache, const RenderContext& context);

}  // namespace imaging
