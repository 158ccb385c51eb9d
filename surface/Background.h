#pragma once

#include "design/CommandHost.h"
#include "design/Document.h"

namespace platform {
struct CommonDialog;
}

// The surface's background: its colour, and the removal of its picture from the BG menu.
// Reaches the window only through the command host.
class Background {
public:
    Background(design::Document& document, design::CommandHost& host);

    void ChangeBackgroundColor(platform::CommonDialog& colorDialog);
    void SurfaceMouseDown(int Button, int Shift, double X, double Y);
    void RemovePicture();

private:
    design::Document& doc_;
    design::CommandHost& host_;
};
