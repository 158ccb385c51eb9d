#pragma once

#include <QImage>

#include "platform/Picture.h"
#include "platform/PictureDrawing.h"
#include "platform/WindowlessControl.h"

namespace platform {

// An image control: shows its picture at the picture's own size, or scaled to its frame
// while Stretch is on.
class ImageControl : public WindowlessControl {
public:
    explicit ImageControl(Canvas* container);
    explicit ImageControl(PictureBox* box);

    std::unique_ptr<WindowlessControl> CloneAs(int16_t index) const override;

    const platform::Picture& Picture() const { return picture_; }
    void SetPicture(const platform::Picture& picture);

    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);

    void Paint(QPainter& painter) const override;

    // Pixels held for drawing, beyond the picture's own.
    qint64 CachedBytes() const { return cache_.Bytes(); }

private:
    void TakePictureSize();

    platform::Picture picture_;
    bool stretch_ = false;

    // Scaling or decoding a photograph is costly: the drawing keeps what it made.
    mutable PictureCache cache_;
};

}  // namespace platform
