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
double Place(int side, double start, double length, double handle, double zoom) {
    if (side < 0) return start - handle - 40 / zoom;
    if (side > 0) return start + length + 20 / zoom;
    return start + (length - handle) / 2;
}

// "Original Size" starts this far below the top of the size modes' box (500 twips on the
// classic surface), centred on the format's middle line.
constexpr double OriginalBelowTop = 140;

void Apply(ImageControl& e, ResizeHandles::SizeMode mode, surface::LabelFormat format) {
    using Mode = ResizeHandles::SizeMode;
    const QRectF box = SizeModeBox(format);
    // The picture's own size in HIMETRIC: only the ratio matters.
    const double pw = e.Picture().Width();
    const double ph = e.Picture().Height();
    switch (mode) {
        case Mode::Original:
            e.SetStretch(false);
            e.SetLeft((surface::FormatOf(format).TwiceCentreLine() - e.Width()) / 2);
            e.SetTop(box.top() + OriginalBelowTop);
            return;
        case Mode::Stretch:
            e.SetStretch(true);
            e.SetWidth(box.width());
            e.SetHeight(box.height());
            break;
        case Mode::MaxWidth:
            // Off first, so that the element starts from the picture's own size.
            e.SetStretch(false);
            e.SetStretch(true);
            e.SetWidth(box.width());
            e.SetHeight(double(e.Width()) * ph / pw);
            break;
        case Mode::MaxHeight:
            e.SetStretch(false);
            e.SetStretch(true);
            e.SetHeight(box.height());
            e.SetWidth(double(e.Height()) * pw / ph);
            break;
    }
    e.SetLeft(box.left());
    e.SetTop(box.top());
}

}  // namespace

QPointF CornerPosition(int index, const QRectF& frame, const QSizeF& handle, double zoom) {
    const HandleSides s = Sides[index];
    return {Place(s.x, frame.left(), frame.width(), handle.width(), zoom),
            Place(s.y, frame.top(), frame.height(), handle.height(), zoom)};
}

QRectF SizeModeBox(surface::LabelFormat format) {
    const surface::LabelFormatRecord& record = surface::FormatOf(format);
    // A picture fitted to a piece goes on the panel that faces the front, where new pictures
    // start: stretched over the whole piece it would run round the spine onto the back.
    if (record.IsPiece()) {
        const QRectF panel = record.FrontPanelRect();
        return QRectF(PixelsToTwips(panel.left()), PixelsToTwips(panel.top()),
                      PixelsToTwips(panel.width()), PixelsToTwips(panel.height()));
    }
    constexpr double Margin = 360;
    constexpr double Side = 6800;
    return QRectF(Margin, Margin, Side, Side);
}

ResizeHandles::ResizeHandles(design::Document& document, PictureBox& surface,
                             elements::CommandHost& host, elements::DragState& drag)
    : doc_(document), surface_(surface), host_(host), drag_(drag) {
    const QImage handle(QStringLiteral(":/resources/handle.png"));
    for (int i = 0; i < 8; ++i) {
        auto* h = new PictureBox(&surface, int16_t(i));
        h->setObjectName(QStringLiteral("picPaintResize%1").arg(i));
        h->SetBackColor(i == 0 ? 0x808080 : White);
        h->SetPicture(Picture(handle));
        h->SetSizeTwips(100, 100);
        // A handle is grabbed with the pointer: as large on the screen at any zoom.
        h->SetKeepsScreenSize(true);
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
    const double zoom = surface_.Zoom();
    for (int i = 0; i < 8; ++i) {
        PictureBox* handle = picPaintResize[size_t(i)];
        const QPointF at =
            CornerPosition(i, QRectF(e.Left(), e.Top(), e.Width(), e.Height()),
                           QSizeF(handle->ScaleWidth(), handle->ScaleHeight()) / zoom, zoom);
        handle->MoveTwips(at.x(), at.y());
    }
}

// The handles are not zoomed with the surface: the pointer's travel over them is taken back
// to the surface's twips.
void ResizeHandles::MouseDown(int16_t, int, int, double X, double Y) {
    X /= surface_.Zoom();
    Y /= surface_.Zoom();
    try {
        drag_.ResizeX = CLng(X);
        drag_.ResizeY = CLng(Y);
        drag_.Resizing = true;
    } catch (const RuntimeError&) {
    }
}

void ResizeHandles::MouseMove(int16_t Index, int, int, double X, double Y) {
    using Mark = elements::CommandHost::SizeMark;
    X /= surface_.Zoom();
    Y /= surface_.Zoom();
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
    Apply(doc_.imgBG(doc_.State.SelectedImage), mode, doc_.Format);
    ShowMove(selection::None);
    for (int i = 0; i < 4; ++i)
        host_.SetSizeMark(elements::CommandHost::SizeMark(i), i == int(mode));
}

}  // namespace elements
