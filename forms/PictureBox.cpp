#include "forms/PictureBox.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "basics/Units.h"
#include "forms/DialogService.h"
#include "forms/WindowlessControl.h"

namespace forms {

using namespace basics;
using namespace imaging;

PictureBox::PictureBox(QWidget* parent, int16_t index) : QWidget(parent), index_(index) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    own_.SetView(this);
}

PictureBox::~PictureBox() {
    content_->SetView(nullptr);
}

void PictureBox::ShowCanvas(Canvas* canvas) {
    if (!canvas) canvas = &own_;
    if (canvas == content_) return;
    content_->SetView(nullptr);
    EndCapture();
    hovered_ = nullptr;
    content_ = canvas;
    content_->SetView(this);
    update();
}

void PictureBox::ApplyGeometry() {
    const int left = TwipsToPixels(frame_.left());
    const int top = TwipsToPixels(frame_.top());
    setGeometry(left, top, TwipsToPixels(frame_.width()), TwipsToPixels(frame_.height()));
}

void PictureBox::MoveTwips(double left, double top) {
    frame_.moveTo(left, top);
    ApplyGeometry();
}

void PictureBox::SetSizeTwips(double width, double height) {
    frame_.setSize(QSizeF(width, height));
    ApplyGeometry();
}

// The inner size is what the screen realises: whole pixels.
double PictureBox::ScaleWidth() const {
    return ToScale(width());
}
double PictureBox::ScaleHeight() const {
    return ToScale(height());
}

void PictureBox::SetMousePointer(int pointer) {
    mousePointer_ = pointer;
    if (!hovered_) setCursor(CursorFor(pointer));
}

int32_t PictureBox::Point(double x, double y) const {
    const double px = scaleMode_ == scale::Pixels ? x : x / TwipsPerPixel;
    const double py = scaleMode_ == scale::Pixels ? y : y / TwipsPerPixel;
    if (px < 0 || py < 0 || px >= width() || py >= height()) return -1;
    const QPoint p{int(px), int(py)};
    const QImage& img = content_->Picture().Image();
    if (img.valid(p)) {
        const QRgb rgb = img.pixel(p);
        if (qAlpha(rgb) == 255) return int32_t(FromRgb(rgb));
    }
    return int32_t(content_->BackColor());
}

void PictureBox::Refresh() {
    if (pendingRepaint_.isEmpty()) return;
    const QRegion region = pendingRepaint_;
    pendingRepaint_ = QRegion();
    repaint(region);
}

void PictureBox::PaintContent(QPainter& painter, const QRect& clip) const {
    if (PaintOverride)
        PaintOverride(painter, clip);
    else
        content_->Paint(painter, clip, {.target = RenderTarget::Screen});
}

void PictureBox::paintEvent(QPaintEvent* event) {
    pendingRepaint_ -= event->region();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    PaintContent(painter, event->region().boundingRect());
}

void PictureBox::CanvasControlRemoved(WindowlessControl* control) {
    if (captured_.control == control) captured_ = {Target::Gone, nullptr};
    if (hovered_ == control) hovered_ = nullptr;
}

void PictureBox::InvalidatePixels(const QRectF& rect) {
    if (rect.isEmpty()) return;
    // Text and smooth scaling may touch the pixel beside the frame.
    const QRect r = rect.toAlignedRect().adjusted(-1, -1, 1, 1) & QRect(QPoint(), size());
    if (r.isEmpty()) return;
    pendingRepaint_ += r;
    update(r);
}

void PictureBox::CanvasPointerChanged(WindowlessControl* control) {
    if (control == hovered_ || (capturing_ && captured_.control == control))
        setCursor(CursorFor(control->MousePointer()));
}

PictureBox::Routed PictureBox::RouteAt(const QPointF& pixel) const {
    if (WindowlessControl* control = HitTestWindowless(pixel)) return {Target::Control, control};
    return {Target::Self, nullptr};
}

void PictureBox::SendMouse(const Routed& to, MouseHandler MouseBindings::*which, int button,
                           const QPointF& pixel, int shift) {
    if (to.kind == Target::Self) {
        MouseHandler handler = Events.*which;
        if (handler)
            RunHandler(
                [&] { handler(index_, button, shift, ToScale(pixel.x()), ToScale(pixel.y())); });
    } else if (to.kind == Target::Control) {
        // The handler may unload the control: take what it needs first.
        MouseHandler handler = to.control->Events.*which;
        const int16_t index = to.control->Index();
        const double x = PixelsToTwips(pixel.x()) - to.control->Left();
        const double y = PixelsToTwips(pixel.y()) - to.control->Top();
        if (handler) RunHandler([&] { handler(index, button, shift, x, y); });
    }
}

