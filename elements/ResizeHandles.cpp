#include "elements/ResizeHandles.h"

#include <algorithm>

#include "basics/RuntimeError.h"
#include "basics/Units.h"
#include "forms/PictureBox.h"
#include "surface/SurfaceGeometry.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace elements {

namespace {

// Which edge of the frame a handle stands on, per axis: -1 the left (top) edge, +1 the
// right (bottom) edge, 0 the middle. Dragging moves exactly the edges it stands on.
struct HandleSides {
    int x, y;
};
constexpr HandleSides Sides[8] = {{-1, -1}, {0, -1}, {+1, -1}, {+1, 0},
                                  {+1, +1}, {0, +1}, {-1, +1}, {-1, 0}};

constexpr int HandlePointers[8] = {pointer::SizeNWSE, pointer::SizeNS,   pointer::SizeNESW,
                                   pointer::SizeWE,   pointer::SizeNWSE, pointer::SizeNS,
                                   pointer::SizeNESW, pointer::SizeWE};

// The handles on the left and top stand a little further off than those on the right and
// bottom.
double Place(int side, double start, double length, double handle) {
    if (side < 0) return start - handle - 40;
    if (side > 0) return start + length + 20;
    return start + (length - handle) / 2;
}

// The fitted and stretched frames lie in the square from 360 to 7160 twips on both axes;
// "Original Size" centres on that square's vertical middle line.
constexpr double Side = 6800;
constexpr double Margin = 360;
constexpr double OriginalTop = 500;

void Apply(ImageControl& e, ResizeHandles::SizeMode mode) {
    using Mode = ResizeHandles::SizeMode;
    // The picture's own size in HIMETRIC: only the ratio matters.
    const double pw = e.Picture().Width();
    const double ph = e.Picture().Height();
    switch (mode) {
        case Mode::Original:
            e.SetStretch(false);
            e.SetLeft((surface::TwiceCentreLine - e.Width()) / 2);
            e.SetTop(OriginalTop);
            return;
        case Mode::Stretch:
            e.SetStretch(true);
            e.SetWidth(Side);
            e.SetHeight(Side);
            break;
        case Mode::MaxWidth:
            // Off first, so that the element starts from the picture's own size.
            e.SetStretch(false);
            e.SetStretch(true);
            e.SetWidth(Side);
            e.SetHeight(double(e.Width()) * ph / pw);
            break;
        case Mode::MaxHeight:
            e.SetStretch(false);
            e.SetStretch(true);
            e.SetHeight(Side);
            e.SetWidth(double(e.Height()) * pw / ph);
            break;
    }
    e.SetLeft(Margin);
    e.SetTop(Margin);
}

}  // namespace

QPointF CornerPosition(int index, const QRectF& frame, const QSizeF& handle) {
    const HandleSides s = Sides[index];
    return {Place(s.x, frame.left(), frame.width(), handle.width()),
            Place(s.y, frame.top(), frame.height(), handle.height())};
}

ResizeHandles::ResizeHandles(design::Document& document, PictureBox& surface,
                             elements::CommandHost& host, elements::DragState& drag)
    : doc_(document), host_(host), drag_(drag) {
    const QImage handle(QStringLiteral(":/resources/handle.png"));
    for (int i = 0; i < 8; ++i) {
        auto* h = new PictureBox(&surface, int16_t(i));
        h->setObjectName(QStringLiteral("picPaintResize%1").arg(i));
        h->SetBackColor(i == 0 ? 0x808080 : White);
        h->SetPicture(Picture(handle));
        h->SetSizeTwips(100, 100);
        h->SetMousePointer(HandlePointers[i]);
        h->setFocusPolicy(Qt::NoFocus);
        // Moved at every step of a drag: an opaque child is moved by copying the window's
        // pixels, which takes along what the masks above the surface left there; repainted
        // instead, it leaves the masks whole.
        h->setAttribute(Qt::WA_OpaquePaintEvent, false);
        h->Events = {
            [this](int16_t i, int b, int s, double x, double y) { MouseDown(i, b, s, x, y); },
            [this](int16_t i, int b, int s, double x, double y) { MouseMove(i, b, s, x, y); },
            [this](int16_t i, int b, int s, double x, double y) { MouseUp(i, b, s, x, y); },
            nullptr, nullptr};
        picPaintResize[size_t(i)] = h;
    }
}

