/*
 * Keeps a text box's frame in twips and converts it to pixels whenever the frame changes, scaled
 * by the parent picture box's zoom. It also forwards Qt's text-change, key and focus-out events to
 * the Change, KeyPress and LostFocus handlers through RunHandler.
 */
#include "forms/TextBox.h"

#include <QKeyEvent>
#include <cmath>

#include "basics/Units.h"
#include "forms/DialogService.h"
#include "forms/PictureBox.h"

namespace forms {

using namespace basics;

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (Change) RunHandler(Change);
    });
}

void TextBox::Apply() {
    const auto* box = qobject_cast<const PictureBox*>(parentWidget());
    // Only a PictureBox parent supplies a zoom; any other parent, or none, counts as 1.
    const double zoom = box ? box->Zoom() : 1;
    if (zoom == 1) {
        setGeometry(TwipsToPixels(left_), TwipsToPixels(top_), std::max(0, TwipsToPixels(width_)),
                    std::max(0, TwipsToPixels(height_)));
        return;
    }
    // Each twip value is divided by TwipsPerPixel, multiplied by the zoom and rounded to the
    // nearest pixel. Widths and heights below zero become 0.
    auto pixels = [zoom](double twips) { return int(std::lround(twips / TwipsPerPixel * zoom)); };
    setGeometry(pixels(left_), pixels(top_), std::max(0, pixels(width_)),
                std::max(0, pixels(height_)));
}

void TextBox::setVisible(bool visible) {
    if (!visible && hasFocus() && parentWidget()) parentWidget()->setFocus(Qt::OtherFocusReason);
    QLineEdit::setVisible(visible);
}

void TextBox::MoveTwips(double left, double top, double width, double height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Apply();
}

void TextBox::SetWidthTwips(double width) {
    width_ = width;
    Apply();
}

void TextBox::SetForeColor(OleColor color) {
    foreColor_ = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Text, ToQColor(color));
    setPalette(pal);
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    // Keys that produce no text, such as arrows, bypass KeyPress.
    if (KeyPress && !event->text().isEmpty()) {
        int code = event->text().at(0).unicode();
        // Enter and Return report 13 (KeyEnter) whatever text Qt attaches.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) code = 13;
        RunHandler([&] { KeyPress(code); });
        // Only a code of 0 swallows the key. Any other value, even a changed one, lets Qt handle
        // the original event.
        if (code == 0) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A pop-up menu borrowing the focus for a moment is no loss of it.
    if (event->reason() == Qt::PopupFocusReason) return;
    if (LostFocus) RunHandler(LostFocus);
}

}  // namespace forms
