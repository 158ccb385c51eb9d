/*
 * Keeps the design surface's background in step with the window. The colour is changed through a
 * colour dialog. A right click on a surface that has a picture opens the background menu. Removing
 * the picture asks for confirmation first. Window actions all go through the command host.
 */
#include "surface/Background.h"

#include "platform/CommonDialog.h"
#include "platform/DialogService.h"
#include "platform/MouseEvents.h"

using namespace platform;

Background::Background(design::Document& document, design::CommandHost& host)
    : doc_(document), host_(host) {}

void Background::ChangeBackgroundColor(CommonDialog& cdlColor) {
    // The dialog starts from the current colour, so a cancel hands that same colour back.
    try {
        cdlColor.Color = doc_.Surface.BackColor();
        cdlColor.ShowColor();
        // Any exception from the dialog skips this line, so the colour stays as it was.
        doc_.Surface.SetBackColor(cdlColor.Color);
    } catch (const std::exception&) {
    }
}

void Background::SurfaceMouseDown(int Button, int, double, double) {
    if (doc_.Surface.Picture().Handle() != 0 && Button == button::Right) {
        host_.ShowMove(0);
        host_.PopupMenu(design::CommandHost::Menu::Background);
    }
}

void Background::RemovePicture() {
    if (!design::ConfirmRemoval(
            QStringLiteral("Are you sure you want to remove this background picture?")))
        return;
    doc_.Surface.SetPicture(Picture::LoadPicture(QString()));
    host_.ShowMove(0);
}
