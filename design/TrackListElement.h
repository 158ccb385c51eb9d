#pragma once

#include <QFont>
#include <QJsonObject>
#include <QRectF>
#include <cstdint>

#include "basics/Colors.h"
#include "design/ElementState.h"
#include "design/TrackListControl.h"
#include "forms/ControlArray.h"
#include "surface/LabelFormat.h"
#include "tracks/TrackList.h"

namespace design {

class Document;
struct DesignData;
class FileWriter;
class FileReader;
struct TrackListKind;

// A track list element as a value.
struct TrackListItem {
    using Kind = TrackListKind;
    int16_t index = 0;
    tracks::TrackList list;
    QFont font;  // the chosen size: the largest the list is shown at
    basics::OleColor foreColor = basics::Black;
    QRectF frame;  // the box, twips
    TrackListLayout layout = TrackListLayout::Box;
    double smallestSize = 6;  // points
    bool heading = true;
    bool total = true;
    bool visible = true;
    bool operator==(const TrackListItem&) const = default;
};

// The home of the track list element in the design: its control array, its counters, its
// value and its file form. The commands on it are elements::TrackListElements.
struct TrackListKind {
    using Item = TrackListItem;
    using Control = TrackListControl;
    static constexpr const char* Noun = "tracks";
    static constexpr int FirstFileVersion = 3;
    static constexpr const char* NextKey = "nextTracks";
    static constexpr const char* CurrentKey = "currentTracks";
    static constexpr int16_t ElementState::*Next = &ElementState::NextTrackListIndex;
    static constexpr int16_t ElementState::*Selected = &ElementState::SelectedTrackList;

    static forms::ControlArray<Control>& Elements(Document& document);
    static const forms::ControlArray<Control>& Elements(const Document& document);
    static Item ValueOf(const Control& control);
    static void Update(Control& control, const Item& item);

    static int FileVersion(const Item& item);
    static void Write(FileWriter& w, int depth, const Item& item);
    static Item Read(FileReader& r, const QJsonObject& e, int version);
};

// A new list in a format's default layout and place, index and rows left empty: in the ring
// on a disc, in a box over most of the insert on a case (the box kept on a disc too, for a
// change of layout).
TrackListItem DefaultTrackList(surface::LabelFormat format);

// Gives a design's first track list (the lowest index) the rows and heading of `list`; a
// design without one gets a new list in its format's default layout and place, above the
// other elements.
void PutTrackList(DesignData& design, const tracks::TrackList& list);

// Limits on what a file's track list may hold.
constexpr int MaxTrackRows = 999;
constexpr int MaxTrackText = 1024;  // UTF-16 code units of a title, performer, album, date

}  // namespace design
