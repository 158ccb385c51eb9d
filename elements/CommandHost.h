#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "design/TrackListElement.h"
#include "imaging/ShapedText.h"

namespace elements {

// The pointer's grab point while an element is dragged, and the handle drag's start:
// shared by the element commands, owned by the window.
struct DragState {
    int16_t DragX = 0, DragY = 0;
    int32_t ResizeX = 0, ResizeY = 0;
    bool Resizing = false;
    // An arched caption dragged around its centre: how far the pointer's angle (degrees) is
    // ahead of the caption's, and its distance from the centre beyond the caption's radius
    // (twips), so that the caption keeps its place under the pointer.
    double ArcAngleLead = 0, ArcRadiusLead = 0;
};

// ShowMove's modes: what has become current, and with it whether the resize handles show.
namespace selection {
constexpr int16_t None = 0;     // nothing: the handles hide
constexpr int16_t Text = 1;     // a text element: the handles hide, text shows no mark
constexpr int16_t Picture = 2;  // a picture element: the handles stand around it
// A track list: the handles stand around its box, and hide while it lies in the ring.
constexpr int16_t TrackList = 3;
}  // namespace selection

// What the window's feature classes (text, pictures, handles, background) may ask of the
// window, and nothing more: they never see the window itself.
class CommandHost {
public:
    enum class Menu { Label, Image, Background, TrackList };
    // The Image menu's size marks, in menu order.
    enum class SizeMark { Original = 0, Stretch = 1, MaxWidth = 2, MaxHeight = 3 };

    virtual ~CommandHost() = default;

    // selection::None and selection::Text hide the resize handles; selection::Picture shows
    // them around the current picture.
    virtual void ShowMove(int16_t ObjID) = 0;
    // Opens one of the pop-up menus at the pointer and waits.
    virtual void PopupMenu(Menu menu) = 0;
    virtual void SetSizeMark(SizeMark mark, bool checked) = 0;
    // Where new elements start, by the chosen format.
    virtual double NewElementTop() const = 0;

    // The text shape dialog, opened at `shape` (radius and spacing in twips), offering
    // `arch` as the arch to start from when the user turns to one. Every change the user
    // makes goes to `preview` at once. True, with the choice in `shape`, when accepted.
    virtual bool AskTextShape(imaging::TextShape& shape, const imaging::TextShape& arch,
                              const std::function<void(const imaging::TextShape&)>& preview) = 0;

    // The Track List dialog on `list`: every change the user makes goes to `preview` at once.
    // True, with the choice in `list`, when accepted.
    virtual bool AskTrackList(design::TrackListItem& list,
                              const std::function<void(const design::TrackListItem&)>& preview) = 0;
};

// The removal question: Yes and No, the question icon, No as default. True for Yes.
bool ConfirmRemoval(const QString& question);

}  // namespace elements
