#include "forms/PictureBox.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "basics/Units.h"
#include "forms/DialogService.h"
#include "forms/TextBox.h"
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

double PictureBox::ParentZoom() const {
    const auto* parent = qobject_cast<const PictureBox*>(parentWidget());
    return parent ? parent->zoom_ : 1;
}

void PictureBox::ApplyGeometry() {
    const double place = ParentZoom();
    if (zoom_ == 1 && place == 1) {
        const int left = TwipsToPixels(frame_.left());
        const int top = TwipsToPixels(frame_.top());
        setGeometry(left, top, TwipsToPixels(frame_.width()), TwipsToPixels(frame_.height()));
        return;
    }
    auto pixels = [](double twips, double zoom) {
        return int(std::lround(twips / TwipsPerPixel * zoom));
    };
    setGeometry(pixels(frame_.left(), place), pixels(frame_.top(), place),
                pixels(frame_.width(), zoom_), pixels(frame_.height(), zoom_));
}

namespace {

// A region of whole pixels shown `zoom` times larger: every edge rounded alike, so that
// neighbouring runs still meet.
QRegion ZoomedRegion(const QRegion& region, double zoom) {
    auto at = [zoom](int v) { return int(std::lround(v * zoom)); };
    QRegion zoomed;
    for (const QRect& r : region) {
        const QRect z(QPoint(at(r.left()), at(r.top())),
                      QPoint(at(r.right() + 1) - 1, at(r.bottom() + 1) - 1));
        if (z.isValid()) zoomed += z;
    }
    return zoomed;
}

}  // namespace

void PictureBox::SetZoom(double zoom) {
    if (!(zoom > 0) || zoom == zoom_) return;
    if (!maskKept_) {
        unzoomedMask_ = mask();
        maskKept_ = true;
    }
    zoom_ = zoom;
    ApplyGeometry();
    if (!unzoomedMask_.isEmpty())
        setMask(zoom == 1 ? unzoomedMask_ : ZoomedRegion(unzoomedMask_, zoom));
    for (QObject* child : children()) {
        if (auto* box = qobject_cast<PictureBox*>(child)) {
            if (!box->keepsScreenSize_) box->SetZoom(zoom);
            box->ApplyGeometry();
        } else if (auto* text = qobject_cast<TextBox*>(child)) {
            text->ParentZoomChanged();
        }
    }
    update();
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
    return ToScale(zoom_ == 1 ? width() : std::lround(width() / zoom_));
}
double PictureBox::ScaleHeight() const {
    return ToScale(zoom_ == 1 ? height() : std::lround(height() / zoom_));
}

void PictureBox::SetMousePointer(int pointer) {
    mousePointer_ = pointer;
    if (!hovered_) setCursor(CursorFor(pointer));
}

int32_t PictureBox::Point(double x, double y) const {
    const double px = scaleMode_ == scale::Pixels ? x : x / TwipsPerPixel;
    const double py = scaleMode_ == scale::Pixels ? y : y / TwipsPerPixel;
    if (px < 0 || py < 0 || px >= width() / zoom_ || py >= height() / zoom_) return -1;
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
    if (zoom_ == 1) {
        PaintContent(painter, event->region().boundingRect());
        return;
    }
    painter.scale(zoom_, zoom_);
    const QRectF shown = event->region().boundingRect();
    PaintContent(painter, QRectF(shown.topLeft() / zoom_, shown.size() / zoom_).toAlignedRect());
}

void PictureBox::CanvasControlRemoved(WindowlessControl* control) {
    if (captured_.control == control) captured_ = {Target::Gone, nullptr};
    if (hovered_ == control) hovered_ = nullptr;
}

void PictureBox::InvalidatePixels(const QRectF& rect) {
    if (rect.isEmpty()) return;
    // Text and smooth scaling may touch the pixel beside the frame.
    const QRectF shown = zoom_ == 1 ? rect : QRectF(rect.topLeft() * zoom_, rect.size() * zoom_);
    const QRect r = shown.toAlignedRect().adjusted(-1, -1, 1, 1) & QRect(QPoint(), size());
    if (r.isEmpty()) return;
    pendingRepaint_ += r;
    update(r);
}

