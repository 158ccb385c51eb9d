/*
 * Holds a picture box's content apart from any window. Setters store a value and ask the view,
 * when one is set, to repaint. Paint layers back colour, picture and the visible controls bottom
 * to top, and HitTest walks the same order from the top. Controls change the order through Add,
 * Remove, Restack and SetOrder.
 */
#include "forms/Canvas.h"

#include <QPainter>
#include <algorithm>
#include <stdexcept>

#include "forms/WindowlessControl.h"

namespace forms {

using namespace basics;
using namespace imaging;

void Canvas::SetBackColor(OleColor color) {
    backColor_ = color;
    // The rectangle reaches a million pixels each way from the origin and stands for the whole
    // canvas.
    Invalidate(QRectF(-1e6, -1e6, 2e6, 2e6));
}

void Canvas::SetPicture(const imaging::Picture& picture) {
    picture_ = picture;
    pictureCache_.Clear();
    Invalidate(QRectF(-1e6, -1e6, 2e6, 2e6));
}

void Canvas::SetPictureFrame(const QRectF& frame) {
    if (frame == pictureFrame_) return;
    pictureFrame_ = frame;
    if (!picture_.IsEmpty()) Invalidate(QRectF(-1e6, -1e6, 2e6, 2e6));
}

void Canvas::Paint(QPainter& painter, const QRectF& clip, const RenderContext& context) const {
    painter.fillRect(clip, ToQColor(backColor_));
    if (!picture_.IsEmpty() && pictureFrame_.isEmpty()) {
        // The picture keeps its own size at the top-left.
        if (clip.intersects(QRectF(QPointF(), picture_.PixelSize())))
            DrawPicture(painter, picture_, QRectF(QPointF(), picture_.PixelSize()), pictureCache_,
                        context);
    } else if (!picture_.IsEmpty() && clip.intersects(pictureFrame_)) {
        const QSizeF own = picture_.PixelSize();
        if (!own.isEmpty()) {
            // The covering scale is the larger ratio. A 200x100 frame and a 100x100 picture give
            // max(2, 1) = 2, so the 200x200 target is centred on the frame and its top and bottom
            // 50 pixels are clipped.
            const double scale = std::max(pictureFrame_.width() / own.width(),
                                          pictureFrame_.height() / own.height());
            QRectF target(QPointF(), own * scale);
            target.moveCenter(pictureFrame_.center());
            // Saved and restored so that the frame's clip does not cut the controls drawn after
            // it.
            painter.save();
            painter.setClipRect(pictureFrame_, Qt::IntersectClip);
            DrawPicture(painter, picture_, target, pictureCache_, context);
            painter.restore();
        }
    }
    for (const WindowlessControl* control : order_) {
        if (!control->Visible()) continue;
        // PaintRect is used rather than the frame, because a shaped caption reaches beyond its
        // frame.
        if (!control->PaintRect().intersects(clip)) continue;
        control->Paint(painter, context);
    }
}

void Canvas::SetArcCentre(QPointF centre) {
    if (centre == arcCentre_) return;
    arcCentre_ = centre;
    for (WindowlessControl* control : order_) control->ArcCentreChanged();
}

WindowlessControl* Canvas::HitTest(const QPointF& pixel) const {
    // Walked from the end, so the topmost of any overlapping controls wins.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
        if ((*it)->Visible() && (*it)->HitTest(pixel)) return *it;
    return nullptr;
}

void Canvas::Add(WindowlessControl* control) {
    order_.push_back(control);
}

void Canvas::Remove(WindowlessControl* control) {
    // Removes every entry of the control, and tells the view even if the control was not listed.
    order_.erase(std::remove(order_.begin(), order_.end(), control), order_.end());
    if (view_) view_->CanvasControlRemoved(control);
}

void Canvas::Restack(WindowlessControl* control, bool toTop) {
    auto it = std::find(order_.begin(), order_.end(), control);
    if (it == order_.end()) return;
    order_.erase(it);
    if (toTop)
        order_.push_back(control);
    else
        order_.insert(order_.begin(), control);
}

void Canvas::SetOrder(std::vector<WindowlessControl*> order) {
    // A control missing from the order would never be drawn or hit again, and one listed
    // twice would be destroyed twice: refuse anything but a reordering.
    std::vector<WindowlessControl*> a = order_, b = order;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    // The sorted copies compare as multisets, so a missing, extra or doubled control makes them
    // differ.
    if (a != b) throw std::invalid_argument("Canvas::SetOrder: not a reordering of the controls");
    if (order == order_) return;
    order_ = std::move(order);
    Invalidate(QRectF(-1e6, -1e6, 2e6, 2e6));
}

void Canvas::Invalidate(const QRectF& pixels) const {
    if (view_) view_->CanvasInvalidated(pixels);
}

void Canvas::PointerChanged(WindowlessControl* control) const {
    if (view_) view_->CanvasPointerChanged(control);
}

}  // namespace forms
