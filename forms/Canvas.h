#pragma once

#include <QRectF>
#include <vector>

#include "basics/Colors.h"
#include "imaging/Picture.h"
#include "imaging/PictureDrawing.h"
#include "imaging/RenderContext.h"

class QPainter;

namespace forms {

class WindowlessControl;

// Whatever shows a canvas on screen: told which pixels to repaint and when a control's
// pointer or presence changes. A canvas without a view (a design being exported, or
// built in a test) tells no one.
class CanvasView {
public:
    virtual ~CanvasView() = default;
    virtual void CanvasInvalidated(const QRectF& pixels) = 0;
    virtual void CanvasPointerChanged(WindowlessControl* control) = 0;
    virtual void CanvasControlRemoved(WindowlessControl* control) = 0;
};

// The content of a picture box without the window: its back colour, its picture
// (unscaled at the top-left) and its windowless controls in one stacking order. Keeping
// it apart from the widget lets a design live, be drawn and be compared with no window.
class Canvas {
public:
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    basics::OleColor BackColor() const { return backColor_; }
    void SetBackColor(basics::OleColor color);

    const imaging::Picture& Picture() const { return picture_; }
    void SetPicture(const imaging::Picture& picture);

    // Where the picture goes, in the canvas's pixels. Empty (the default): at its own size
    // from the top-left corner. Otherwise scaled, its proportions kept, to cover the frame
    // wholly, centred on it and cut to it.
    const QRectF& PictureFrame() const { return pictureFrame_; }
    void SetPictureFrame(const QRectF& frame);

    // Back colour, picture and the visible controls, bottom to top, in the painter's
    // coordinates (one unit a pixel of the canvas), drawn for `context`'s target. `clip`
    // limits the work, not the drawing.
    void Paint(QPainter& painter, const QRectF& clip, const imaging::RenderContext& context) const;

    // The point that arched captions curve around, in the canvas's pixels: the centre of the
    // label the canvas is designed for. Changing it moves them with it.
    QPointF ArcCentre() const { return arcCentre_; }
    void SetArcCentre(QPointF centre);

    // The topmost visible control under a pixel, if any.
    WindowlessControl* HitTest(const QPointF& pixel) const;

    // Bottom to top.
    const std::vector<WindowlessControl*>& StackingOrder() const { return order_; }

    void SetView(CanvasView* view) { view_ = view; }

    // Called by the controls.
    void Add(WindowlessControl* control);
    void Remove(WindowlessControl* control);
    void Restack(WindowlessControl* control, bool toTop);
    // Puts the canvas's own controls, all of them, in the given order (bottom to top) at once.
    void SetOrder(std::vector<WindowlessControl*> order);
    void Invalidate(const QRectF& pixels) const;
    void PointerChanged(WindowlessControl* control) const;

private:
    basics::OleColor backColor_ = basics::White;
    imaging::Picture picture_;
    QRectF pictureFrame_;
    mutable imaging::PictureCache pictureCache_;
    std::vector<WindowlessControl*> order_;
    CanvasView* view_ = nullptr;
    QPointF arcCentre_;
};

}  // namespace forms
