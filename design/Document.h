#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

#include "design/ElementKinds.h"
#include "design/ElementState.h"
#include "forms/Canvas.h"
#include "forms/ControlArray.h"
#include "forms/ImageControl.h"
#include "forms/Label.h"
#include "merge/Run.h"
#include "surface/LabelFormat.h"

namespace design {

// The whole design as a value: what a file keeps, what undo goes back to, what two
// designs are compared by. Items run bottom to top of the stacking order.
struct DesignData {
    surface::LabelFormat format = surface::LabelFormat::Standard;
    basics::OleColor backColor = basics::White;
    imaging::Picture background;
    std::vector<Item> items;
    ElementState state;
    // Where a run of discs takes its values; the data file's path absolute once read from a
    // file (docs/design-file.md).
    merge::RunSettings run;
    bool operator==(const DesignData& other) const;
};

// An element's frame in twips, and setting one.
QRectF FrameOf(const forms::WindowlessControl& element);
void SetFrame(forms::WindowlessControl& element, const QRectF& frame);

// A disc's printable ring in 1:1 pixels of the surface: all zero for a case.
struct RingGeometry {
    QPointF centre;
    double outer = 0;
    double hub = 0;
};
RingGeometry RingOf(surface::LabelFormat format);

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
    forms::ControlArray<forms::Label> lblCD;          // 0 is the hidden template
    forms::ControlArray<forms::ImageControl> imgBG;   // 0 is the hidden template
    forms::ControlArray<TrackListControl> lstTracks;  // 0 is the hidden template
    ElementState State;
    // Read it here; change it with SetFormat, which moves the arched captions and the track
    // lists in the ring with the label.
    surface::LabelFormat Format = surface::LabelFormat::Standard;
    void SetFormat(surface::LabelFormat format);
    // The run of discs the design prints: the data file, the records, the series, the copies.
    merge::RunSettings Run;

    // The design as a value, and back. Assign makes the document equal to the value: it
    // unloads the elements the value lacks, loads the ones it adds (from the templates, so
    // they keep the templates' event bindings), changes the others in place, only where they
    // differ, and leaves the templates alone. A value that names an element twice, or the
    // template, is refused with a RuntimeError before anything changes.
    DesignData Data() const;
    void Assign(const DesignData& data);

    // The loaded element whose control this is, if any (the templates are none).
    std::optional<ElementRef> Find(const forms::WindowlessControl* control) const;

    // No background picture, every counter at most 1, the back colour exactly white, no run.
    bool IsEmpty() const;

    // Unloads every element, leaving the templates.
    void UnloadElements();
};

}  // namespace design
