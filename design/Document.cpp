#include "design/Document.h"

#include <array>
#include <cmath>

#include "basics/RuntimeError.h"
#include "basics/Units.h"
#include "forms/FaceFont.h"
#include "surface/LabelGeometry.h"

namespace design {

using namespace basics;
using namespace imaging;
using namespace forms;

bool DesignData::operator==(const DesignData& other) const {
    return format == other.format && backColor == other.backColor &&
           SamePicture(background, other.background) && items == other.items &&
           state == other.state && run == other.run;
}

QRectF FrameOf(const WindowlessControl& e) {
    return QRectF(e.Left(), e.Top(), e.Width(), e.Height());
}

// Element settings are written only where they differ: an undo step changes one element of
// many, and each setter repaints (and a font recomputes its metrics).
void SetFrame(WindowlessControl& e, const QRectF& frame) {
    e.Move(frame.left(), frame.top());
    e.SetWidth(frame.width());
    e.SetHeight(frame.height());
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

    auto list = std::make_unique<TrackListControl>(&Surface);
    list->SetVisible(false);
    lstTracks.SetTemplate(std::move(list));
    SetFormat(Format);
}

std::optional<ElementRef> Document::Find(const WindowlessControl* control) const {
    std::optional<ElementRef> found;
    // The templates are not part of the design.
    if (!control || control->Index() == 0) return found;
    const int16_t index = control->Index();
    ForEachKind([&]<class Kind>(Kind) {
        const auto& elements = Kind::Elements(*this);
        if (!found && elements.IsLoaded(index) && &elements(index) == control)
            found = ElementRef(&elements(index));
    });
    return found;
}

DesignData Document::Data() const {
    DesignData d;
    d.format = Format;
    d.backColor = Surface.BackColor();
    d.background = Surface.Picture();
    d.state = State;
    d.run = Run;
    for (const WindowlessControl* control : Surface.StackingOrder())
        if (const std::optional<ElementRef> element = Find(control))
            std::visit(
                [&]<class Control>(Control* e) {
                    d.items.emplace_back(KindOfControl<Control>::ValueOf(*e));
                },
                *element);
    return d;
}

void Document::SetFormat(surface::LabelFormat format) {
    Format = format;
    // Arched captions curve around the label's own centre: the ring's, or the insert's.
    Surface.SetArcCentre(surface::LabelCentre(format));
    // A piece's background picture covers the piece and its bleed; the classic formats keep
    // theirs at its own size from the surface's corner.
    QRectF frame;
    if (surface::IsPiece(format)) {
        const double bleed = surface::PieceBleedMm / basics::MillimetresPerPixel;
        frame = surface::FormatOf(format).PieceRect().adjusted(-bleed, -bleed, bleed, bleed);
    }
    Surface.SetPictureFrame(frame);
    // Track lists in the ring fill the disc's printable ring; a case has none.
    const RingGeometry ring = RingOf(format);
    for (int i = lstTracks.LBound(); i <= lstTracks.UBound(); ++i)
        if (lstTracks.IsLoaded(i)) lstTracks(i).SetRing(ring.centre, ring.outer, ring.hub);
}

RingGeometry RingOf(surface::LabelFormat format) {
    const surface::LabelFormatRecord& f = surface::FormatOf(format);
    if (!f.isDisc) return {};
    // The print template's circles, which is what comes out on the label.
    return {f.print.outerCentre, std::sqrt(f.print.outerR2), std::sqrt(f.print.holeR2)};
}

namespace {

// Unloads the loaded elements (above the template) whose index `keep` does not hold.
template <class T>
void UnloadOthers(ControlArray<T>& elements, const std::vector<bool>& keep) {
    for (int i = elements.UBound(); i >= 1; --i)
        if (elements.IsLoaded(i) && (size_t(i) >= keep.size() || !keep[size_t(i)]))
            elements.Unload(i);
}

}  // namespace

void Document::UnloadElements() {
    ForEachKind([&]<class Kind>(Kind) { UnloadOthers(Kind::Elements(*this), {}); });
}

void Document::Assign(const DesignData& data) {
    // Elements that the value does not hold go first; the others are changed in place,
    // so that a value which differs from the document in one element costs one element.
    std::array<std::vector<bool>, KindCount> held;
    for (const Item& item : data.items) {
        std::visit(
            [&]<class I>(const I& element) {
                using Kind = KindOf<I>;
                const int16_t index = element.index;
                // Checked before anything changes: a value that names the template or one
                // element twice leaves the document as it was.
                if (index < 1)
                    throw RuntimeError(err::CannotUnloadDesignTimeControl,
                                       QStringLiteral("A design element cannot take the place %1 "
                                                      "of the hidden template.")
                                           .arg(index));
                std::vector<bool>& set = held[KindIndex<Kind>()];
                if (set.size() <= size_t(index)) set.resize(size_t(index) + 1);
                if (set[size_t(index)])
                    throw RuntimeError(
                        err::ObjectAlreadyLoaded,
                        QStringLiteral("The design holds two %1 elements numbered %2.")
                            .arg(QLatin1String(Kind::Noun))
                            .arg(index));
                set[size_t(index)] = true;
            },
            item);
    }
    ForEachKind(
        [&]<class Kind>(Kind) { UnloadOthers(Kind::Elements(*this), held[KindIndex<Kind>()]); });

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
        std::visit(
            [&]<class I>(const I& element) {
                using Kind = KindOf<I>;
                auto& elements = Kind::Elements(*this);
                auto& e = elements.IsLoaded(element.index) ? elements(element.index)
                                                           : elements.Load(element.index);
                Kind::Update(e, element);
                order.push_back(&e);
            },
            item);
    }
    Surface.SetOrder(std::move(order));
    State = data.state;
    Run = data.run;
}

bool Document::IsEmpty() const {
    bool counted = false;
    ForEachKind([&]<class Kind>(Kind) { counted = counted || State.*Kind::Next > 1; });
    return Surface.Picture().Handle() == 0 && !counted && Surface.BackColor() == White &&
           Run == merge::RunSettings{};
}

}  // namespace design
