#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <array>

// The label formats: one enumeration and one record each, with everything the program knows
// of a format: its name, its surface, its template pictures, its exact geometry on the screen
// and on paper, where new elements start on it and which label stock it prints on.
namespace surface {

// The four classic formats in the order of their option buttons, then the case pieces in the
// order of their menu; the number is what settings and tests count by.
enum class LabelFormat : int {
    Standard = 0,
    JewelCase = 1,
    MiniCase = 2,
    MiniDisk = 3,
    TrayCard = 4,
    Booklet = 5,
    DvdCover = 6,
    SlimDvdCover = 7,
};
constexpr int LabelFormatCount = 8;
constexpr std::array<LabelFormat, LabelFormatCount> AllLabelFormats = {
    LabelFormat::Standard, LabelFormat::JewelCase,   LabelFormat::MiniCase,
    LabelFormat::MiniDisk, LabelFormat::TrayCard,    LabelFormat::Booklet,
    LabelFormat::DvdCover, LabelFormat::SlimDvdCover};
// The formats of the option buttons: the 501 by 490 surface, template pictures of their own.
constexpr int ClassicFormatCount = 4;
constexpr std::array<LabelFormat, ClassicFormatCount> ClassicFormats = {
    LabelFormat::Standard, LabelFormat::JewelCase, LabelFormat::MiniCase, LabelFormat::MiniDisk};
// The case pieces: flat sheets folded into a case, each on a surface of its own size.
constexpr int PieceFormatCount = 4;
constexpr std::array<LabelFormat, PieceFormatCount> PieceFormats = {
    LabelFormat::TrayCard, LabelFormat::Booklet, LabelFormat::DvdCover, LabelFormat::SlimDvdCover};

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

// What a format prints on: disc labels (with a centre hole), inserts cut from a page,
// printable discs themselves, printed in a printer's disc tray, or a case piece (its own
// page with crop marks, or case stock of its size).
enum class LabelKind { Disc, Insert, DiscTray, Piece };

// A stretch across a case piece, in millimetres from its left edge.
struct Band {
    double fromMm = 0;
    double toMm = 0;
};

// A case piece on paper: its size, the lines it is folded along and the panels they make,
// all across its width. Zero width for the classic formats.
struct PieceGeometry {
    double widthMm = 0;
    double heightMm = 0;
    int foldCount = 0;
    std::array<double, 2> foldsMm{};
    int spineCount = 0;
    std::array<Band, 2> spines{};
    // The panel that faces the front of the case: where new text and pictures start.
    Band front{};
};

// Where a piece lies on its surface: this far from the surface's top-left corner, in pixels,
// with as much again beyond its right and bottom edges.
constexpr double PieceMarginPixels = 25;
// How far a piece's background runs past its edges, for a print shop's bleed.
constexpr double PieceBleedMm = 3;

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
    // A case piece's geometry; zero width for the classic formats.
    PieceGeometry piece{};

    const TemplateGeometry& Of(Template which) const {
        return which == Template::Screen ? screen : print;
    }
    bool IsPiece() const { return piece.widthMm > 0; }
    // The templates of the classic formats are resources; those of the pieces are drawn
    // from their geometry.
    QString ScreenMaskResource() const;
    QString PrintMaskResource() const;
    QString OverlayResource() const;

    // The design surface: 501 by 490 pixels for the classic formats, a piece with its
    // margins all round for the others.
    QSize SurfaceSize() const;
    QRect SurfaceRect() const { return QRect(QPoint(0, 0), SurfaceSize()); }
    // The piece on its surface, in 1:1 pixels; empty for the classic formats.
    QRectF PieceRect() const;
    // The front panel on the surface, in 1:1 pixels, the piece's full height; empty for the
    // classic formats.
    QRectF FrontPanelRect() const;
    // New elements are centred about half this many twips across the surface: their left
    // edge is (TwiceCentreLine() - width) / 2. For a piece, the middle of its front panel.
    double TwiceCentreLine() const;
};

// Throws std::out_of_range for a value that names no format.
const LabelFormatRecord& FormatOf(LabelFormat format);

// The format a number names (as settings and option buttons count them), Standard for any
// number that names none.
LabelFormat LabelFormatAt(int index);

// The surface of a format, in its own pixels: what the saved bitmap holds and every output
// draws.
QRect SurfaceRectOf(LabelFormat format);

// Whether a format is one of the case pieces.
bool IsPiece(LabelFormat format);

}  // namespace surface
