#pragma once

#include <cstdint>

#include "design/Document.h"
#include "elements/CommandHost.h"

namespace forms {
class PictureBox;
class TextBox;
struct CommonDialog;
}  // namespace forms

namespace elements {

// Text elements: inserting, dragging, editing in place, font and colour, layering and
// removal. Owns the inline editor; reaches the window only through the command host.
class TextElements {
public:
    TextElements(design::Document& document, forms::PictureBox& surface,
                 elements::CommandHost& host, elements::DragState& drag);
    ~TextElements();

    forms::TextBox* txtCD = nullptr;  // the inline editor, a child of the surface

    void InsertText();

    void MouseDown(int16_t Index, int Button, int Shift, double X, double Y);
    void MouseMove(int16_t Index, int Button, int Shift, double X, double Y);
    void MouseUp(int16_t Index, int Button, int Shift, double X, double Y);
    void Click(int16_t Index);
    void DblClick(int16_t Index);

    void EditorChange();
    void EditorKeyPress(int& KeyAscii);
    void EditorLostFocus();
    // Hiding the editor hands the keyboard focus to the surface, so no key typed
    // afterwards reaches the element.
    void CloseEditor();

    void ChangeFont(forms::CommonDialog& fontDialog);
    // The text shape dialog on the current text element: each change shows at once, and a
    // cancel puts back the shape it started with.
    void ChangeShape();
    // Moves an arched caption as if its middle were pushed by (dx, dy) twips: around its
    // centre and nearer to it or farther. False, having done nothing, for other captions,
    // which move by their frame.
    bool NudgeArched(int16_t Index, double dx, double dy);
    void ToFront();
    void ToBack();
    void Remove();

private:
    // Where an arch would start for this caption: about where and as large as it shows now.
    imaging::TextShape SuggestedArch(const forms::Label& e) const;
    void DragArch(forms::Label& e, int Shift, double X, double Y);

    design::Document& doc_;
    forms::PictureBox& surface_;
    elements::CommandHost& host_;
    elements::DragState& drag_;
};

}  // namespace elements
