#include "app/frmLabel.h"
#include "app/frmPopUp.h"
#include "elements/InsertSlot.h"
#include "platform/DialogService.h"
#include "platform/Units.h"

using namespace platform;

namespace {
// New elements are centred about x = 3580 twips, not about the surface's middle.
constexpr double TwiceCentreLine = 7160;

// Hiding the editor hands the keyboard focus to the surface (the text box sees to it), so
// no key typed afterwards reaches the element.
void CloseEditor(frmLabel& w) {
    w.txtCD->setVisible(false);
}
}  // namespace

void frmLabel::InsertText() {
    int16_t n = 0;
    try {
        n = SlotForInsert(lblCD, State.NextLabelIndex, QStringLiteral("text"));
    } catch (const RuntimeError& e) {
        ShowError(e.Description());
        return;
    }

    // Taking the focus closes an open editor; what was typed stays in its element.
    picBG->setFocus();
    Label& e = lblCD.Load(n);
    e.SetCaption(QStringLiteral("Text%1").arg(n));
    e.SetLeft((TwiceCentreLine - e.Width()) / 2);
    e.SetTop(NewElementTop());
    e.SetVisible(true);
    State.NextLabelIndex = int16_t(n + 1);
    ShowMove(0);
}

void frmLabel::lblCD_MouseDown(int16_t Index, int Button, int, double X, double Y) {
    State.SelectedLabel = Index;
    if (Button == button::Left) {
        DragX = CInt(X);
        DragY = CInt(Y);
        lblCD(Index).SetMousePointer(pointer::SizeAll);
    }
    if (Button == button::Right) {
        ShowMove(1);
        PopupMenu(PopUp->mnuLabel.get());
    }
}

void frmLabel::lblCD_MouseMove(int16_t Index, int Button, int, double X, double Y) {
    State.SelectedLabel = Index;
    // Exactly the left button: with two buttons held the element stays put.
    if (Button != button::Left) return;
    Label& e = lblCD(Index);
    e.Move(e.Left() + X - DragX, e.Top());
    e.Move(e.Left(), e.Top() + Y - DragY);
    // The element is transparent: repaint now, or a trace of it stays at its old place.
    picBG->Refresh();
    ShowMove(1);
}

void frmLabel::lblCD_MouseUp(int16_t Index, int, int, double, double) {
    lblCD(Index).SetMousePointer(pointer::Default);
}

void frmLabel::lblCD_Click(int16_t) {
    ShowMove(1);
}

void frmLabel::lblCD_DblClick(int16_t Index) {
    State.SelectedLabel = Index;
    const Label& e = lblCD(State.SelectedLabel);
    txtCD->setFont(Label::LayoutFont(e.Font()));
    txtCD->SetForeColor(e.ForeColor());
    txtCD->MoveTwips(e.Left() - 30, e.Top() - 30, e.Width() + 80, e.Height() - 30);
    txtCD->setText(e.Caption());
    txtCD->setVisible(true);
    txtCD->setSelection(0, int(txtCD->text().size()));
    txtCD->setFocus(Qt::OtherFocusReason);
}

// Every keystroke reaches the element at once; the editor only grows to the right.
void frmLabel::txtCD_Change() {
    Label& e = lblCD(State.SelectedLabel);
    e.SetCaption(txtCD->text());
    txtCD->SetWidthTwips(e.Width() + 80);
}

void frmLabel::txtCD_KeyPress(int& KeyAscii) {
    if (KeyAscii == 13) {
        CloseEditor(*this);
        KeyAscii = 0;
    }
}

void frmLabel::txtCD_LostFocus() {
    txtCD->setVisible(false);
}

void frmLabel::mnuFont_Click() {
    // Whatever goes wrong, the command ends quietly and keeps what was already applied.
    try {
        CMDlgMain.Flags = 259;  // screen and printer fonts, with effects and colour
        {
            const Label& e = lblCD(State.SelectedLabel);
            CMDlgMain.FontName = e.FontName();
            CMDlgMain.FontSize = e.FontSize();
            CMDlgMain.FontBold = e.FontBold();
            CMDlgMain.FontItalic = e.FontItalic();
            CMDlgMain.FontStrikethru = e.FontStrikethru();
            CMDlgMain.FontUnderline = e.FontUnderline();
            CMDlgMain.Color = e.ForeColor();
        }
        CMDlgMain.ShowFont();
        Label& e = lblCD(State.SelectedLabel);
        e.SetFontName(CMDlgMain.FontName);
        e.SetFontSize(CMDlgMain.FontSize);
        e.SetFontBold(CMDlgMain.FontBold);
        e.SetFontItalic(CMDlgMain.FontItalic);
        e.SetFontStrikethru(CMDlgMain.FontStrikethru);
        e.SetFontUnderline(CMDlgMain.FontUnderline);
        e.SetForeColor(CMDlgMain.Color);
        ShowMove(1);
    } catch (const std::exception&) {
    }
}

void frmLabel::toFrontLbl_Click() {
    lblCD(State.SelectedLabel).ZOrder(0);
}

void frmLabel::toBackLbl_Click() {
    lblCD(State.SelectedLabel).ZOrder(1);
}

void frmLabel::mnuRemove_Click() {
    if (MsgBox(QStringLiteral("Are you sure you want to remove this label?") + TenSpaces,
               mb::YesNo + mb::Question + mb::DefaultButton2,
               QStringLiteral("Remove")) != mb::IdYes)
        return;
    // The editor writes into the current text element, which is the one going away.
    CloseEditor(*this);
    lblCD.Unload(State.SelectedLabel);
    ShowMove(0);
}