void ResizeHandles::ShowMove(int16_t ObjID) {
    if (ObjID == selection::Text) {
        HideCorner();
    } else if (ObjID == selection::Picture) {
        target_ = selection::Picture;
        ShowCorner();
        PlaceCorners();
    } else if (ObjID == selection::TrackList) {
        target_ = selection::TrackList;
        // A list in the ring has no box to resize.
        if (Target()) {
            ShowCorner();
            PlaceCorners();
        } else {
            HideCorner();
        }
    } else if (ObjID == selection::None) {
        HideCorner();
    }
}

forms::WindowlessControl* ResizeHandles::Target() const {
    if (target_ == selection::TrackList) {
        const int16_t i = doc_.State.SelectedTrackList;
        if (i < 1 || !doc_.lstTracks.IsLoaded(i) || doc_.lstTracks(i).InRing()) return nullptr;
        return &doc_.lstTracks(i);
    }
    return &doc_.imgBG(doc_.State.SelectedImage);
}

void ResizeHandles::HideCorner() {
    for (PictureBox* handle : picPaintResize) handle->setVisible(false);
}

void ResizeHandles::ShowCorner() {
    for (PictureBox* handle : picPaintResize) handle->setVisible(true);
}

void ResizeHandles::PlaceCorners() {
    const WindowlessControl* target = Target();
    if (!target) return;
    const WindowlessControl& e = *target;
    for (int i = 0; i < 8; ++i) {
        PictureBox* handle = picPaintResize[size_t(i)];
        const QPointF at = CornerPosition(i, QRectF(e.Left(), e.Top(), e.Width(), e.Height()),
                                          QSizeF(handle->ScaleWidth(), handle->ScaleHeight()));
        handle->MoveTwips(at.x(), at.y());
    }
}

void ResizeHandles::MouseDown(int16_t, int, int, double X, double Y) {
    try {
        drag_.ResizeX = CLng(X);
        drag_.ResizeY = CLng(Y);
        drag_.Resizing = true;
    } catch (const RuntimeError&) {
    }
}

void ResizeHandles::MouseMove(int16_t Index, int, int, double X, double Y) {
    using Mark = elements::CommandHost::SizeMark;
    try {
        if (!drag_.Resizing) return;
        if (target_ == selection::TrackList) {
            ResizeTrackList(Index, X, Y);
            return;
        }
        // The handles act on whichever picture element is current now, which the pointer
        // may have changed on its way here.
        ImageControl& e = doc_.imgBG(doc_.State.SelectedImage);
        e.SetStretch(true);
        host_.SetSizeMark(Mark::Original, true);
        host_.SetSizeMark(Mark::Stretch, false);
        host_.SetSizeMark(Mark::MaxWidth, false);
        host_.SetSizeMark(Mark::MaxHeight, false);

        const double dx = X - drag_.ResizeX;
        const double dy = Y - drag_.ResizeY;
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

        ShowMove(selection::Picture);
        host_.SetSizeMark(Mark::Original, false);
    } catch (const RuntimeError&) {
    }
}

// A track list's box follows the handle, never smaller than a handle's room.
void ResizeHandles::ResizeTrackList(int16_t Index, double X, double Y) {
    WindowlessControl* target = Target();
    if (!target) return;
    WindowlessControl& e = *target;
    const double dx = X - drag_.ResizeX;
    const double dy = Y - drag_.ResizeY;
    const HandleSides s = Sides[Index];
    constexpr double Least = 300;
    QRectF box(e.Left(), e.Top(), e.Width(), e.Height());
    if (s.x < 0) box.setLeft(std::min(box.left() + dx, box.right() - Least));
    if (s.x > 0) box.setRight(std::max(box.right() + dx, box.left() + Least));
    if (s.y < 0) box.setTop(std::min(box.top() + dy, box.bottom() - Least));
    if (s.y > 0) box.setBottom(std::max(box.bottom() + dy, box.top() + Least));
    design::SetFrame(e, box);
    ShowMove(selection::TrackList);
}

void ResizeHandles::MouseUp(int16_t, int, int, double, double) {
    drag_.Resizing = false;
}

void ResizeHandles::ChooseSizeMode(SizeMode mode) {
    Apply(doc_.imgBG(doc_.State.SelectedImage), mode);
    ShowMove(selection::None);
    for (int i = 0; i < 4; ++i)
        host_.SetSizeMark(elements::CommandHost::SizeMark(i), i == int(mode));
}

}  // namespace elements
