/*
 * An image control that draws its picture through a cache, either at the picture's own pixel size
 * or stretched to its frame. Setting a picture while Stretch is off, or turning Stretch off,
 * resizes the frame to the picture.
 */
#include "forms/ImageControl.h"

#include <QPainter>
#include <cmath>

#include "basics/Units.h"
#include "forms/Canvas.h"

namespace forms {

using namespace basics;
using namespace imaging;

ImageControl::ImageControl(Canvas* container) : WindowlessControl(container) {}

// Copies the base settings, then the index, then this control's own picture and Stretch; the cache
// starts empty.
std::unique_ptr<WindowlessControl> ImageControl::CloneAs(int16_t index) const {
    auto copy = std::make_unique<ImageControl>(Container());
    copy->CopySettingsFrom(*this);
    copy->SetIndex(index);
    copy->picture_ = picture_;
    copy->stretch_ = stretch_;
    return copy;
}

void ImageControl::TakePictureSize() {
    if (picture_.IsEmpty()) return;
    const QSize px = picture_.PixelSize();
    SetSize(PixelsToTwips(px.width()), PixelsToTwips(px.height()));
}

void ImageControl::SetPicture(const imaging::Picture& picture) {
    // Invalidated before and after, so both the old area and the resized one are repainted.
    Invalidate();
    picture_ = picture;
    cache_.Clear();
    if (!stretch_) TakePictureSize();
    Invalidate();
}

void ImageControl::SetStretch(bool on) {
    stretch_ = on;
    if (!stretch_) TakePictureSize();
    Invalidate();
}

void ImageControl::Paint(QPainter& painter, const RenderContext& context) const {
    if (picture_.IsEmpty()) return;
    const QRectF frame = PixelRect();
    // Without Stretch the picture keeps its own size, whatever the frame says.
    DrawPicture(painter, picture_,
                stretch_ ? frame : QRectF(frame.topLeft(), QSizeF(picture_.PixelSize())), cache_,
                context);
}

}  // namespace forms
