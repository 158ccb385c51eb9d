/*
 * Inserts, drags, edits, restyles, layers and removes the document's track list elements, and
 * builds the open dialog's type filters. The constructor binds the mouse handlers to element 0,
 * which passes each event on with the element's index. A left-button MouseDown records the pointer
 * offset and sets the SizeAll pointer, which MouseMove needs before it hands the move to DragStep.
 * Inserting goes through AddElement, which takes the next free slot, loads it and makes it
 * current. The Track List dialog then writes each change straight into the element, through an
 * apply callback that first checks that the slot is still loaded.
 */
#include "elements/TrackListElements.h"

#include "basics/Units.h"
#include "elements/ElementCommands.h"
#include "forms/CommonDialog.h"
#include "forms/DialogService.h"
#include "forms/PictureBox.h"
#include "tracks/TrackSource.h"

using namespace basics;
using namespace imaging;
using namespace forms;
using design::TrackListControl;
using design::TrackListItem;
using design::TrackListKind;

namespace elements {

namespace {

QString AudioFilter() {
    QStringList stars, patterns;
    for (const QString& ext : tracks::AudioFileExtensions()) {
        stars.append(QStringLiteral("*.") + ext);
        patterns.append(QStringLiteral("*.") + ext);
    }
    return QStringLiteral("Audio files (%1)|%2")
        .arg(stars.join(QLatin1Char(' ')), patterns.join(QLatin1Char(';')));
}

}  // namespace

QString TrackListElements::ListAndAudioFilter() {
    // Entries and their halves are split by '|', so the track list entry ends in one and the audio
    // entry follows directly.
    return QStringLiteral(
               "Track lists (*.cue *.m3u *.m3u8 *.pls *.xspf)|*.cue;*.m3u;*.m3u8;*.pls;*.xspf|") +
           AudioFilter();
}

QString TrackListElements::SourceFilter() {
    return ListAndAudioFilter() + QStringLiteral("|Text files (*.txt)|*.txt");
}

TrackListElements::TrackListElements(design::Document& document, PictureBox& surface,
                                     elements::CommandHost& host, elements::DragState& drag)
    : doc_(document), surface_(surface), host_(host), drag_(drag) {
    doc_.lstTracks(0).Events = {
        [this](int16_t i, int b, int s, double x, double y) { MouseDown(i, b, s, x, y); },
        [this](int16_t i, int b, int s, double x, double y) { MouseMove(i, b, s, x, y); },
        [this](int16_t i, int b, int s, double x, double y) { MouseUp(i, b, s, x, y); },
        [this](int16_t i) { Click(i); }, [this](int16_t i) { DblClick(i); }};
}

// NextSlot may throw, and then nothing is loaded. The slot overrides the item's index and
// visibility, and NextTrackListIndex moves past it.
int16_t TrackListElements::AddElement(const TrackListItem& item) {
    const int16_t n = NextSlot<TrackListKind>(doc_);
    surface_.setFocus();
    TrackListControl& e = doc_.lstTracks.Load(n);
    TrackListItem placed = item;
    placed.index = n;
    placed.visible = true;
    TrackListKind::Update(e, placed);
    doc_.State.NextTrackListIndex = int16_t(n + 1);
    doc_.State.SelectedTrackList = n;
    return n;
}

void TrackListElements::InsertTrackList() {
    int16_t n = 0;
    try {
        n = AddElement(design::DefaultTrackList(doc_.Format));
    } catch (const RuntimeError& e) {
        ShowError(e.Description());
        return;
    }
    // The dialog starts from what the new element holds after Update, not from the default item.
    TrackListItem chosen = TrackListKind::ValueOf(doc_.lstTracks(n));
    auto apply = [this, n](const TrackListItem& value) {
        if (doc_.lstTracks.IsLoaded(n)) TrackListKind::Update(doc_.lstTracks(n), value);
    };
    // On accept the index is forced back to n, because the dialog works on its own copy.
    if (host_.AskTrackList(chosen, apply)) {
        chosen.index = n;
        apply(chosen);
        host_.ShowMove(selection::TrackList);
        return;
    }
    // Cancelled: as if it had never been inserted.
    if (doc_.lstTracks.IsLoaded(n)) doc_.lstTracks.Unload(n);
    // Going back to n lets the next insert reuse the freed slot; selection 0 is the template, so
    // nothing is current.
    doc_.State.NextTrackListIndex = int16_t(n);
    doc_.State.SelectedTrackList = 0;
    host_.ShowMove(selection::None);
}

bool TrackListElements::InsertTrackListFrom(const QStringList& paths,
                                            std::optional<QPointF> centre) {
    try {
        // Read first: a source that cannot be read leaves the design as it was.
        TrackListItem item = design::DefaultTrackList(doc_.Format);
        // Any RuntimeError, from reading or from AddElement finding no free slot, is shown and
        // makes the call return false.
        item.list = tracks::ReadTrackSources(paths);
        if (centre) {
            const QSizeF size = item.frame.size();
            // Keeps the default size and centres the frame on the point: a 2000 x 1000 frame
            // centred at (3000, 3000) gets its top-left at (2000, 2500).
            item.frame = QRectF(*centre - QPointF(size.width(), size.height()) / 2, size);
        }
        AddElement(item);
        host_.ShowMove(selection::TrackList);
        return true;
    } catch (const RuntimeError& e) {
        ShowError(e.Description());
        return false;
    }
}

void TrackListElements::MouseDown(int16_t Index, int Button, int, double X, double Y) {
    doc_.State.SelectedTrackList = Index;
    // Only the left button starts a drag. SizeAll marks it, and MouseMove checks for that mark.
    if (Button == button::Left) {
        drag_.DragX = CInt(X);
        drag_.DragY = CInt(Y);
        doc_.lstTracks(Index).SetMousePointer(pointer::SizeAll);
    }
    // The right button selects the list and opens the track list popup instead.
    if (Button == button::Right) {
        host_.ShowMove(selection::TrackList);
        host_.PopupMenu(elements::CommandHost::Menu::TrackList);
    }
}

void TrackListElements::MouseMove(int16_t Index, int Button, int, double X, double Y) {
    doc_.State.SelectedTrackList = Index;
    TrackListControl& e = doc_.lstTracks(Index);
    // A list in the ring lies where the ring is; only a box moves.
    if (Button != button::Left || e.MousePointer() != pointer::SizeAll || e.InRing()) return;
    DragStep(e, drag_, X, Y);
    host_.ShowMove(selection::TrackList);
}

void TrackListElements::MouseUp(int16_t Index, int, int, double, double) {
    // Checked with IsLoaded, unlike MouseMove, so a release over an element that is no longer
    // loaded does nothing.
    if (doc_.lstTracks.IsLoaded(Index)) doc_.lstTracks(Index).SetMousePointer(pointer::Default);
}

void TrackListElements::Click(int16_t) {
    host_.ShowMove(selection::TrackList);
}

void TrackListElements::DblClick(int16_t Index) {
    doc_.State.SelectedTrackList = Index;
    EditTrackList();
}

void TrackListElements::EditTrackList() {
    const int16_t index = doc_.State.SelectedTrackList;
    // The hidden template is no list of the design.
    if (index < 1 || !doc_.lstTracks.IsLoaded(index)) return;
    // Kept so that a cancel can write the starting value back through apply.
    const TrackListItem before = TrackListKind::ValueOf(doc_.lstTracks(index));
    TrackListItem chosen = before;
    // Looked up at each change: the dialog waits, and the element must still be there.
    auto apply = [this, index](const TrackListItem& value) {
        if (doc_.lstTracks.IsLoaded(index)) TrackListKind::Update(doc_.lstTracks(index), value);
    };
    const bool accepted = host_.AskTrackList(chosen, apply);
    // The index is pinned to this slot whichever way the dialog ended.
    chosen.index = index;
    apply(accepted ? chosen : before);
    host_.ShowMove(selection::TrackList);
}

void TrackListElements::ChangeFont(CommonDialog& CMDlgMain) {
    // As a caption's: whatever goes wrong, the command ends quietly.
    try {
        // The current element is looked up again after the dialog, not held across it.
        AskFont(CMDlgMain, Current<TrackListKind>(doc_));
        TrackListControl& e = Current<TrackListKind>(doc_);
        QFont font = e.Font();
        font.setFamily(CMDlgMain.FontName);
        // Only the fields the dialog sets are changed; the rest of the element's font is kept.
        font.setPointSizeF(CMDlgMain.FontSize);
        font.setBold(CMDlgMain.FontBold);
        font.setItalic(CMDlgMain.FontItalic);
        font.setStrikeOut(CMDlgMain.FontStrikethru);
        font.setUnderline(CMDlgMain.FontUnderline);
        // The smallest size stays below the chosen one.
        if (e.SmallestSize() > font.pointSizeF()) e.SetSmallestSize(font.pointSizeF());
        e.SetFont(font);
        e.SetForeColor(CMDlgMain.Color);
        host_.ShowMove(selection::TrackList);
    } catch (const std::exception&) {
    }
}

void TrackListElements::ToFront() {
    elements::ToFront<TrackListKind>(doc_);
}

void TrackListElements::ToBack() {
    elements::ToBack<TrackListKind>(doc_);
}

void TrackListElements::Remove() {
    // The callback is empty: track lists have no inline editor to close first.
    RemoveCurrent<TrackListKind>(
        doc_, host_, QStringLiteral("Are you sure you want to remove this track list?"), [] {});
}

}  // namespace elements
