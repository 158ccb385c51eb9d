#pragma once

#include <QImage>

#include "forms/WindowlessControl.h"
#include "imaging/Picture.h"
#include "imaging/PictureDrawing.h"

namespace forms {

// An image control: shows its picture at the picture's own size, or scaled to its frame
// while Stretch is on.
class ImageControl : public WindowlessControl {
public:
    explicit ImageControl(Canvas* container);

    std::unique_ptr<WindowlessControl> CloneAs(int16_t index) const override;

    const imaging::Picture& Picture() const { return picture_; }
    void SetPicture(const imaging::Picture& picture);

    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);

    void Paint(QPainter& painter, const imaging::RenderContext& context) const override;

    // Pixels held for drawing, beyond the picture's own.
    qint64 CachedBytes() const { return cache_.Bytes(); }

private:
    void TakePictureSize();

    imaging::Picture picture_;
    bool stretch_ = false;

    // Scaling or decoding a photograph is costly: the drawing keeps what it made.
    mutable imaging::PictureCache cache_;
};

}  // namespace forms
