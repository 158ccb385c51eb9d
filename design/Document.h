#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <variant>
#include <vector>

#include "design/ElementState.h"
#include "forms/Canvas.h"
#include "forms/ControlArray.h"
#include "forms/ImageControl.h"
#include "forms/Label.h"
#include "surface/LabelFormat.h"

namespace design {

// A text element as a value.
struct TextItem {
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

// A picture element as a value. The picture keeps the bytes of the file it came from.
struct PictureItem {
    int16_t index = 0;
    imaging::Picture picture;
    QRectF frame;  // twips
    bool stretch = false;
    bool visible = true;
    bool operator==(const PictureItem& other) const;
};

using Item = std::variant<TextItem, PictureItem>;

// The whole design as a value: what a file keeps, what undo goes back to, what two
// designs are compared by. Items run bottom to top of the stacking order.
struct DesignData {
    surface::LabelFormat format = surface::LabelFormat::Standard;
    basics::OleColor backColor = basics::White;
    imaging::Picture background;
    std::vector<Item> items;
    ElementState state;
    bool operator==(const DesignData& other) const;
};

// Two pictures are the same when they hold the same file, or failing a file, the same
// pixels.
bool SamePicture(const imaging::Picture& a, const imaging::Picture& b);

// The design being edited: the surface's content (back colour, background picture and
// the windowless elements in one stacking order), the two element arrays, the counters
// and current elements, and the format. It holds no window: the design surface shows it,
// the render routine draws it, and it can live with no window at all (an export, a test).
class Document {
public:
    Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    forms::Canvas Surface;
    forms::ControlArray<forms::Label> lblCD;         // 0 is the hidden template
    forms::ControlArray<forms::ImageControl> imgBG;  // 0 is the hidden template
    ElementState State;
    // Read it here; change it with SetFormat, which moves the arched captions with the label.
    surface::LabelFormat Format = surface::LabelFormat::Standard;
    void SetFormat(surface::LabelFormat format);

    // The design as a value, and back. Assign makes the document equal to the value: it
    // unloads the elements the value lacks, loads the ones it adds (from the templates, so
    // they keep the templates' event bindings), changes the others in place, only where they
    // differ, and leaves the templates alone. A value that names an element twice, or the
    // template, is refused with a RuntimeError before anything changes.
    DesignData Data() const;
    void Assign(const DesignData& data);

    // No background picture, both counters at most 1, the back colour exactly white.
    bool IsEmpty() const;

    // Unloads every element, leaving the templates.
    void UnloadElements();
};

}  // namespace design
