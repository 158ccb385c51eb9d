#include "platform/ImageControl.h"

#include <QPainter>
#include <cmath>

#include "platform/Canvas.h"
#include "platform/PictureBox.h"
#include "platform/Units.h"

namespace platform {

namespace {
// Twice the design surface is plenty of detail for anything the surface can show.
constexpr int ReducedSide = 1024;
}  // namespace

ImageControl::ImageControl(PictureBox* box) : ImageControl(&box->Content()) {}

ImageControl::ImageControl(Canvas* container) : WindowlessControl(container) {}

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

void ImageControl::SetPicture(const platform::Picture& picture) {
    Invalidate();
    picture_ = picture;
    source_ = QImage();
    scaled_ = QImage();
    scaledFor_ = 0;
    if (!stretch_) TakePictureSize();
    Invalidate();
}

void ImageControl::SetStretch(bool on) {
    stretch_ = on;
    if (!stretch_) TakePictureSize();
    Invalidate();
}

const QImage& ImageControl::Scaled(const QSize& size) const {
    const quint64 key = (quint64(uint32_t(size.width())) << 32) | uint32_t(size.height());
    if (scaledFor_ == key && !scaled_.isNull()) return scaled_;
    const QImage& full = picture_.Image();
    if (source_.isNull()) {
        source_ = (full.width() > ReducedSide || full.height() > ReducedSide)
                      ? full.scaled(ReducedSide, ReducedSide, Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation)
                      : full;
    }
    const bool upOrHuge = size.width() > source_.width() || size.height() > source_.height();
    scaled_ = source_.scaled(size, Qt::IgnoreAspectRatio,
                             upOrHuge && qint64(size.width()) * size.height() > 4'000'000
                                 ? Qt::FastTransformation
                                 : Qt::SmoothTransformation);
    scaledFor_ = key;
    return scaled_;
}

void ImageControl::Paint(QPainter& painter) const {
    if (picture_.IsEmpty()) return;
    const QRectF frame = PixelRect();
    if (!stretch_) {
        painter.drawImage(frame.topLeft(), picture_.Image());
        return;
    }
    const QSize size(int(std::lround(frame.width())), int(std::lround(frame.height())));
    if (size.width() <= 0 || size.height() <= 0) return;
    // An enormous frame is drawn by the painter's own scaling, clipped to what shows.
    if (qint64(size.width()) * size.height() > 16'000'000) {
        painter.drawImage(frame, picture_.Image());
        return;
    }
    painter.drawImage(frame.topLeft(), Scaled(size));
}

}  // namespace platform
