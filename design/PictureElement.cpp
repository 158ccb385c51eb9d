/*
 * Gives the picture element kind its place in the design. It reads an ImageControl into a
 * PictureItem value, writes a value back onto a control, compares values, and turns them into and
 * out of the design file's JSON members. Document's Data and Assign reach these functions through
 * PictureKind. SamePicture also serves DesignData's comparison of background pictures.
 */
#include "design/PictureElement.h"

#include "design/DesignFileForm.h"
#include "design/Document.h"

namespace design {

using namespace imaging;

// An empty picture equals only another empty one, and a shared handle settles it at once.
// Otherwise, when either picture keeps source bytes, the bytes decide, so a picture with bytes and
// one without always differ. Only when neither has bytes are the decoded images compared.
bool SamePicture(const Picture& a, const Picture& b) {
    if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() == b.IsEmpty();
    if (a.Handle() == b.Handle()) return true;
    if (!a.SourceBytes().isEmpty() || !b.SourceBytes().isEmpty())
        return a.SourceBytes() == b.SourceBytes();
    return a.Image() == b.Image();
}

bool PictureItem::operator==(const PictureItem& other) const {
    return index == other.index && frame == other.frame && stretch == other.stretch &&
           visible == other.visible && SamePicture(picture, other.picture);
}

forms::ControlArray<forms::ImageControl>& PictureKind::Elements(Document& document) {
    return document.imgBG;
}

const forms::ControlArray<forms::ImageControl>& PictureKind::Elements(const Document& document) {
    return document.imgBG;
}

PictureItem PictureKind::ValueOf(const forms::ImageControl& p) {
    return PictureItem{p.Index(), p.Picture(), FrameOf(p), p.Stretch(), p.Visible()};
}

// The picture and the stretch flag are written only when they differ, sparing a repaint. The frame
// and visibility are written every time.
void PictureKind::Update(forms::ImageControl& e, const PictureItem& p) {
    if (!SamePicture(e.Picture(), p.picture)) e.SetPicture(p.picture);
    if (e.Stretch() != p.stretch) e.SetStretch(p.stretch);
    SetFrame(e, p.frame);
    e.SetVisible(p.visible);
}

int PictureKind::FileVersion(const PictureItem&) {
    return 1;
}

void PictureKind::Write(FileWriter& w, int depth, const PictureItem& p) {
    w.Line(depth, "\"picture\": " + FileWriter::PictureValue(p.picture) + ",");
    w.Line(depth, "\"frame\": " + FileWriter::Frame(p.frame) + ",");
    w.Line(depth, "\"stretch\": " + FileWriter::Bool(p.stretch) + ",");
    w.Line(depth, "\"visible\": " + FileWriter::Bool(p.visible));
}

// The version argument is unused, since FileVersion only ever gives 1. p.picture stays empty here:
// EmbeddedPicture instead gets a function that finds the picture inside a design Item.
PictureItem PictureKind::Read(FileReader& r, const QJsonObject& e, int) {
    r.Members(e, {"type", "index", "picture", "frame", "stretch", "visible"});
    PictureItem p;
    p.index = r.Index(e);
    r.EmbeddedPicture(r.Get(e, "picture"), [](design::Item& item) -> Picture& {
        return std::get<PictureItem>(item).picture;
    });
    p.frame = r.Frame(r.Get(e, "frame"));
    p.stretch = r.Bool(r.Get(e, "stretch"), "stretch");
    p.visible = r.Bool(r.Get(e, "visible"), "visible");
    return p;
}

}  // namespace design
