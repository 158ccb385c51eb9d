#pragma once

#include "design/Document.h"
#include "elements/CommandHost.h"

namespace forms {
struct CommonDialog;
}

namespace elements {

// The surface's background: its colour, and the removal of its picture from the BG menu.
// Reaches the window only through the command host.
class Background {
public:
    Background(design::Document& document, elements::CommandHost& host);

    void ChangeBackgroundColor(forms::CommonDialog& colorDialog);
    void SurfaceMouseDown(int Button, int Shift, double X, double Y);
    void RemovePicture();

private:
    design::Document& doc_;
    elements::CommandHost& host_;
};

}  // namespace elements
