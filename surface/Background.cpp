#include "app/frmLabel.h"
#include "app/frmPopUp.h"
#include "platform/DialogService.h"

using namespace platform;

void frmLabel::ChangeBackgroundColor() {
    // The dialog starts from the current colour, so a cancel hands that same colour back.
    try {
        cdlColor.Color = picBG->BackColor();
        cdlColor.ShowColor();
        picBG->SetBackColor(cdlColor.Color);
    } catch (const std::exception&) {
    }
}

void frmLabel::picBG_MouseDown(int Button, int, double, double) {
    if (picBG->Picture().Handle() != 0 && Button == button::Right) {
        HideCorner();
        PopupMenu(PopUp->mnuBG.get());
    }
}

void frmLabel::mnuRemoveBG_Click() {
    if (MsgBox(QStringLiteral("Are you sure you want to remove this background picture?          "),
               mb::YesNo + mb::Question + mb::DefaultButton2,
               QStringLiteral("Remove")) != mb::IdYes)
        return;
    picBG->SetPicture(Picture::LoadPicture(QString()));
    ShowMove(0);
}
