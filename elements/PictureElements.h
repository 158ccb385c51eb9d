#pragma once

#include <QPointF>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "design/Document.h"
#include "elements/CommandHost.h"

namespace forms {
class PictureBox;
struct CommonDialog;
}  // namespace forms

namespace elements {

// Picture elements: inserting them (or the surface's background picture) from a file,
// dragging, layering and removal. Reaches the window only through the command host.
class PictureElements {
public:
    PictureElements(design::Document& document, forms::PictureBox& surface,
                    elements::CommandHost& host, elements::DragState& drag);

    // The open dialog's filter. PNG is what most pictures come as today, so it is offered
    // beside the classic formats; the odd spaces after two semicolons are the dialog's own.
    static const QString PictureFilter;
    // What Insert Picture offers: the pictures, then track lists and audio files, a choice of
    // which goes to InsertTracks.
    static QString InsertFilter();
    std::function<void(const QString&)> InsertTracks;

    void InsertPicture(bool asBackground, forms::CommonDialog& openDialog);
    // A picture file dropped on the surface: a new element centred at `centre` (twips of
    // the surface), with the same checks and messages as Insert Picture.
    void InsertPictureAt(const QString& fileName, QPointF centre);

    void Click(int16_t Index);
    void MouseDown(int16_t Index, int Button, int Shift, double X, double Y);
    void MouseMove(int16_t Index, int Button, int Shift, double X, double Y);
    void MouseUp(int16_t Index, int Button, int Shift, double X, double Y);

    void ToFront();
    void ToBack();
    void Remove();

private:
    // Loads element `n` with the file's picture, at `centre` or where Insert Picture puts
    // a new element.
    void AddElement(int16_t n, const QString& fileName, std::optional<QPointF> centre);

    design::Document& doc_;
    forms::PictureBox& surface_;
    elements::CommandHost& host_;
    elements::DragState& drag_;
};

}  // namespace elements
