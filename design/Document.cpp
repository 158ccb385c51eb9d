#include "design/Document.h"

namespace design {

using namespace platform;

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
    auto label = std::make_unique<Label>(&Surface);
    label->SetAutoSize(true);
    label->SetBackStyle(0);
    label->SetFont(QFont(QStringLiteral("Tahoma"), 12));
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
            d.items.push_back(
                TextItem{t->Index(), t->Caption(), t->Font(), t->ForeColor(), frame, t->Visible()});
        else if (const auto* p = dynamic_cast<const ImageControl*>(control))
            d.items.push_back(
                PictureItem{p->Index(), p->Picture(), frame, p->Stretch(), p->Visible()});
    }
    return d;
}

void Document::UnloadElements() {
    for (int i = lblCD.UBound(); i >= 1; --i)
        if (lblCD.IsLoaded(i)) lblCD.Unload(i);
    for (int i = imgBG.UBound(); i >= 1; --i)
        if (imgBG.IsLoaded(i)) imgBG.Unload(i);
}

void Document::Assign(const DesignData& data) {
    UnloadElements();
    Format = data.format;
    Surface.SetBackColor(data.backColor);
    Surface.SetPicture(data.background);
    // Each element is loaded at the top of the stacking order, so loading them bottom
    // to top rebuilds the order.
    for (const Item& item : data.items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            Label& e = lblCD.Load(t->index);
            e.SetFont(t->font);
            e.SetCaption(t->caption);
            e.SetForeColor(t->foreColor);
            e.Move(t->frame.left(), t->frame.top());
            e.SetWidth(t->frame.width());
            e.SetHeight(t->frame.height());
            e.SetVisible(t->visible);
        } else {
            const auto& p = std::get<PictureItem>(item);
            ImageControl& e = imgBG.Load(p.index);
            e.SetPicture(p.picture);
            e.SetStretch(p.stretch);
            e.Move(p.frame.left(), p.frame.top());
            e.SetWidth(p.frame.width());
            e.SetHeight(p.frame.height());
            e.SetVisible(p.visible);
        }
    }
    State = data.state;
}

bool Document::IsEmpty() const {
    return Surface.Picture().Handle() == 0 && State.NextImageIndex <= 1 &&
           State.NextLabelIndex <= 1 && Surface.BackColor() == White;
}

}  // namespace design
