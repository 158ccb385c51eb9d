/*
 * Shows, hides and places the eight resize handles of the window. ShowMove shows the handles and
 * places them around the selected image for 2, and hides them for 0 and 1; any other value leaves
 * them as they are.
 */
#include "app/frmLabel.h"
#include "elements/ResizeHandles.h"

using namespace platform;

void frmLabel::ShowMove(int16_t ObjID) {
    if (ObjID == 1) {
        HideCorner();
    } else if (ObjID == 2) {
        ShowCorner();
        PlaceCorners();
    } else if (ObjID == 0) {
        HideCorner();
    }
}

void frmLabel::HideCorner() {
    for (PictureBox* handle : picPaintResize) handle->setVisible(false);
}

void frmLabel::ShowCorner() {
    for (PictureBox* handle : picPaintResize) handle->setVisible(true);
}

void frmLabel::PlaceCorners() {
    const ImageControl& e = imgBG(State.SelectedImage);
    for (int i = 0; i < 8; ++i) {
        PictureBox* handle = picPaintResize[size_t(i)];
        // Placed at zoom 1 around the selected image's frame, each handle sized by its own scale
        // size.
        const QPointF at = CornerPosition(i, QRectF(e.Left(), e.Top(), e.Width(), e.Height()),
                                          QSizeF(handle->ScaleWidth(), handle->ScaleHeight()));
        handle->MoveTwips(at.x(), at.y());
    }
}

// A click on the empty surface clears the selection display; the current elements stay.
void frmLabel::picBG_Click() {
    ShowMove(0);
}