void PictureBox::CanvasPointerChanged(WindowlessControl* control) {
    if (control == hovered_ || (capturing_ && captured_.control == control))
        setCursor(CursorFor(control->MousePointer()));
}

QPointF PictureBox::PointerPixel(const QMouseEvent& event) const {
    // Qt hands a widget the pointer rounded to whole logical pixels. On a screen of finer
    // pixels the pointer's position in the window keeps the fraction, which is taken back
    // here, so that an element follows the pointer device pixel by device pixel and is hit
    // where it is drawn. An event sent to this widget directly is taken as it is.
    const QPointF local = event.position();
    const QPointF scene = event.scenePosition();
    const QPoint whole = scene.toPoint();
    if (scene == QPointF(whole) || local != QPointF(local.toPoint()) ||
        mapFrom(window(), whole) != local.toPoint())
        return local / zoom_;
    return (local + (scene - QPointF(whole))) / zoom_;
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
    const QPointF pixel = PointerPixel(*event);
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
    const QPointF pixel = PointerPixel(*event);
    if (!capturing_) {
        captured_ = RouteAt(pixel);
        capturing_ = true;
    }
    suppressClick_ = true;  // the release that follows a double click is no click
    SendIndex(captured_, &MouseBindings::DblClick);
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    FlushPendingDown();
    const QPointF pixel = PointerPixel(*event);
    if (capturing_ && event->buttons() == Qt::NoButton) EndCapture();
    const Routed to = capturing_ ? captured_ : RouteAt(pixel);
    if (!capturing_) UpdateCursor(to);
    SendMouse(to, &MouseBindings::MouseMove, ButtonsOf(event->buttons()), pixel,
              ShiftOf(event->modifiers()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    FlushPendingDown();
    const QPointF pixel = PointerPixel(*event);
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
    const WindowlessControl* under = HitTestWindowless(QPointF(help->pos()) / zoom_);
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

namespace {

// The logical pixel that a window paints on the device pixel under a window position: a
// pixel's edges, at `ratio` device pixels to the logical one, are rounded to whole device
// pixels, so the device pixel belongs to the last logical pixel whose rounded edge lies at
// or before it.
int PaintedPixel(double position, double ratio) {
    const double device = std::floor(position * ratio + 1e-6);
    int pixel = int(std::floor((device + 0.5) / ratio));
    while (qRound((pixel + 1) * ratio) <= device) ++pixel;
    while (qRound(pixel * ratio) > device) --pixel;
    return pixel;
}

class PaintedPixelHits : public QObject {
public:
    explicit PaintedPixelHits(QWidget* window) : QObject(window), window_(window) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (resending_ || !window_->windowHandle() || watched != window_->windowHandle())
            return false;
        const QEvent::Type type = event->type();
        // Only where Qt chooses the widget: a press, a double click, a hover. While a button
        // is held the widget that took the press has the pointer.
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseMove)
            return false;
        auto* e = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseMove && e->buttons() != Qt::NoButton) return false;
        const double ratio = window_->windowHandle()->devicePixelRatio();
        if (ratio == 1) return false;
        const QPointF at = e->position();
        const QPoint painted(PaintedPixel(at.x(), ratio), PaintedPixel(at.y(), ratio));
        const QPoint rounded = at.toPoint();
        if (painted == rounded || window_->childAt(painted) == window_->childAt(rounded))
            return false;
        // The nearest position that Qt rounds onto the painted pixel.
        constexpr double Inside = 1.0 / 1024;
        const QPointF moved(std::clamp(at.x(), painted.x() - 0.5, painted.x() + 0.5 - Inside),
                            std::clamp(at.y(), painted.y() - 0.5, painted.y() + 0.5 - Inside));
        QMouseEvent resent(type, moved, moved, e->globalPosition() + (moved - at), e->button(),
                           e->buttons(), e->modifiers(), e->pointingDevice());
        resent.setTimestamp(e->timestamp());
        resending_ = true;
        QCoreApplication::sendEvent(watched, &resent);
        resending_ = false;
        event->setAccepted(resent.isAccepted());
        return true;
    }

private:
    QWidget* window_;
    bool resending_ = false;
};

}  // namespace

void HitWherePainted(QWidget* window) {
    new PaintedPixelHits(window);
}

}  // namespace forms
