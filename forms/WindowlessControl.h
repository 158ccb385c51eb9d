#pragma once

#include <QRectF>
#include <QString>
#include <memory>

#include "forms/MouseEvents.h"
#include "imaging/RenderContext.h"

class QPainter;

namespace forms {

class Canvas;

// ZOrder's positions.
namespace zorder {
constexpr int BringToFront = 0;
constexpr int SendToBack = 1;
}  // namespace zorder

// A control without a window of its own (a label or an image control): its container
// paints it and hit-tests it through one stacking order shared by all such controls.
// Frames are single-precision twips from the container's inner top-left corner.
class WindowlessControl {
public:
    explicit WindowlessControl(Canvas* container);
    virtual ~WindowlessControl();
    WindowlessControl(const WindowlessControl&) = delete;
    WindowlessControl& operator=(const WindowlessControl&) = delete;

    // A fresh copy in the same container: same settings and event bindings, hidden,
    // at the top of the stacking order. Used by control arrays to load an element.
    virtual std::unique_ptr<WindowlessControl> CloneAs(int16_t index) const = 0;

    Canvas* Container() const { return container_; }
    int16_t Index() const { return index_; }

    float Left() const { return left_; }
    float Top() const { return top_; }
    float Width() const { return width_; }
    float Height() const { return height_; }
    void SetLeft(double left) { Move(left, top_); }
    void SetTop(double top) { Move(left_, top); }
    void Move(double left, double top);
    // Sizes below zero are refused with an "Invalid property value" error.
    virtual void SetWidth(double width);
    virtual void SetHeight(double height);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer);

    // zorder::BringToFront to the top of the container's windowless layer,
    // zorder::SendToBack to its bottom.
    void ZOrder(int position = 0);

    MouseBindings Events;

    QRectF PixelRect() const;  // the frame in the container's pixels
    // Everything Paint may cover, in the container's pixels: what a repaint of the control
    // must reach and what the container culls by. The frame, unless a control draws beyond it.
    virtual QRectF PaintRect() const { return PixelRect(); }
    virtual bool HitTest(const QPointF& pixel) const { return PixelRect().contains(pixel); }
    virtual void Paint(QPainter& painter, const imaging::RenderContext& context) const = 0;
    // What the surface shows while the pointer rests on the control; empty for nothing.
    virtual QString ToolTip() const { return QString(); }

    // Called by the container when the centre that arched captions follow has moved.
    virtual void ArcCentreChanged() {}

protected:
    void CopySettingsFrom(const WindowlessControl& other);
    void SetIndex(int16_t index) { index_ = index; }
    void SetSize(double width, double height);  // for controls that size themselves
    void Invalidate() const;                    // asks the container to repaint PaintRect
    // Called once a new frame is set, before the new place is repainted.
    virtual void FrameChanged() {}

private:
    void ChangeFrame(float left, float top, float width, float height);

    Canvas* container_;
    int16_t index_ = 0;
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    int mousePointer_ = 0;
};

}  // namespace forms
