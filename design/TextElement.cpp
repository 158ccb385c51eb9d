/*
 * Connects the text element kind to the document's label control array, turning each label into a
 * TextItem value and back, and writing and reading that value in the design file. Write emits
 * caption, font, colour, frame and visible, and adds a shape member only when the label's
 * canonical shape is not straight. FileVersion asks for version 2 in just that case, and Read
 * reports a shape found in an older file.
 */
#include "design/TextElement.h"

#include "design/DesignFile.h"
#include "design/DesignFileForm.h"
#include "design/Document.h"

namespace design {

using namespace imaging;

forms::ControlArray<forms::Label>& TextKind::Elements(Document& document) {
    return document.lblCD;
}

const forms::ControlArray<forms::Label>& TextKind::Elements(const Document& document) {
    return document.lblCD;
}

TextItem TextKind::ValueOf(const forms::Label& t) {
    return TextItem{t.Index(),  t.Caption(), t.Font(), t.ForeColor(),
                    FrameOf(t), t.Visible(), t.Shape()};
}

void TextKind::Update(forms::Label& e, const TextItem& t) {
    // Font and colour are compared before being set; caption, frame, shape and visibility are set
    // each time, without a comparison.
    if (!(e.Font() == t.font)) e.SetFont(t.font);
    e.SetCaption(t.caption);
    if (e.ForeColor() != t.foreColor) e.SetForeColor(t.foreColor);
    SetFrame(e, t.frame);
    e.SetShape(t.shape);
    e.SetVisible(t.visible);
}

namespace {

// Only what its kind uses: the shape as a label keeps it, and as it reads back.
TextShape Written(const TextItem& t) {
    return forms::Label::CanonicalShape(t.shape);
}

}  // namespace

int TextKind::FileVersion(const TextItem& t) {
    // Only version 2 knows turned and arched captions.
    return Written(t).kind != TextShape::Kind::Straight ? 2 : 1;
}

void TextKind::Write(FileWriter& w, int depth, const TextItem& t) {
    w.Line(depth, "\"caption\": " + FileWriter::String(t.caption) + ",");
    w.FontLines(depth, t.font);
    w.Line(depth, "\"colour\": " + FileWriter::Colour(t.foreColor) + ",");
    w.Line(depth, "\"frame\": " + FileWriter::Frame(t.frame) + ",");
    // The canonical shape decides both the comma after "visible" and whether "shape" follows, so
    // the last member written never ends in a comma.
    const TextShape shape = Written(t);
    if (shape.kind == TextShape::Kind::Straight) {
        w.Line(depth, "\"visible\": " + FileWriter::Bool(t.visible));
    } else {
        w.Line(depth, "\"visible\": " + FileWriter::Bool(t.visible) + ",");
        w.Line(depth, "\"shape\": " + FileWriter::Shape(shape));
    }
}

TextItem TextKind::Read(FileReader& r, const QJsonObject& e, int version) {
    r.Members(e, {"type", "index", "caption", "font", "colour", "frame", "visible", "shape"});
    TextItem t;
    t.index = r.Index(e);
    t.caption = r.String(r.Get(e, "caption"), "caption", MaxCaptionLength);
    t.font = r.Font(r.Get(e, "font"));
    t.foreColor = r.Colour(r.Get(e, "colour"), "colour");
    t.frame = r.Frame(r.Get(e, "frame"));
    t.visible = r.Bool(r.Get(e, "visible"), "visible");
    // The shape is optional: when it is absent, t.shape keeps the straight default it has from
    // TextItem.
    const auto shape = e.constFind(QLatin1String("shape"));
    if (shape != e.constEnd()) {
        // r.Fail is called for a shape in a version-1 file before the shape is read.
        if (version < 2)
            r.Fail(QStringLiteral("'shape' needs design file version 2 (this file is version %1)")
                       .arg(version));
        t.shape = r.Shape(*shape);
    }
    return t;
}

}  // namespace design
