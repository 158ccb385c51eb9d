#include "design/Document.h"

#include "basics/RuntimeError.h"
#include "forms/FaceFont.h"
#include "surface/LabelGeometry.h"

namespace design {

using namespace basics;
using namespace imaging;
using namespace forms;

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

bool DesignData::operator==(const DesignData& other) const {
    return format == other.format && backColor == other.backColor &&
           SamePicture(background, other.background) && items == other.items &&
           state == other.state;
}

Document::Document() {
    Surface.SetArcCentre(surface::LabelCentre(Format));
    auto label = std::make_unique<Label>(&Surface);
    label->SetAutoSize(true);
    label->SetBackStyle(backstyle::Transparent);
    label->SetFont(forms::FaceFont(12));
    label->SetCaption(QStringLiteral("Text"));
    label->SetVisible(false);
    lblCD.SetTemplate(std::move(label));

    auto image = std::make_unique<ImageControl>(&Surface);
    image->Move(960, 960);
    image->SetWidth(1395);
    image->SetHeight(1395);
    image->SetVisible(false);
    imgBG.SetTemplate(std::move(image));
}

DesignData Document::Data() const {
    DesignData d;
    d.format = Format;
    d.backColor = Surface.BackColor();
    d.background = Surface.Picture();
    d.state = State;
    for (const WindowlessControl* control : Surface.StackingOrder()) {
        if (control->Index() == 0) continue;  // the templates are not part of the design
        const QRectF frame(control->Left(), control->Top(), control->Width(), control->Height());
        if (const auto* t = dynamic_cast<const Label*>(control))
            d.items.push_back(TextItem{t->Index(), t->Caption(), t->Font(), t->ForeColor(), frame,
                                       t->Visible(), t->Shape()});
        else if (const auto* p = dynamic_cast<const ImageControl*>(control))
            d.items.push_back(
                PictureItem{p->Index(), p->Picture(), frame, p->Stretch(), p->Visible()});
    }
    return d;
}

void Document::SetFormat(surface::LabelFormat format) {
    Format = format;
    // Arched captions curve around the label's own centre: the ring's, or the insert's.
    Surface.SetArcCentre(surface::LabelCentre(format));
}

void Document::UnloadElements() {
    for (int i = lblCD.UBound(); i >= 1; --i)
        if (lblCD.IsLoaded(i)) lblCD.Unload(i);
    for (int i = imgBG.UBound(); i >= 1; --i)
        if (imgBG.IsLoaded(i)) imgBG.Unload(i);
}

namespace {

// Element settings are written only where they differ: an undo step changes one element of
// many, and each setter repaints (and a font recomputes its metrics).
void SetFrame(WindowlessControl& e, const QRectF& frame) {
    e.Move(frame.left(), frame.top());
    e.SetWidth(frame.width());
    e.SetHeight(frame.height());
}

void Update(Label& e, const TextItem& t) {
    if (!(e.Font() == t.font)) e.SetFont(t.font);
    e.SetCaption(t.caption);
    if (e.ForeColor() != t.foreColor) e.SetForeColor(t.foreColor);
    SetFrame(e, t.frame);
    e.SetShape(t.shape);
    e.SetVisible(t.visible);
}

void Update(ImageControl& e, const PictureItem& p) {
    if (!SamePicture(e.Picture(), p.picture)) e.SetPicture(p.picture);
    if (e.Stretch() != p.stretch) e.SetStretch(p.stretch);
    SetFrame(e, p.frame);
    e.SetVisible(p.visible);
}

// Unloads the loaded elements (above the template) whose index `keep` does not hold.
template <class T>
void UnloadOthers(ControlArray<T>& elements, const std::vector<bool>& keep) {
    for (int i = elements.UBound(); i >= 1; --i)
        if (elements.IsLoaded(i) && (size_t(i) >= keep.size() || !keep[size_t(i)]))
            elements.Unload(i);
}

}  // namespace

void Document::Assign(const DesignData& data) {
    // Elements that the value does not hold go first; the others are changed in place,
    // so that a value which differs from the document in one element costs one element.
    std::vector<bool> texts, pictures;
    for (const Item& item : data.items) {
        const bool text = std::holds_alternative<TextItem>(item);
        const int16_t index =
            text ? std::get<TextItem>(item).index : std::get<PictureItem>(item).index;
        // Checked before anything changes: a value that names the template or one element
        // twice leaves the document as it was.
        if (index < 1)
            throw RuntimeError(err::CannotUnloadDesignTimeControl,
                               QStringLiteral("A design element cannot take the place %1 of the "
                                              "hidden template.")
                                   .arg(index));
        std::vector<bool>& set = text ? texts : pictures;
        if (set.size() <= size_t(index)) set.resize(size_t(index) + 1);
        if (set[size_t(index)])
            throw RuntimeError(err::ObjectAlreadyLoaded,
                               QStringLiteral("The design holds two %1 elements numbered %2.")
                                   .arg(text ? QStringLiteral("text") : QStringLiteral("picture"))
                                   .arg(index));
        set[size_t(index)] = true;
    }
    UnloadOthers(lblCD, texts);
    UnloadOthers(imgBG, pictures);

    SetFormat(data.format);
    if (Surface.BackColor() != data.backColor) Surface.SetBackColor(data.backColor);
    if (!SamePicture(Surface.Picture(), data.background)) Surface.SetPicture(data.background);

    // The templates keep their places at the bottom; the elements follow in the value's
    // order.
    std::vector<WindowlessControl*> order;
    order.reserve(Surface.StackingOrder().size());
    for (WindowlessControl* control : Surface.StackingOrder())
        if (control->Index() == 0) order.push_back(control);
    for (const Item& item : data.items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            Label& e = lblCD.IsLoaded(t->index) ? lblCD(t->index) : lblCD.Load(t->index);
            Update(e, *t);
            order.push_back(&e);
        } else {
            const auto& p = std::get<PictureItem>(item);
            ImageControl& e = imgBG.IsLoaded(p.index) ? imgBG(p.index) : imgBG.Load(p.index);
            Update(e, p);
            order.push_back(&e);
        }
    }
    Surface.SetOrder(std::move(order));
    State = data.state;
}

bool Document::IsEmpty() const {
    return Surface.Picture().Handle() == 0 && State.NextImageIndex <= 1 &&
           State.NextLabelIndex <= 1 && Surface.BackColor() == White;
}

}  // namespace design
