#include "app/frmLabel.h"
#include "app/frmPopUp.h"
#include "elements/InsertSlot.h"
#include "platform/DialogService.h"
#include "platform/Units.h"

using namespace platform;

namespace {

// New elements are centred about x = 3580 twips, not about the surface's middle.
constexpr double TwiceCentreLine = 7160;

// The open dialog's filter. PNG is what most pictures come as today, so it is offered
// beside the classic formats; the odd spaces after two semicolons are the dialog's own.
const QString PictureFilter = QStringLiteral(
    "All Picture Files|*.bmp;*.dib;*.gif;*.jpg; *.wmf;*.emf;*.ico;*.cur;*.png"
    "|Bitmaps (*.bmp;*.dib)|*.bmp;*.dib"
    "|GIF Images (*.gif)|*.gif"
    "|JPEG Images (*.jpg)|*.jpg"
    "|PNG Images (*.png)|*.png"
    "|MetaFiles (*.wmf;*.emf)|*.wmf; *.emf"
    "|Icons (*.ico;*.cur)|*.ico;*.cur");

// A step of a handler that goes on with the next step when this one fails.
template <class Step>
void ResumeNext(Step step) {
    try {
        step();
    } catch (const RuntimeError&) {
    }
}

}  // namespace

void frmLabel::InsertPicture(bool asBackground) {
    try {
        // A full counter is known before the user picks a file: refuse before asking.
        const int16_t n =
            asBackground ? int16_t(0)
                         : SlotForInsert(imgBG, State.NextImageIndex, QStringLiteral("picture"));

        cdlOpen.Filter = PictureFilter;
        cdlOpen.FileName = QString();
        cdlOpen.DialogTitle = QStringLiteral("Select Picture File");
        cdlOpen.CancelError = false;
        cdlOpen.ShowOpen();
        if (cdlOpen.FileName.isEmpty()) return;

        if (asBackground) {
            picBG->SetPicture(Picture::LoadPicture(cdlOpen.FileName));
            return;
        }

        picBG->setFocus();
        ImageControl& e = imgBG.Load(n);
        try {
            e.SetPicture(Picture::LoadPicture(cdlOpen.FileName));
        } catch (...) {
            // A slot left behind without a picture would refuse every later insert.
            imgBG.Unload(n);
            throw;
        }
        PopUp->mnuOriginal->setChecked(true);
        e.SetStretch(false);
        e.SetLeft((TwiceCentreLine - e.Width()) / 2);
        e.SetTop(NewElementTop());
        e.SetVisible(true);
        ShowMove(0);
        State.NextImageIndex = int16_t(n + 1);
    } catch (const RuntimeError& e) {
        ShowError(e.Description());
    }
}

void frmLabel::imgBG_Click(int16_t Index) {
    State.SelectedImage = Index;
    if (imgBG(Index).Picture().Handle() != 0) ShowMove(2);
}

void frmLabel::imgBG_MouseDown(int16_t Index, int Button, int, double X, double Y) {
    State.SelectedImage = Index;
    if (imgBG(Index).Picture().Handle() == 0) return;
    // A grab point beyond the 16-bit range (a huge element far off the surface) loses only
    // that coordinate; the rest of the press still happens.
    if (Button == button::Left) {
        ResumeNext([&] { DragX = CInt(X); });
        ResumeNext([&] { DragY = CInt(Y); });
        ResumeNext([&] { imgBG(Index).SetMousePointer(pointer::SizeAll); });
    }
    if (Button == button::Right) {
        ResumeNext([&] { ShowMove(2); });
        ResumeNext([&] { PopupMenu(PopUp->mnuImage.get()); });
    }
}

void frmLabel::imgBG_MouseMove(int16_t Index, int Button, int, double X, double Y) {
    State.SelectedImage = Index;
    ImageControl& e = imgBG(Index);
    if (e.Picture().Handle() == 0) return;
    // Only a drag armed by a left press moves the element, and only with the left button alone.
    if (e.MousePointer() != pointer::SizeAll || Button != button::Left) return;
    e.Move(e.Left() + X - DragX, e.Top());
    e.Move(e.Left(), e.Top() + Y - DragY);
    ShowMove(2);
}

// Acts on the current element rather than on the one that reports the release.
void frmLabel::imgBG_MouseUp(int16_t, int, int, double, double) {
    ImageControl& e = imgBG(State.SelectedImage);
    if (e.Picture().Handle() == 0) return;
    e.SetMousePointer(pointer::Default);
    ShowMove(2);
}

void frmLabel::toFrontImg_Click() {
    imgBG(State.SelectedImage).ZOrder(0);
}

void frmLabel::toBackImg_Click() {
    imgBG(State.SelectedImage).ZOrder(1);
}

void frmLabel::mnuRemovImg_Click() {
    if (MsgBox(QStringLiteral("Are you sure you want to remove this picture?") + TenSpaces,
               mb::YesNo + mb::Question + mb::DefaultButton2,
               QStringLiteral("Remove")) != mb::IdYes)
        return;
    imgBG.Unload(State.SelectedImage);
    ShowMove(0);
}
