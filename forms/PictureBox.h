#pragma once

#include <QRegion>
#include <QWidget>
#include <functional>
#include <vector>

#include "basics/Colors.h"
#include "basics/Units.h"
#include "forms/Canvas.h"
#include "forms/MouseEvents.h"
#include "imaging/Picture.h"

namespace forms {

class WindowlessControl;

// A picture box's inner scales.
namespace scale {
constexpr int Twips = 1;
constexpr int Pixels = 3;
}  // namespace scale

// A picture box: a window that shows a canvas (back colour, picture unscaled at the
// top-left, windowless controls in stacking order) under its child windows. It routes
// the mouse to the topmost windowless control under the pointer, or to itself, with
// capture while a button is held, in the run time's order of events. It shows a canvas
// of its own unless it is given one that lives elsewhere (the design's).
class PictureBox : public QWidget, private CanvasView {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr, int16_t index = 0);
    ~PictureBox() override;

    int16_t Index() const { return index_; }

    // Frame in the parent's twips. Reads return exactly what was set; the window itself
    // sits on the nearest whole pixels.
    double LeftTwips() const { return frame_.left(); }
    double TopTwips() const { return frame_.top(); }
    double WidthTwips() const { return frame_.width(); }
    double HeightTwips() const { return frame_.height(); }
    void MoveTwips(double left, double top);
    void SetSizeTwips(double width, double height);

    // How much larger than its content the box shows it: its own size and what it paints
    // (its children follow), while the mouse is taken back to the content's pixels and the
    // frame stays in twips of the content. 1 unless set. A shaped box keeps its shape.
    double Zoom() const { return zoom_; }
    void SetZoom(double zoom);
    // A box that keeps its size on the screen when its parent zooms (a handle to grab): it
    // stands where the parent's zoom puts its frame, but is not zoomed itself.
    bool KeepsScreenSize() const { return keepsScreenSize_; }
    void SetKeepsScreenSize(bool keep) { keepsScreenSize_ = keep; }

    // Inner scale: scale::Twips (the default) or scale::Pixels.
    int ScaleMode() const { return scaleMode_; }
    void SetScaleMode(int mode) { scaleMode_ = mode; }
    double ScaleWidth() const;
    double ScaleHeight() const;
    double ToScale(double pixels) const {
        return scaleMode_ == scale::Pixels ? pixels : basics::PixelsToTwips(pixels);
    }

    bool AutoRedraw() const { return autoRedraw_; }
    void SetAutoRedraw(bool on) { autoRedraw_ = on; }

    basics::OleColor BackColor() const { return content_->BackColor(); }
    void SetBackColor(basics::OleColor color) { content_->SetBackColor(color); }

    const imaging::Picture& Picture() const { return content_->Picture(); }
    void SetPicture(const imaging::Picture& picture) { content_->SetPicture(picture); }

    // What the box shows. ShowCanvas hands it a canvas that outlives the box, or the
    // box's own again with nullptr.
    Canvas& Content() const { return *content_; }
    void ShowCanvas(Canvas* canvas);

    // Draws what the box shows; by default the canvas. The design surface draws through
    // the program's render routine instead, which shares the canvas's drawing.
    std::function<void(QPainter&, const QRect&)> PaintOverride;

    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer);

    // The colour at a point of the persistent image (back colour and picture), in the
    // inner scale, or -1 outside it.
    int32_t Point(double x, double y) const;

    // Repaints what has changed, now.
    void Refresh();

    // Paints what the box shows into a painter, in the box's pixels.
    void PaintContent(QPainter& painter, const QRect& clip) const;

    // The topmost visible windowless control under a pixel of this box, if any.
    WindowlessControl* HitTestWindowless(const QPointF& pixel) const {
        return content_->HitTest(pixel);
    }

    // Bottom to top.
    const std::vector<WindowlessControl*>& StackingOrder() const {
        return content_->StackingOrder();
    }

    MouseBindings Events;

    // Asks for a repaint of some pixels; Refresh repaints them at once.
    void InvalidatePixels(const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;  // tool tips of the windowless controls

private:
    enum class Target { None, Self, Control, Gone };
    struct Routed {
        Target kind = Target::None;
        WindowlessControl* control = nullptr;
    };
    Routed RouteAt(const QPointF& pixel) const;
    void SendMouse(const Routed& to, MouseHandler MouseBindings::*which, int button,
                   const QPointF& pixel, int shift);
    void SendIndex(const Routed& to, IndexHandler MouseBindings::*which);
    void EndCapture();
    void UpdateCursor(const Routed& over);
    QPointF PointerPixel(const QMouseEvent& event) const;
    void ApplyGeometry();
    // How much the parent shows its content larger: where this box stands in it.
    double ParentZoom() const;

    void CanvasInvalidated(const QRectF& pixels) override { InvalidatePixels(pixels); }
    void CanvasPointerChanged(WindowlessControl* control) override;
    void CanvasControlRemoved(WindowlessControl* control) override;

    int16_t index_;
    QRectF frame_;
    double zoom_ = 1;
    // The window's shape as it was cut at 1, once the box has been zoomed.
    QRegion unzoomedMask_;
    bool maskKept_ = false;
    bool keepsScreenSize_ = false;
    int scaleMode_ = scale::Twips;
    bool autoRedraw_ = false;
    Canvas own_;
    Canvas* content_ = &own_;
    int mousePointer_ = 0;

    QRegion pendingRepaint_;

    Routed captured_;
    bool capturing_ = false;
    // Qt sends a press before each double click; the run time sends no MouseDown for the
    // second press of a double click. A press that may start a double click waits here
    // until the double click comes or another event shows it will not.
    struct PendingDown {
        bool waiting = false;
        int button = 0;
        QPointF pixel;
        int shift = 0;
    } pendingDown_;
    ulong lastReleaseTime_ = 0;
    QPointF lastReleasePixel_;
    bool lastReleaseWasLeft_ = false;
    void FlushPendingDown();
    bool suppressClick_ = false;
    WindowlessControl* hovered_ = nullptr;
};

// Qt picks the widget under the pointer at the pointer's position rounded to a whole
// logical pixel, while on a screen of finer pixels it paints each device pixel with the
// logical pixel whose rounded edges enclose it; at ratio 2 the two differ on every second
// device pixel, so that the mask's last device pixel beside the label's opening would reach
// the design beneath. From now on a press, a double click or a hover over `window` is moved
// onto the logical pixel painted under the pointer, where that changes the widget it
// reaches (by less than a logical pixel; picture boxes keep the pointer's fraction).
void HitWherePainted(QWidget* window);

}  // namespace forms
