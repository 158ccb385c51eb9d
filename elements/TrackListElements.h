#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "design/Document.h"
#include "elements/CommandHost.h"

namespace forms {
class PictureBox;
struct CommonDialog;
}  // namespace forms

namespace elements {

// Track list elements: inserting them (empty, or filled from cue sheets, playlists, audio files
// and folders), dragging their box, the Track List dialog, font and colour, layering and
// removal. Reaches the window only through the command host.
class TrackListElements {
public:
    TrackListElements(design::Document& document, forms::PictureBox& surface,
                      elements::CommandHost& host, elements::DragState& drag);

    // A new, empty track list in its format's default layout and place, then the Track List
    // dialog on it; cancelling the dialog takes the new list away again.
    void InsertTrackList();
    // A track list filled from files (one source, or several audio files): centred at `centre`
    // (twips of the surface) when in a box, or where a new list goes. A source that cannot be
    // read is reported and changes nothing. True when a list was inserted.
    bool InsertTrackListFrom(const QStringList& paths, std::optional<QPointF> centre);

    void MouseDown(int16_t Index, int Button, int Shift, double X, double Y);
    void MouseMove(int16_t Index, int Button, int Shift, double X, double Y);
    void MouseUp(int16_t Index, int Button, int Shift, double X, double Y);
    void Click(int16_t Index);
    void DblClick(int16_t Index);

    // The Track List dialog on the current track list: every change shows at once, a cancel
    // puts back what it started with.
    void EditTrackList();
    void ChangeFont(forms::CommonDialog& fontDialog);
    void ToFront();
    void ToBack();
    void Remove();

    // The open dialog's types for track sources: track lists, audio files, plain text.
    static QString SourceFilter();
    // The same less plain text, for the Insert Picture dialog's type list.
    static QString ListAndAudioFilter();

private:
    int16_t AddElement(const design::TrackListItem& item);

    design::Document& doc_;
    forms::PictureBox& surface_;
    elements::CommandHost& host_;
    elements::DragState& drag_;
};

}  // namespace elements
