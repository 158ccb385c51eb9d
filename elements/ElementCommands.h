#pragma once

// What the commands of every element kind share, written once: the slot an insert fills,
// a drag step, layering and removal of the current element of a kind.

#include <QString>
#include <cstdint>

#include "design/Document.h"
#include "elements/CommandHost.h"
#include "elements/InsertSlot.h"
#include "forms/CommonDialog.h"
#include "forms/WindowlessControl.h"

namespace elements {

// The slot the next insert of a kind fills (see SlotForInsert); refused with an Overflow
// error when the kind's numbering is used up.
template <class Kind>
int16_t NextSlot(const design::Document& doc) {
    return SlotForInsert(Kind::Elements(doc), doc.State.*Kind::Next,
                         QString::fromLatin1(Kind::Noun));
}

// The current element of a kind; an error when it is not loaded.
template <class Kind>
typename Kind::Control& Current(design::Document& doc) {
    return Kind::Elements(doc)(doc.State.*Kind::Selected);
}

// One step of a drag: the element moves by the pointer's travel from its grab point, across
// first, then down, each a move of its own as the run time made them.
inline void DragStep(forms::WindowlessControl& e, const DragState& drag, double X, double Y) {
    e.Move(e.Left() + X - drag.DragX, e.Top());
    e.Move(e.Left(), e.Top() + Y - drag.DragY);
}

// Opens the font dialog on an element's font and colour; the choice is left in the dialog's
// fields. Every kind with a font names its parts alike. Throws as ShowFont does on Cancel.
template <class Control>
void AskFont(forms::CommonDialog& dialog, const Control& e) {
    dialog.Flags = forms::cf::Both | forms::cf::Effects;
    dialog.FontName = e.FontName();
    dialog.FontSize = e.FontSize();
    dialog.FontBold = e.FontBold();
    dialog.FontItalic = e.FontItalic();
    dialog.FontStrikethru = e.FontStrikethru();
    dialog.FontUnderline = e.FontUnderline();
    dialog.Color = e.ForeColor();
    dialog.ShowFont();
}

template <class Kind>
void ToFront(design::Document& doc) {
    Current<Kind>(doc).ZOrder(forms::zorder::BringToFront);
}

template <class Kind>
void ToBack(design::Document& doc) {
    Current<Kind>(doc).ZOrder(forms::zorder::SendToBack);
}

// Asks the kind's removal question and, on Yes, unloads the current element of the kind
// (after `beforeUnload`) and hides the selection display.
template <class Kind, class BeforeUnload>
void RemoveCurrent(design::Document& doc, CommandHost& host, const QString& question,
                   BeforeUnload beforeUnload) {
    if (!ConfirmRemoval(question)) return;
    beforeUnload();
    Kind::Elements(doc).Unload(doc.State.*Kind::Selected);
    host.ShowMove(selection::None);
}

}  // namespace elements
