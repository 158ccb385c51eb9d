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
    void ToFront();
    void ToBack();
    void Remove();

private:
    design::Document& doc_;
    forms::PictureBox& surface_;
    elements::CommandHost& host_;
    elements::DragState& drag_;
};

}  // namespace elements
