#include "elements/ResizeHandles.h"

#include "app/frmLabel.h"
#include "app/frmPopUp.h"
#include "platform/RuntimeError.h"
#include "platform/Units.h"

using namespace platform;

namespace {

// Which edge of the frame a handle stands on, per axis: -1 the left (top) edge, +1 the
// right (bottom) edge, 0 the middle. Dragging moves exactly the edges it stands on.
struct HandleSides {
    int x, y;
};
constexpr HandleSides Sides[8] = {{-1, -1}, {0, -1}, {+1, -1}, {+1, 0},
                                  {+1, +1}, {0, +1}, {-1, +1}, {-1, 0}};

// The handles on the left and top stand a little further off than those on the right and
// bottom.
double Place(int side, double start, double length, double handle) {
    if (side < 0) return start - handle - 40;
    if (side > 0) return start + length + 20;
    return start + (length - handle) / 2;
}

}  // namespace

QPointF CornerPosition(int index, const QRectF& frame, const QSizeF& handle) {
    const HandleSides s = Sides[index];
    return {Place(s.x, frame.left(), frame.width(), handle.width()),
            Place(s.y, frame.top(), frame.height(), handle.height())};
}

void frmLabel::picPaintResize_MouseDown(int16_t, int, int, double X, double Y) {
    try {
        ResizeX = CLng(X);
        ResizeY = CLng(Y);
        Resizing = true;
    } catch (const RuntimeError&) {
    }
}

void frmLabel::picPaintResize_MouseMove(int16_t Index, int, int, double X, double Y) {
    try {
        if (!Resizing) return;
        // The handles act on whichever picture element is current now, which the pointer
        // may have changed on its way here.
        ImageControl& e = imgBG(State.SelectedImage);
        e.SetStretch(true);
        PopUp->mnuOriginal->setChecked(true);
        PopUp->mnuStretch->setChecked(false);
        PopUp->mnuMaxWidth->setChecked(false);
        PopUp->mnuMaxHeight->setChecked(false);

        const double dx = X - ResizeX;
        const double dy = Y - ResizeY;
        const HandleSides s = Sides[Index];
        // Each assignment reads what the previous one left; a size that would go below zero
        // is refused by the element and ends the step where it stands.
        if (s.x < 0) {
            e.SetLeft(e.Left() + dx);
            e.SetWidth(e.Width() - dx);
        } else if (s.x > 0) {
            e.SetWidth(e.Width() + dx);
        }
        if (s.y < 0) {
            e.SetTop(e.Top() + dy);
            e.SetHeight(e.Height() - dy);
        } else if (s.y > 0) {
            e.SetHeight(e.Height() + dy);
        }

        ShowMove(2);
        PopUp->mnuOriginal->setChecked(false);
    } catch (const RuntimeError&) {
    }
}

void frmLabel::picPaintResize_MouseUp(int16_t, int, int, double, double) {
    Resizing = false;
}
