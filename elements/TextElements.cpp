#include "elements/TextElements.h"

#include <QFontMetricsF>
#include <cmath>
#include <numbers>

#include "basics/Units.h"
#include "elements/ElementCommands.h"
#include "forms/CommonDialog.h"
#include "forms/DialogService.h"
#include "forms/FaceFont.h"
#include "forms/PictureBox.h"
#include "forms/TextBox.h"
#include "surface/LabelFormat.h"
#include "surface/LabelGeometry.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace elements {

namespace {

using Kind = TextShape::Kind;

// Degrees clockwise from 12 o'clock, as the shapes count.
double ClockAngle(QPointF fromCentre) {
    return std::atan2(fromCentre.x(), -fromCentre.y()) * 180 / std::numbers::pi;
}

double Length(QPointF v) {
    return std::hypot(v.x(), v.y());
}

// The surface pixel under the pointer, from a mouse event's place on an element.
QPointF PointerPixel(const Label& e, double X, double Y) {
    return QPointF(e.Left() + X, e.Top() + Y) / TwipsPerPixel;
}

}  // namespace

TextElements::TextElements(design::Document& document, PictureBox& surface,
                           elements::CommandHost& host, elements::DragState& drag)
    : doc_(document), surface_(surface), host_(host), drag_(drag) {
    txtCD = new TextBox(&surface);
    txtCD->setObjectName(QStringLiteral("txtCD"));
    txtCD->setAlignment(Qt::AlignCenter);
    txtCD->setFont(Label::LayoutFont(forms::FaceFont(12)));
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
        n = NextSlot<design::TextKind>(doc_);
    } catch (const RuntimeError& e) {
        ShowError(e.Description());
        return;
    }

    // Taking the focus closes an open editor; what was typed stays in its element.
    surface_.setFocus();
    Label& e = doc_.lblCD.Load(n);
    e.SetCaption(QStringLiteral("Text%1").arg(n));
    e.SetLeft((surface::FormatOf(doc_.Format).TwiceCentreLine() - e.Width()) / 2);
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
        Label& e = doc_.lblCD(Index);
        e.SetMousePointer(pointer::SizeAll);
        if (e.Shape().kind == Kind::Arched) {
            const QPointF v = PointerPixel(e, X, Y) - doc_.Surface.ArcCentre();
            drag_.ArcAngleLead = ClockAngle(v) - e.Shape().angle;
            drag_.ArcRadiusLead = PixelsToTwips(Length(v)) - e.Shape().radius;
        }
    }
    if (Button == button::Right) {
        host_.ShowMove(selection::Text);
        host_.PopupMenu(elements::CommandHost::Menu::Label);
    }
}

void TextElements::MouseMove(int16_t Index, int Button, int Shift, double X, double Y) {
    doc_.State.SelectedLabel = Index;
    // Exactly the left button: with two buttons held the element stays put.
    if (Button != button::Left) return;
    Label& e = doc_.lblCD(Index);
    if (e.Shape().kind == Kind::Arched) {
        DragArch(e, Shift, X, Y);
    } else {
        DragStep(e, drag_, X, Y);
    }
    // The element is transparent: repaint now, or a trace of it stays at its old place.
    surface_.Refresh();
    host_.ShowMove(selection::Text);
}

// An arched caption goes round its centre with the pointer; with Shift held the pointer's
// distance from the centre sets its radius too.
void TextElements::DragArch(Label& e, int Shift, double X, double Y) {
    const QPointF v = PointerPixel(e, X, Y) - doc_.Surface.ArcCentre();
    const double reach = PixelsToTwips(Length(v));
    TextShape shape = e.Shape();
    shape.angle = ClockAngle(v) - drag_.ArcAngleLead;
    if (Shift & shift::Shift)
        shape.radius = std::max(double(TwipsPerPixel), reach - drag_.ArcRadiusLead);
    else
        // Shift pressed later starts from wherever the pointer then is.
        drag_.ArcRadiusLead = reach - shape.radius;
    e.SetShape(shape);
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
    // A shaped caption is edited straight, over the middle of where it is drawn.
    const QPointF middle = PixelsToTwips(1) * e.CaptionMiddle();
    const QPointF corner = e.Shape().kind == Kind::Arched
                               ? middle - QPointF(e.Width() / 2, e.Height() / 2)
                               : QPointF(e.Left(), e.Top());
    txtCD->MoveTwips(corner.x() - 30, corner.y() - 30, e.Width() + 80, e.Height() - 30);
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
        AskFont(CMDlgMain, doc_.lblCD(doc_.State.SelectedLabel));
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

TextShape TextElements::SuggestedArch(const Label& e) const {
    TextShape arch;
    arch.kind = Kind::Arched;
    arch.side = TextShape::Side::Auto;
    const QFontMetricsF metrics(Label::LayoutFont(e.Font()));
    const QPointF v = e.CaptionMiddle() - doc_.Surface.ArcCentre();
    double middle = Length(v);
    if (middle < 2 * metrics.height()) {
        // Too near the centre to tell a direction: over the top, well inside the label.
        arch.angle = 0;
        middle = 0.4 * surface::LabelBounds(doc_.Format).width();
    } else {
        arch.angle = ClockAngle(v);
    }
    // The letters stay where they stand: their middle lies half their height outward of the
    // baseline over the top, inward under the bottom.
    const double lift = (metrics.ascent() - metrics.descent()) / 2;
    const bool top = -90 < arch.angle && arch.angle <= 90;  // where Auto reads over the top
    arch.radius = PixelsToTwips(std::max(1.0, middle + (top ? -lift : lift)));
    return Label::CanonicalShape(arch);
}

void TextElements::ChangeShape() {
    const int16_t index = doc_.State.SelectedLabel;
    // The hidden template is no caption of the design.
    if (index < 1 || !doc_.lblCD.IsLoaded(index)) return;
    const TextShape before = doc_.lblCD(index).Shape();
    TextShape chosen = before;
    // Looked up at each change: the dialog waits, and the element must still be there.
    auto apply = [this, index](const TextShape& shape) {
        if (doc_.lblCD.IsLoaded(index)) doc_.lblCD(index).SetShape(shape);
    };
    const bool accepted = host_.AskTextShape(chosen, SuggestedArch(doc_.lblCD(index)), apply);
    apply(accepted ? chosen : before);
    host_.ShowMove(selection::Text);
}

bool TextElements::NudgeArched(int16_t Index, double dx, double dy) {
    if (!doc_.lblCD.IsLoaded(Index)) return false;
    Label& e = doc_.lblCD(Index);
    if (e.Shape().kind != Kind::Arched) return false;
    const QPointF from = e.CaptionMiddle() - doc_.Surface.ArcCentre();
    const QPointF to = from + QPointF(dx, dy) / TwipsPerPixel;
    TextShape shape = e.Shape();
    shape.angle = ClockAngle(to);
    shape.radius =
        std::max(double(TwipsPerPixel), shape.radius + PixelsToTwips(Length(to) - Length(from)));
    e.SetShape(shape);
    return true;
}

void TextElements::ToFront() {
    elements::ToFront<design::TextKind>(doc_);
}

void TextElements::ToBack() {
    elements::ToBack<design::TextKind>(doc_);
}

void TextElements::Remove() {
    // The editor writes into the current text element, which is the one going away.
    RemoveCurrent<design::TextKind>(doc_, host_,
                                    QStringLiteral("Are you sure you want to remove this label?"),
                                    [this] { CloseEditor(); });
}

}  // namespace elements
