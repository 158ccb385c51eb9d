#pragma once

#include <QRegion>
#include <QWidget>
#include <vector>

#include "platform/Colors.h"
#include "platform/MouseEvents.h"
#include "platform/Picture.h"

namespace platform {

class WindowlessControl;

// A picture box: a window that paints its back colour, its picture (unscaled, at the
// top-left) and its windowless controls in stacking order, under its child windows. It
// routes the mouse to the topmost windowless control under the pointer, or to itself,
// with capture while a button is held, in the run time's order of events.
class PictureBox : public QWidget {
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

    // Inner scale: 1 twips (the default), 3 pixels.
    int ScaleMode() const { return scaleMode_; }
    void SetScaleMode(int mode) { scaleMode_ = mode; }
    double ScaleWidth() const;
    double ScaleHeight() const;
    double ToScale(double pixels) const { return scaleMode_ == 3 ? pixels : pixels * 15; }

    bool AutoRedraw() const { return autoRedraw_; }
    void SetAutoRedraw(bool on) { autoRedraw_ = on; }

    OleColor BackColor() const { return backColor_; }
    void SetBackColor(OleColor color);

    const platform::Picture& Picture() const { return picture_; }
    void SetPicture(const platform::Picture& picture);

    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer);

    // The colour at a point of the persistent image (back colour and picture), in the
    // inner scale, or -1 outside it.
    int32_t Point(double x, double y) const;

    // Repaints what has changed, now.
    void Refresh();

    // Paints the back colour, the picture and the visible windowless controls: the one
    // drawing routine that the screen, the saved bitmap and the printed page share.
    void PaintContent(QPainter& painter, const QRect& clip) const;

    // The topmost visible windowless control under a pixel of this box, if any.
    WindowlessControl* HitTestWindowless(const QPointF& pixel) const;

    // Bottom to top.
    const std::vector<WindowlessControl*>& StackingOrder() const { return order_; }

    MouseBindings Events;

    // Called by windowless controls.
    void AddWindowless(WindowlessControl* control);
    void RemoveWindowless(WindowlessControl* control);
    void Restack(WindowlessControl* control, bool toTop);
    void InvalidatePixels(const QRectF& rect);
    void PointerChanged(WindowlessControl* control);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    enum class Target { None, Self, Control, Gone };
    struct Routed {
        Target kind = Target::None;
        WindowlessControl* control = nullptr;
    };
    Routed RouteAt(const QPointF& pixel) const;
    void SendMouse(const Routed& to, MouseHandler MouseBindings::*which, int button,
                   const QPointF& pixel);
    void SendIndex(const Routed& to, IndexHandler MouseBindings::*which);
    void EndCapture();
    void UpdateCursor(const Routed& over);
    void ApplyGeometry();

    int16_t index_;
    QRectF frame_;
    int scaleMode_ = 1;
    bool autoRedraw_ = false;
    OleColor backColor_ = White;
    platform::Picture picture_;
    int mousePointer_ = 0;

    std::vector<WindowlessControl*> order_;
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
    } pendingDown_;
    ulong lastReleaseTime_ = 0;
    QPointF lastReleasePixel_;
    bool lastReleaseWasLeft_ = false;
    void FlushPendingDown();
    bool suppressClick_ = false;
    WindowlessControl* hovered_ = nullptr;
};

}  // namespace platform
