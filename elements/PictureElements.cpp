#include "elements/PictureElements.h"

#include "basics/Units.h"
#include "elements/ElementCommands.h"
#include "elements/TrackListElements.h"
#include "forms/CommonDialog.h"
#include "forms/DialogService.h"
#include "forms/PictureBox.h"
#include "surface/LabelFormat.h"
#include "tracks/TrackSource.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace elements {

namespace {

// A step of a handler that goes on with the next step when this one fails.
template <class Step>
void ResumeNext(Step step) {
    try {
        step();
    } catch (const RuntimeError&) {
    }
}

}  // namespace

const QString PictureElements::PictureFilter = QStringLiteral(
    "All Picture Files|*.bmp;*.dib;*.gif;*.jpg; *.wmf;*.emf;*.ico;*.cur;*.png"
    "|Bitmaps (*.bmp;*.dib)|*.bmp;*.dib"
    "|GIF Images (*.gif)|*.gif"
    "|JPEG Images (*.jpg)|*.jpg"
    "|PNG Images (*.png)|*.png"
    "|MetaFiles (*.wmf;*.emf)|*.wmf; *.emf"
    "|Icons (*.ico;*.cur)|*.ico;*.cur");

QString PictureElements::InsertFilter() {
    return PictureFilter + QLatin1Char('|') + TrackListElements::ListAndAudioFilter();
}

PictureElements::PictureElements(design::Document& document, PictureBox& surface,
                                 elements::CommandHost& host, elements::DragState& drag)
    : doc_(document), surface_(surface), host_(host), drag_(drag) {
    doc_.imgBG(0).Events = {
        [this](int16_t i, int b, int s, double x, double y) { MouseDown(i, b, s, x, y); },
        [this](int16_t i, int b, int s, double x, double y) { MouseMove(i, b, s, x, y); },
        [this](int16_t i, int b, int s, double x, double y) { MouseUp(i, b, s, x, y); },
        [this](int16_t i) { Click(i); }, nullptr};
}

void PictureElements::InsertPicture(bool asBackground, CommonDialog& cdlOpen) {
    try {
        // A full counter is known before the user picks a file: refuse before asking.
        const int16_t n = asBackground ? int16_t(0) : NextSlot<design::PictureKind>(doc_);

        cdlOpen.Filter = asBackground ? PictureFilter : InsertFilter();
        cdlOpen.FileName = QString();
        cdlOpen.DialogTitle = QStringLiteral("Select Picture File");
        cdlOpen.CancelError = false;
        cdlOpen.ShowOpen();
        if (cdlOpen.FileName.isEmpty()) return;

        if (asBackground) {
            doc_.Surface.SetPicture(Picture::LoadPicture(cdlOpen.FileName));
            return;
        }

        // A track list or audio file chosen from the type list becomes a track list.
        if (InsertTracks && tracks::IsTrackSource(cdlOpen.FileName)) {
            InsertTracks(cdlOpen.FileName);
            return;
        }
        AddElement(n, cdlOpen.FileName, std::nullopt);
    } catch (const RuntimeError& e) {
        ShowError(e.Description());
    }
}

void PictureElements::InsertPictureAt(const QString& fileName, QPointF centre) {
    try {
        AddElement(NextSlot<design::PictureKind>(doc_), fileName, centre);
    } catch (const RuntimeError& e) {
        ShowError(e.Description());
    }
}

void PictureElements::AddElement(int16_t n, const QString& fileName,
                                 std::optional<QPointF> centre) {
    surface_.setFocus();
    ImageControl& e = doc_.imgBG.Load(n);
    try {
        e.SetPicture(Picture::LoadPicture(fileName));
    } catch (...) {
        // A slot left behind without a picture would refuse every later insert.
        doc_.imgBG.Unload(n);
        throw;
    }
    host_.SetSizeMark(elements::CommandHost::SizeMark::Original, true);
    e.SetStretch(false);
    if (centre) {
        e.SetLeft(centre->x() - e.Width() / 2);
        e.SetTop(centre->y() - e.Height() / 2);
    } else {
        e.SetLeft((surface::FormatOf(doc_.Format).TwiceCentreLine() - e.Width()) / 2);
        e.SetTop(host_.NewElementTop());
    }
    e.SetVisible(true);
    host_.ShowMove(selection::None);
    doc_.State.NextImageIndex = int16_t(n + 1);
}

void PictureElements::Click(int16_t Index) {
    doc_.State.SelectedImage = Index;
    if (doc_.imgBG(Index).Picture().Handle() != 0) host_.ShowMove(selection::Picture);
}

void PictureElements::MouseDown(int16_t Index, int Button, int, double X, double Y) {
    doc_.State.SelectedImage = Index;
    if (doc_.imgBG(Index).Picture().Handle() == 0) return;
    // A grab point beyond the 16-bit range (a huge element far off the surface) loses only
    // that coordinate; the rest of the press still happens.
    if (Button == button::Left) {
        ResumeNext([&] { drag_.DragX = CInt(X); });
        ResumeNext([&] { drag_.DragY = CInt(Y); });
        ResumeNext([&] { doc_.imgBG(Index).SetMousePointer(pointer::SizeAll); });
    }
    if (Button == button::Right) {
        ResumeNext([&] { host_.ShowMove(selection::Picture); });
        ResumeNext([&] { host_.PopupMenu(elements::CommandHost::Menu::Image); });
    }
}

void PictureElements::MouseMove(int16_t Index, int Button, int, double X, double Y) {
    doc_.State.SelectedImage = Index;
    ImageControl& e = doc_.imgBG(Index);
    if (e.Picture().Handle() == 0) return;
    // Only a drag armed by a left press moves the element, and only with the left button alone.
    if (e.MousePointer() != pointer::SizeAll || Button != button::Left) return;
    DragStep(e, drag_, X, Y);
    host_.ShowMove(selection::Picture);
}

// Acts on the current element rather than on the one that reports the release.
void PictureElements::MouseUp(int16_t, int, int, double, double) {
    ImageControl& e = doc_.imgBG(doc_.State.SelectedImage);
    if (e.Picture().Handle() == 0) return;
    e.SetMousePointer(pointer::Default);
    host_.ShowMove(selection::Picture);
}

void PictureElements::ToFront() {
    elements::ToFront<design::PictureKind>(doc_);
}

void PictureElements::ToBack() {
    elements::ToBack<design::PictureKind>(doc_);
}

void PictureElements::Remove() {
    RemoveCurrent<design::PictureKind>(
        doc_, host_, QStringLiteral("Are you sure you want to remove this picture?"), [] {});
}

}  // namespace elements
