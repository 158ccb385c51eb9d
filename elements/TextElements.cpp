#include "elements/TextElements.h"

#include "basics/Units.h"
#include "elements/InsertSlot.h"
#include "forms/CommonDialog.h"
#include "forms/DialogService.h"
#include "forms/PictureBox.h"
#include "forms/TextBox.h"
#include "surface/SurfaceGeometry.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace elements {

TextElements::TextElements(design::Document& document, PictureBox& surface,
                           elements::CommandHost& host, elements::DragState& drag)
    : doc_(document), surface_(surface), host_(host), drag_(drag) {
    txtCD = new TextBox(&surface);
    txtCD->setObjectName(QStringLiteral("txtCD"));
    txtCD->setAlignment(Qt::AlignCenter);
    txtCD->setFont(Label::LayoutFont(QFont(QStringLiteral("Tahoma"), 12)));
    txtCD->setStyleSheet(QStringLiteral("background:#FFFFFF;"));
    txtCD->setText(QStringLiteral("Text1"));
    txtCD->hide();
    txtCD->Change = [this] { EditorChange(); };
    txtCD->KeyPress = [this](int& key) { EditorKeyPress(key); };
    txtCD->LostFocus = [this] { EditorLostFocus(); };

    doc_.lblCD(0).Events = {
        [this](int16_t i, int b, int s, double x, double y) { MouseDown(i, b, s, x, y); },
        [this](int16_t i, int b, int s, double x, double y) { MouseMove(i, b, s, x, y); },
        [this](int16_t i, int b, int s, double x, double y) { MouseUp(i, b, s, x, y); },
        [this](int16_t i) { Click(i); }, [this](int16_t i) { DblClick(i); }};
}

TextElements::~TextElements() {
    // The editor outlives this object when the window goes; losing the focus on its way
    // out must not call back into an object that is no longer one.
    txtCD->Change = nullptr;
    txtCD->KeyPress = nullptr;
    txtCD->LostFocus = nullptr;
}

void TextElements::InsertText() {
    int16_t n = 0;
    try {
        n = SlotForInsert(doc_.lblCD, doc_.State.NextLabelIndex, QStringLiteral("text"));
    } catch (const RuntimeError& e) {
        ShowError(e.Description());
        return;
    }

    // Taking the focus closes an open editor; what was typed stays in its element.
    surface_.setFocus();
    Label& e = doc_.lblCD.Load(n);
    e.SetCaption(QStringLiteral("Text%1").arg(n));
    e.SetLeft((surface::TwiceCentreLine - e.Width()) / 2);
    e.SetTop(host_.NewElementTop());
    e.SetVisible(true);
    doc_.State.NextLabelIndex = int16_t(n + 1);
    host_.ShowMove(selection::None);
}

void TextElements::MouseDown(int16_t Index, int Button, int, double X, double Y) {
    doc_.State.SelectedLabel = Index;
    if (Button == button::Left) {
        drag_.DragX = CInt(X);
        drag_.DragY = CInt(Y);
        doc_.lblCD(Index).SetMousePointer(pointer::SizeAll);
    }
    if (Button == button::Right) {
        host_.ShowMove(selection::Text);
        host_.PopupMenu(elements::CommandHost::Menu::Label);
    }
}

void TextElements::MouseMove(int16_t Index, int Button, int, double X, double Y) {
    doc_.State.SelectedLabel = Index;
    // Exactly the left button: with two buttons held the element stays put.
    if (Button != button::Left) return;
    Label& e = doc_.lblCD(Index);
    e.Move(e.Left() + X - drag_.DragX, e.Top());
    e.Move(e.Left(), e.Top() + Y - drag_.DragY);
    // The element is transparent: repaint now, or a trace of it stays at its old place.
    surface_.Refresh();
    host_.ShowMove(selection::Text);
}

void TextElements::MouseUp(int16_t Index, int, int, double, double) {
    doc_.lblCD(Index).SetMousePointer(pointer::Default);
}

void TextElements::Click(int16_t) {
    host_.ShowMove(selection::Text);
}

void TextElements::DblClick(int16_t Index) {
    doc_.State.SelectedLabel = Index;
    const Label& e = doc_.lblCD(doc_.State.SelectedLabel);
    txtCD->setFont(Label::LayoutFont(e.Font()));
    txtCD->SetForeColor(e.ForeColor());
    txtCD->MoveTwips(e.Left() - 30, e.Top() - 30, e.Width() + 80, e.Height() - 30);
    txtCD->setText(e.Caption());
    txtCD->setVisible(true);
    txtCD->setSelection(0, int(txtCD->text().size()));
    txtCD->setFocus(Qt::OtherFocusReason);
}

// Every keystroke reaches the element at once; the editor only grows to the right.
void TextElements::EditorChange() {
    Label& e = doc_.lblCD(doc_.State.SelectedLabel);
    e.SetCaption(txtCD->text());
    txtCD->SetWidthTwips(e.Width() + 80);
}

void TextElements::EditorKeyPress(int& KeyAscii) {
    if (KeyAscii == KeyEnter) {
        CloseEditor();
        KeyAscii = 0;
    }
}

void TextElements::EditorLostFocus() {
    txtCD->setVisible(false);
}

void TextElements::CloseEditor() {
    txtCD->setVisible(false);
}

void TextElements::ChangeFont(CommonDialog& CMDlgMain) {
    // Whatever goes wrong, the command ends quietly and keeps what was already applied.
    try {
        CMDlgMain.Flags = cf::Both | cf::Effects;
        {
            const Label& e = doc_.lblCD(doc_.State.SelectedLabel);
            CMDlgMain.FontName = e.FontName();
            CMDlgMain.FontSize = e.FontSize();
            CMDlgMain.FontBold = e.FontBold();
            CMDlgMain.FontItalic = e.FontItalic();
            CMDlgMain.FontStrikethru = e.FontStrikethru();
            CMDlgMain.FontUnderline = e.FontUnderline();
            CMDlgMain.Color = e.ForeColor();
        }
        CMDlgMain.ShowFont();
        Label& e = doc_.lblCD(doc_.State.SelectedLabel);
        e.SetFontName(CMDlgMain.FontName);
        e.SetFontSize(CMDlgMain.FontSize);
        e.SetFontBold(CMDlgMain.FontBold);
        e.SetFontItalic(CMDlgMain.FontItalic);
        e.SetFontStrikethru(CMDlgMain.FontStrikethru);
        e.SetFontUnderline(CMDlgMain.FontUnderline);
        e.SetForeColor(CMDlgMain.Color);
        host_.ShowMove(selection::Text);
    } catch (const std::exception&) {
    }
}

void TextElements::ToFront() {
    doc_.lblCD(doc_.State.SelectedLabel).ZOrder(zorder::BringToFront);
}

void TextElements::ToBack() {
    doc_.lblCD(doc_.State.SelectedLabel).ZOrder(zorder::SendToBack);
}

void TextElements::Remove() {
    if (!elements::ConfirmRemoval(QStringLiteral("Are you sure you want to remove this label?")))
        return;
    // The editor writes into the current text element, which is the one going away.
    CloseEditor();
    doc_.lblCD.Unload(doc_.State.SelectedLabel);
    host_.ShowMove(selection::None);
}

}  // namespace elements