void PictureBox::SendIndex(const Routed& to, IndexHandler MouseBindings::*which) {
    if (to.kind == Target::Self) {
        IndexHandler handler = Events.*which;
        if (handler) RunHandler([&] { handler(index_); });
    } else if (to.kind == Target::Control) {
        IndexHandler handler = to.control->Events.*which;
        const int16_t index = to.control->Index();
        if (handler) RunHandler([&] { handler(index); });
    }
}

void PictureBox::EndCapture() {
    capturing_ = false;
    suppressClick_ = false;
    captured_ = {};
}

void PictureBox::UpdateCursor(const Routed& over) {
    hovered_ = over.kind == Target::Control ? over.control : nullptr;
    const int pointer = hovered_ ? hovered_->MousePointer() : mousePointer_;
    setCursor(CursorFor(pointer));
}

void PictureBox::FlushPendingDown() {
    if (!pendingDown_.waiting) return;
    pendingDown_.waiting = false;
    SendMouse(captured_, &MouseBindings::MouseDown, pendingDown_.button, pendingDown_.pixel,
              pendingDown_.shift);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    FlushPendingDown();
    const QPointF pixel = event->position();
    // A button already held means the press belongs to the capture under way; a capture
    // with no button held is left over from a modal menu that took the release.
    if (!capturing_ || (event->buttons() & ~event->button()) == Qt::NoButton) {
        captured_ = RouteAt(pixel);
        capturing_ = true;
        suppressClick_ = false;
    }
    const QPointF travel = pixel - lastReleasePixel_;
    const bool mayBeDoubleClick =
        event->button() == Qt::LeftButton && lastReleaseWasLeft_ &&
        event->timestamp() - lastReleaseTime_ <= ulong(QApplication::doubleClickInterval()) &&
        std::abs(travel.x()) + std::abs(travel.y()) <= 2 * QApplication::startDragDistance();
    if (mayBeDoubleClick) {
        pendingDown_ = {true, ButtonOf(event->button()), pixel, ShiftOf(event->modifiers())};
        return;
    }
    SendMouse(captured_, &MouseBindings::MouseDown, ButtonOf(event->button()), pixel,
              ShiftOf(event->modifiers()));
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        FlushPendingDown();
        return;  // only the left button double-clicks; its press was delivered already
    }
    pendingDown_.waiting = false;
    const QPointF pixel = event->position();
    if (!capturing_) {
        captured_ = RouteAt(pixel);
        capturing_ = true;
    }
    suppressClick_ = true;  // the release that follows a double click is no click
    SendIndex(captured_, &MouseBindings::DblClick);
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    FlushPendingDown();
    const QPointF pixel = event->position();
    if (capturing_ && event->buttons() == Qt::NoButton) EndCapture();
    const Routed to = capturing_ ? captured_ : RouteAt(pixel);
    if (!capturing_) UpdateCursor(to);
    SendMouse(to, &MouseBindings::MouseMove, ButtonsOf(event->buttons()), pixel,
              ShiftOf(event->modifiers()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    FlushPendingDown();
    const QPointF pixel = event->position();
    lastReleaseTime_ = event->timestamp();
    lastReleasePixel_ = pixel;
    lastReleaseWasLeft_ = event->button() == Qt::LeftButton && !suppressClick_;
    const Routed to = capturing_ ? captured_ : RouteAt(pixel);
    SendMouse(to, &MouseBindings::MouseUp, ButtonOf(event->button()), pixel,
              ShiftOf(event->modifiers()));
    if (event->buttons() != Qt::NoButton) return;

    const Routed released = capturing_ ? captured_ : to;
    bool click =
        !suppressClick_ && event->button() == Qt::LeftButton && released.kind != Target::Gone;
    if (click) {
        const Routed under = RouteAt(pixel);
        click = released.kind == Target::Self ? rect().contains(pixel.toPoint())
                                              : under.control == released.control;
    }
    EndCapture();
    if (click) SendIndex(released, &MouseBindings::Click);
    UpdateCursor(RouteAt(pixel));
}

bool PictureBox::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    // Windowless controls have no tool tip machinery of their own: the one under the
    // pointer says what it has to say.
    const auto* help = static_cast<QHelpEvent*>(event);
    const WindowlessControl* under = HitTestWindowless(help->pos());
    const QString tip = under ? under->ToolTip() : QString();
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
}

void PictureBox::leaveEvent(QEvent* event) {
    hovered_ = nullptr;
    QWidget::leaveEvent(event);
}

}  // namespace forms
