/*
 * Holds a windowless control's frame in twips and keeps its container informed of every change.
 * The control registers with the container on construction and leaves it on destruction. Each
 * frame or visibility change asks for a repaint of the area painted before and after. Pointer and
 * stacking changes are passed to the container as well.
 */
#include "forms/WindowlessControl.h"

#include "basics/RuntimeError.h"
#include "basics/Units.h"
#include "forms/Canvas.h"

namespace forms {

using namespace basics;
using namespace imaging;

WindowlessControl::WindowlessControl(Canvas* container) : container_(container) {
    container_->Add(this);
}

WindowlessControl::~WindowlessControl() {
    // Repaints the area the control covered while the container still holds it.
    Invalidate();
    container_->Remove(this);
}

void WindowlessControl::CopySettingsFrom(const WindowlessControl& other) {
    left_ = other.left_;
    top_ = other.top_;
    width_ = other.width_;
    height_ = other.height_;
    mousePointer_ = other.mousePointer_;
    Events = other.Events;
    // The copy starts hidden, and its index is not copied.
    visible_ = false;
}

QRectF WindowlessControl::PixelRect() const {
    return QRectF(left_ / TwipsPerPixel, top_ / TwipsPerPixel, width_ / TwipsPerPixel,
                  height_ / TwipsPerPixel);
}

void WindowlessControl::Invalidate() const {
    if (visible_) container_->Invalidate(PaintRect());
}

void WindowlessControl::ChangeFrame(float left, float top, float width, float height) {
    // An identical frame returns early, so no repaint is requested.
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    // Invalidating before and after repaints both the old area and the new. FrameChanged runs in
    // between, so a PaintRect that depends on it is current for the second call.
    Invalidate();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    FrameChanged();
    Invalidate();
}

void WindowlessControl::Move(double left, double top) {
    // Coordinates are narrowed to float, the precision the frame is kept in.
    ChangeFrame(float(left), float(top), width_, height_);
}

void WindowlessControl::SetWidth(double width) {
    if (width < 0)
        throw RuntimeError(err::InvalidPropertyValue, QStringLiteral("Invalid property value"));
    ChangeFrame(left_, top_, float(width), height_);
}

void WindowlessControl::SetHeight(double height) {
    if (height < 0)
        throw RuntimeError(err::InvalidPropertyValue, QStringLiteral("Invalid property value"));
    ChangeFrame(left_, top_, width_, float(height));
}

void WindowlessControl::SetSize(double width, double height) {
    ChangeFrame(left_, top_, float(width), float(height));
}

void WindowlessControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    // Invalidate acts only while visible: hiding repaints the old area before the flag drops, and
    // showing repaints after it rises.
    if (visible_) Invalidate();
    visible_ = visible;
    Invalidate();
}

void WindowlessControl::SetMousePointer(int pointer) {
    mousePointer_ = pointer;
    container_->PointerChanged(this);
}

void WindowlessControl::ZOrder(int position) {
    // Any position other than BringToFront sends the control to the back.
    container_->Restack(this, position == zorder::BringToFront);
    // Restacking changes what overlaps what, so the control's area is repainted.
    Invalidate();
}

}  // namespace forms
