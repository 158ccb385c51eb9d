#pragma once

#include <QImage>

#include "platform/Picture.h"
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

private:
    void TakePictureSize();
    const QImage& Scaled(const QSize& size) const;

    platform::Picture picture_;
    bool stretch_ = false;

    // Scaling a photograph is costly: it is done once per size, from a reduced copy.
    mutable QImage source_;
    mutable QImage scaled_;
    mutable quint64 scaledFor_ = 0;
};

}  // namespace platform
