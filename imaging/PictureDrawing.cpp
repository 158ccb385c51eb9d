#include "imaging/PictureDrawing.h"

#include <QPaintEngine>
#include <QPainter>
#include <climits>
#include <cmath>

namespace imaging {

namespace {

// Device pixels kept around the visible part of a picture, so that a picture moved by a
// drag is cut again only now and then (every 40 steps or so of a quick drag), while twenty
// photographs on the surface hold little more than twenty surfaces' worth of pixels.
constexpr int Margin = 128;
// A frame up to this many pixels keeps its scaled copy whole (4 MB): more than the surface.
constexpr qint64 WholeScaledPixels = 1'000'000;
// Beyond this many pixels a stretched frame is drawn by the painter's own scaling.
constexpr qint64 PainterScaledPixels = 16'000'000;
// Beyond this many pixels a scaled copy is made for one paint and not kept.
constexpr qint64 KeptDevicePixels = 1'000'000;

qint64 Area(QSize s) {
    return qint64(s.width()) * s.height();
}

// The whole device in the painter's logical coordinates. The pixels are those of the paint
// engine's device, reached through the device transform: a widget's painter names the
// widget, whose size is logical, while it paints into its window's backing store at the
// screen's device pixel ratio.
QRectF DeviceArea(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device =
        engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
    if (!device) return {};
    return painter.deviceTransform().inverted().mapRect(
        QRectF(0, 0, device->width(), device->height()));
}

// A logical rectangle inside `target` as pixels of a picture of `pixels` drawn there.
QRect PicturePart(const QRectF& logical, const QRectF& target, QSize pixels) {
    const double sx = pixels.width() / target.width();
    const double sy = pixels.height() / target.height();
    const QRectF r((logical.left() - target.left()) * sx, (logical.top() - target.top()) * sy,
                   logical.width() * sx, logical.height() * sy);
    return r.toAlignedRect() & QRect(QPoint(0, 0), pixels);
}

// Where a part of a picture drawn into `target` lies, in logical coordinates.
QRectF LogicalRect(const QRect& part, const QRectF& target, QSize pixels) {
    const double sx = target.width() / pixels.width();
    const double sy = target.height() / pixels.height();
    return QRectF(target.left() + part.left() * sx, target.top() + part.top() * sy,
                  part.width() * sx, part.height() * sy);
}

// Draws `part`, the pixels at `offset` of an image meant to be drawn unscaled with its
// top-left corner at `corner`, so that every pixel lands where the whole image's would: the
// engine rounds the corner once for the whole image, so the part's corner is rounded alike.
void DrawPartAt(QPainter& painter, const QTransform& t, QPointF corner, QPoint offset,
                const QImage& part) {
    const QPointF shift(t.dx(), t.dy());
    const QPointF device = corner + shift;
    const QPointF rounded(qRound(device.x()), qRound(device.y()));
    painter.drawImage(rounded - shift + QPointF(offset), part);
}

// The part of `whole` (pixels) that shows through `visible` (logical, relative to the
// top-left of the drawn image at 1:1), widened by the margin.
QRect Needed(const QRectF& visible, QSize whole) {
    return visible.toAlignedRect() & QRect(QPoint(0, 0), whole);
}
QRect WithMargin(const QRect& r, QSize whole) {
    return r.adjusted(-Margin, -Margin, Margin, Margin) & QRect(QPoint(0, 0), whole);
}

void DrawUnscaled(QPainter& painter, const QTransform& t, const Picture& picture,
                  const QRectF& target, PictureCache::Parts& c) {
    if (picture.FullyResident()) {
        painter.drawImage(target.topLeft(), picture.Image());
        return;
    }
    const QSize pixels = picture.PixelSize();
    const QRectF visible = (target & DeviceArea(painter)).translated(-target.topLeft());
    const QRect need = Needed(visible, pixels);
    if (need.isEmpty()) return;
    if (c.part.isNull() || !c.partRect.contains(need)) {
        c.partRect = WithMargin(need, pixels);
        c.part = picture.Decode(c.partRect);
    }
    DrawPartAt(painter, t, target.topLeft(), c.partRect.topLeft(), c.part);
}

// The screen shows the copy decoded at a reduced size; everything else draws from the copy
// reduced from the whole picture, so that an export keeps its pixels.
QImage ReducedCopy(const Picture& picture, const RenderContext& context) {
    return context.target == RenderTarget::Screen ? picture.ScreenCopy() : picture.Reduced();
}

void DrawStretched(QPainter& painter, const QTransform& t, const Picture& picture,
                   const QRectF& target, PictureCache::Parts& c, const RenderContext& context) {
    const QSize size(int(std::lround(target.width())), int(std::lround(target.height())));
    if (size.width() <= 0 || size.height() <= 0) return;
    const QRectF area = DeviceArea(painter);

    if (Area(size) > PainterScaledPixels) {
        // The painter scales the whole picture. What shows of it is rendered once into a tile
        // that starts at the device's origin, so that the tile's painter has the very
        // transform of this one and samples the same pixels; later paints copy the tile.
        const QPointF shift(t.dx(), t.dy());
        const QRect need = (target & area).translated(shift).toAlignedRect() &
                           QRect(QPoint(0, 0), QPoint(INT_MAX, INT_MAX));
        if (need.isEmpty()) return;
        if (c.scaled.isNull() || c.scaledTarget != target || !c.scaledRect.contains(need)) {
            c.scaledTarget = target;
            c.scaledRect = QRect(QPoint(0, 0), need.bottomRight());
            c.scaled = QImage(c.scaledRect.size(), QImage::Format_ARGB32_Premultiplied);
            c.scaled.fill(Qt::transparent);
            QPainter tile(&c.scaled);
            tile.setRenderHints(painter.renderHints());
            tile.translate(shift);
            tile.drawImage(target, picture.Image());
        }
        painter.drawImage(-shift, c.scaled);
        return;
    }

    const QImage source = ReducedCopy(picture, context);
    auto scaledWhole = [&] {
        const bool up = size.width() > source.width() || size.height() > source.height();
        return source.scaled(
            size, Qt::IgnoreAspectRatio,
            up && Area(size) > 4'000'000 ? Qt::FastTransformation : Qt::SmoothTransformation);
    };
    const QRect whole(QPoint(0, 0), size);
    QRect need = whole;
    if (Area(size) > WholeScaledPixels) {
        need = Needed((target & area).translated(-target.topLeft()), size);
        if (need.isEmpty()) return;
    }
    if (c.scaled.isNull() || c.scaledFor != size || !c.scaledRect.contains(need)) {
        c.scaledFor = size;
        c.scaledRect = need == whole ? whole : WithMargin(need, size);
        const QImage full = scaledWhole();
        c.scaled = c.scaledRect == whole ? full : full.copy(c.scaledRect);
    }
    if (c.scaledRect == whole)
        painter.drawImage(target.topLeft(), c.scaled);
    else
        DrawPartAt(painter, t, target.topLeft(), c.scaledRect.topLeft(), c.scaled);
}

// The largest reduction a JPEG reader makes while decoding (1/2, 1/4 or 1/8) that keeps at
// least `size` pixels of a part of `part` pixels.
int NativeReduction(QSize part, QSize size) {
    int d = 8;
    while (d > 1 && (part.width() / d < size.width() || part.height() / d < size.height())) d /= 2;
    return d;
}

// `part` widened to whole blocks of d pixels, so that the reader can reduce it exactly.
QRect AlignedTo(const QRect& part, int d, QSize pixels) {
    if (d == 1) return part;
    const int left = part.left() / d * d, top = part.top() / d * d;
    const int right = (part.right() + d) / d * d, bottom = (part.bottom() + d) / d * d;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & QRect(QPoint(0, 0), pixels);
}

// How many device pixels a logical rectangle covers, each way.
QSize DeviceSize(const QTransform& t, const QRectF& logical) {
    QSize size;
    if (t.isRotating()) {
        const double s = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
        size = QSizeF(logical.size() * s).toSize();
    } else {
        size = t.mapRect(logical).size().toSize();
    }
    return size.expandedTo(QSize(1, 1));
}

// Any other scale: the detail follows the device.
void DrawAtDeviceScale(QPainter& painter, const QTransform& t, const Picture& picture,
                       const QRectF& target, PictureCache::Parts& c, const RenderContext& context) {
    const QSize pixels = picture.PixelSize();
    QRectF visible = target & DeviceArea(painter);
    if (painter.hasClipping()) visible &= painter.clipBoundingRect();
    const QRect part = PicturePart(visible, target, pixels);
    if (part.isEmpty()) return;

    const QSize size = DeviceSize(t, LogicalRect(part, target, pixels));

    if (c.deviceImage.isNull() || c.deviceSource != part || c.deviceFor != size) {
        QImage image;
        QRect source;
        const QRect bounds(QPoint(0, 0), pixels);
        const double detail = double(picture.ReducedSize().width()) / pixels.width();
        // Parts are decoded with a margin: the smoothing then has the true neighbours of
        // the pixels at a part's edges, and the bands of a page, drawn each from its own
        // part, meet without a seam.
        if (size.width() > part.width() || size.height() > part.height()) {
            // Enlarged: the full resolution, and the painter enlarges it smoothly.
            source = part.adjusted(-2, -2, 2, 2) & bounds;
            image = picture.Decode(source);
        } else if (size.width() <= part.width() * detail &&
                   size.height() <= part.height() * detail) {
            // Small on the device: the whole reduced copy scaled to the whole frame (a
            // megapixel at most), the same pixels whichever part of it shows.
            source = bounds;
            image =
                ReducedCopy(picture, context)
                    .scaled(DeviceSize(t, target), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        } else {
            // Reduced only as far as the reader reduces while decoding, and the painter
            // takes it the rest of the way (less than half) as it draws: a second
            // scaling of a photograph would cost more than its decoding.
            const int d = NativeReduction(part.size(), size);
            source = AlignedTo(part.adjusted(-2 * d, -2 * d, 2 * d, 2 * d) & bounds, d, pixels);
            image = picture.Decode(source, d == 1 ? QSize()
                                                  : QSize((source.width() + d - 1) / d,
                                                          (source.height() + d - 1) / d));
        }
        const QRectF drawn = LogicalRect(source, target, pixels);
        if (Area(image.size()) > KeptDevicePixels) {
            c.deviceImage = QImage();
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(drawn, image);
            painter.restore();
            return;
        }
        c.deviceImage = image;
        c.deviceSource = part;
        c.deviceFor = size;
        c.deviceDrawn = drawn;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(c.deviceDrawn, c.deviceImage);
    painter.restore();
}

// PDF and print: the visible part at the picture's own resolution.
void DrawSourcePixels(QPainter& painter, const Picture& picture, const QRectF& target) {
    const QSize pixels = picture.PixelSize();
    QRectF visible = target & DeviceArea(painter);
    if (painter.hasClipping()) visible &= painter.clipBoundingRect();
    const QRect part = PicturePart(visible, target, pixels);
    if (part.isEmpty()) return;
    const QImage image = part.size() == pixels ? picture.Image() : picture.Decode(part);
    painter.drawImage(LogicalRect(part, target, pixels), image);
}

}  // namespace

void PictureCache::Clear() {
    *this = PictureCache();
}

qint64 PictureCache::Bytes() const {
    return parts_.part.sizeInBytes() + parts_.scaled.sizeInBytes() +
           parts_.deviceImage.sizeInBytes();
}

void DrawPicture(QPainter& painter, const Picture& picture, const QRectF& target,
                 PictureCache& shared, const RenderContext& context) {
    if (picture.IsEmpty() || !(target.width() > 0) || !(target.height() > 0)) return;
    PictureCache own;
    PictureCache& cache = context.pictureCache == PictureCachePolicy::OwnCopies ? own : shared;
    if (cache.handle_ != picture.Handle()) {
        cache.Clear();
        cache.handle_ = picture.Handle();
    }
    PictureCache::Parts& c = cache.parts_;
    if (context.KeepsSourcePixels()) {
        if (!context.pictureSink || !context.pictureSink->DrawPicture(painter, picture, target))
            DrawSourcePixels(painter, picture, target);
        return;
    }
    const QTransform t = painter.combinedTransform();
    if (t.type() > QTransform::TxTranslate) {
        DrawAtDeviceScale(painter, t, picture, target, c, context);
        return;
    }
    // 1:1, the screen's scale: copies made for another scale are of no more use.
    c.deviceImage = QImage();
    if (target.size() == QSizeF(picture.PixelSize()))
        DrawUnscaled(painter, t, picture, target, c);
    else
        DrawStretched(painter, t, picture, target, c, context);
}

}  // namespace imaging
