/*
 * Carries the window's background commands: the surface's back colour through the colour dialog,
 * the Background menu on a right press over a loaded picture, and removal of that picture after
 * the user confirms.
 */
#include "elements/Background.h"

#include "forms/CommonDialog.h"
#include "forms/DialogService.h"
#include "forms/MouseEvents.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace elements {

Background::Background(design::Document& document, elements::CommandHost& host)
    : doc_(document), host_(host) {}

void Background::ChangeBackgroundColor(CommonDialog& cdlColor) {
    // The dialog starts from the current colour, so a cancel hands that same colour back.
    try {
        cdlColor.Color = doc_.Surface.BackColor();
        cdlColor.ShowColor();
        doc_.Surface.SetBackColor(cdlColor.Color);
    } catch (const std::exception&) {
    }
}

void Background::SurfaceMouseDown(int Button, int, double, double) {
    // A zero picture handle means no background picture, so there is nothing for the menu to act
    // on.
    if (doc_.Surface.Picture().Handle() != 0 && Button == button::Right) {
        host_.ShowMove(selection::None);
        host_.PopupMenu(elements::CommandHost::Menu::Background);
    }
}

void Background::RemovePicture() {
    if (!elements::ConfirmRemoval(
            QStringLiteral("Are you sure you want to remove this background picture?")))
        return;
    doc_.Surface.SetPicture(Picture::LoadPicture(QString()));
    // Nothing stays current after the removal, so the handles hide.
    host_.ShowMove(selection::None);
}

}  // namespace elements
