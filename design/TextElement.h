#pragma once

#include <QFont>
#include <QJsonObject>
#include <QRectF>
#include <QString>
#include <cstdint>

#include "basics/Colors.h"
#include "design/ElementState.h"
#include "forms/ControlArray.h"
#include "forms/Label.h"
#include "imaging/ShapedText.h"

namespace design {

class Document;
class FileWriter;
class FileReader;
struct TextKind;

// A text element as a value.
struct TextItem {
    using Kind = TextKind;
    int16_t index = 0;
    QString caption;
    QFont font;
    basics::OleColor foreColor = basics::Black;
    QRectF frame;  // twips
    bool visible = true;
    // Straight unless set; radius and spacing in twips, as forms::Label::CanonicalShape
    // keeps it. Its own initialiser lets an item be written with the values before it alone.
    imaging::TextShape shape{};
    bool operator==(const TextItem&) const = default;
};

// The home of the text element in the design: its control array, its counters, its value and
// its file form. The commands on it are elements::TextElements.
struct TextKind {
    using Item = TextItem;
    using Control = forms::Label;
    // What the file calls the kind ("type") and what messages call it.
    static constexpr const char* Noun = "text";
    // The oldest design file version that knows the kind at all.
    static constexpr int FirstFileVersion = 1;
    // The counters' names in the file.
    static constexpr const char* NextKey = "nextText";
    static constexpr const char* CurrentKey = "currentText";
    static constexpr int16_t ElementState::*Next = &ElementState::NextLabelIndex;
    static constexpr int16_t ElementState::*Selected = &ElementState::SelectedLabel;

    static forms::ControlArray<Control>& Elements(Document& document);
    static const forms::ControlArray<Control>& Elements(const Document& document);
    static Item ValueOf(const Control& control);
    // Makes the control show the value, writing only what differs.
    static void Update(Control& control, const Item& item);

    // The oldest design file version that holds this element.
    static int FileVersion(const Item& item);
    // The element's members, after its "type" (each line at `depth`, the last one without
    // a comma).
    static void Write(FileWriter& w, int depth, const Item& item);
    static Item Read(FileReader& r, const QJsonObject& e, int version);
};

}  // namespace design
