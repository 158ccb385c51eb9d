#pragma once

#include <cstdint>

#include "design/CommandHost.h"
#include "design/Document.h"

namespace platform {
class PictureBox;
class TextBox;
struct CommonDialog;
}  // namespace platform

// Text elements: inserting, dragging, editing in place, font and colour, layering and
// removal. Owns the inline editor; reaches the window only through the command host.
class TextElements {
public:
    TextElements(design::Document& document, platform::PictureBox& surface,
                 design::CommandHost& host, design::DragState& drag);
    ~TextElements();

    platform::TextBox* txtCD = nullptr;  // the inline editor, a child of the surface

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

    void ChangeFont(platform::CommonDialog& fontDialog);
    void ToFront();
    void ToBack();
    void Remove();

private:
    design::Document& doc_;
    platform::PictureBox& surface_;
    design::CommandHost& host_;
    design::DragState& drag_;
};
