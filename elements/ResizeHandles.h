#pragma once

#include <QPointF>
#include <QRectF>
#include <array>
#include <cstdint>

#include "design/Document.h"
#include "elements/CommandHost.h"

namespace forms {
class PictureBox;
}

namespace elements {

// Where handle `index` (0 top-left, clockwise to 7 middle-left) of inner size `handle`
// stands around an element's frame, all in twips of the surface. The left and top handles
// stand 40 twips off the frame, the right and bottom ones 20, as seen on the screen: on a
// surface shown `zoom` times larger the gaps are that much smaller in its twips.
QPointF CornerPosition(int index, const QRectF& frame, const QSizeF& handle, double zoom = 1);

// The box the fitted and stretched frames of the size modes lie in, in twips of the
// surface: the square from 360 to 7160 twips for the classic formats, a piece's front panel.
QRectF SizeModeBox(surface::LabelFormat format);

// The selection display and what it does: eight handles around the current picture
// element, dragged to resize it, and the four size modes of the Image menu. Owns the
// handles; reaches the window only through the command host.
class ResizeHandles {
public:
    ResizeHandles(design::Document& document, forms::PictureBox& surface,
                  elements::CommandHost& host, elements::DragState& drag);

    std::array<forms::PictureBox*, 8> picPaintResize{};

    void ShowMove(int16_t ObjID);
    void HideCorner();
    void ShowCorner();
    void PlaceCorners();

    void MouseDown(int16_t Index, int Button, int Shift, double X, double Y);
    void MouseMove(int16_t Index, int Button, int Shift, double X, double Y);
    void MouseUp(int16_t Index, int Button, int Shift, double X, double Y);

    using SizeMode = elements::CommandHost::SizeMark;
    // Applies a size mode to the current picture element and marks it in the menu.
    void ChooseSizeMode(SizeMode mode);

private:
    // The frame the handles stand around: the current picture's, or the current track list's
    // box; null when there is none to stand around.
    forms::WindowlessControl* Target() const;
    void ResizeTrackList(int16_t Index, double X, double Y);

    design::Document& doc_;
    forms::PictureBox& surface_;
    elements::CommandHost& host_;
    elements::DragState& drag_;
    int16_t target_ = selection::Picture;  // the kind the handles stand around
};

}  // namespace elements
