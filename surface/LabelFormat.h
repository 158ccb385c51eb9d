#pragma once

#include <QPointF>
#include <QRect>
#include <QString>
#include <array>

// The four label formats: one enumeration and one record each, with everything the program
// knows of a format: its name, its template pictures, its exact geometry on the screen and on
// paper, where new elements start on it and which label stock it prints on.
namespace surface {

// In the order of their option buttons; the number is what settings and tests count by.
enum class LabelFormat : int { Standard = 0, JewelCase = 1, MiniCase = 2, MiniDisk = 3 };
constexpr int LabelFormatCount = 4;
constexpr std::array<LabelFormat, LabelFormatCount> AllLabelFormats = {
    LabelFormat::Standard, LabelFormat::JewelCase, LabelFormat::MiniCase, LabelFormat::MiniDisk};

// The screen template frames the label on the surface; the print template decides what the
// output keeps, and its opening is never smaller.
enum class Template { Screen, Print };

// One template's shape, in 1:1 pixels of the design surface, pixel (x, y) being the unit
// square [x, x+1] x [y, y+1].
struct TemplateGeometry {
    // Discs: the ring between the outer circle and the hole.
    QPointF outerCentre;
    double outerR2;
    QPointF holeCentre;
    double holeR2;
    // Cases: the label's pixels (both ends inclusive) and the grey of the one-pixel line
    // around them, -1 where the template has no line.
    QRect square;
    int frameGrey;
    // The grey of everything that is neither label nor edge.
    int background;
};

// What a format prints on: disc labels (with a centre hole), inserts cut from a page, or
// printable discs themselves, printed in a printer's disc tray.
enum class LabelKind { Disc, Insert, DiscTray };

struct LabelFormatRecord {
    LabelFormat format;
    // The option button's caption, and the format's name in a design file.
    const char* name;
    // The templates are <stem>_screen.png and <stem>_print.png, the overlay <stem>_overlay.png.
    const char* resourceStem;
    bool isDisc;
    TemplateGeometry screen;
    TemplateGeometry print;
    // Where new text and pictures start on the surface, in twips from its top.
    double newElementTop;
    // The stock it prints on: inserts, or disc labels of a diameter from minDiscMm up to
    // (not including) maxDiscMm.
    LabelKind stock;
    double minDiscMm;
    double maxDiscMm;
    // The printable disc, by its own diameter, that it prints on in a disc tray; 0 for none.
    double trayDiscMm;

    const TemplateGeometry& Of(Template which) const {
        return which == Template::Screen ? screen : print;
    }
    QString ScreenMaskResource() const;
    QString PrintMaskResource() const;
    QString OverlayResource() const;
};

// Throws std::out_of_range for a value that names no format.
const LabelFormatRecord& FormatOf(LabelFormat format);

// The format a number names (as settings and option buttons count them), Standard for any
// number that names none.
LabelFormat LabelFormatAt(int index);

}  // namespace surface
