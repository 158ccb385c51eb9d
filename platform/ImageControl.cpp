/*
 * Holds a picture and a stretch flag and paints the picture into the control's frame through
 * DrawPicture, keeping scaled or decoded pixels in a mutable cache that is emptied whenever the
 * picture changes. While stretch is off, the control resizes itself to the picture's pixel size,
 * converted to twips.
 */
#include "platform/ImageControl.h"

#include <QPainter>
#include <cmath>

#include "platform/Canvas.h"
#include "platform/PictureBox.h"
#include "platform/Units.h"

namespace platform {

ImageControl::ImageControl(PictureBox* box) : ImageControl(&box->Content()) {}

ImageControl::ImageControl(Canvas* container) : WindowlessControl(container) {}

// The clone gets the picture and stretch setting but starts with an empty cache of its own.
std::unique_ptr<WindowlessControl> ImageControl::CloneAs(int16_t index) const {
    auto copy = std::make_unique<ImageControl>(Container());
    copy->CopySettingsFrom(*this);
    copy->SetIndex(index);
    copy->picture_ = picture_;
    copy->stretch_ = stretch_;
    return copy;
}

void ImageControl::TakePictureSize() {
    // An empty picture leaves the control's size as it is.
    if (picture_.IsEmpty()) return;
    const QSize px = picture_.PixelSize();
    SetSize(PixelsToTwips(px.width()), PixelsToTwips(px.height()));
}

void ImageControl::SetPicture(const platform::Picture& picture) {
    // Invalidating before and after the change repaints both the old frame and the new one, which
    // TakePictureSize may have resized.
    Invalidate();
    picture_ = picture;
    // The cache holds pixels made from the old picture, so it must not outlive it.
    cache_.Clear();
    if (!stretch_) TakePictureSize();
    Invalidate();
}

void ImageControl::SetStretch(bool on) {
    stretch_ = on;
    if (!stretch_) TakePictureSize();
    Invalidate();
}

void ImageControl::Paint(QPainter& painter) const {
    if (picture_.IsEmpty()) return;
    const QRectF frame = PixelRect();
    // Without Stretch the picture keeps its own size, whatever the frame says.
    DrawPicture(painter, picture_,
                stretch_ ? frame : QRectF(frame.topLeft(), QSizeF(picture_.PixelSize())), cache_);
}

}  // namespace platform
