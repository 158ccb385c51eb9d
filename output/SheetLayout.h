#pragma once

#include <QByteArray>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

#include "surface/LabelFormat.h"

namespace output {

// What the label stock holds at each position: a disc label (with its centre hole), a
// plain page on which a case insert is cut out along crop marks, a printable disc in a
// printer's disc tray, or a plain page on which a case piece is cut out and folded along
// its marks.
using surface::LabelKind;

// One kind of label sheet: the paper and where every label sits on it. Lengths are in
// millimetres, positions measured from the paper's top-left corner, portrait.
struct SheetLayout {
    QString name;
    QSizeF paperMm;
    LabelKind kind = LabelKind::Disc;
    // Disc labels: the label's diameter and its hole's. Printable discs: the printable
    // ring's outer and inner diameters, outside and inside which no ink goes.
    double diameterMm = 0;
    double holeMm = 0;
    double discMm = 0;  // printable discs: the disc's own diameter, the page's side
    // Position 1 first: for a grid, row by row from the top, left to right in each row.
    QList<QPointF> centresMm;
    bool cropMarks = false;
    // Stock read from a gLabels template file (output/LabelTemplates.h); empty otherwise.
    QString brand, part, description, paperName;
    QString equivalentOf;  // the same brand's part number whose stock this is, for an alias
    QSizeF clipMm;         // a disc cut straight to this box around its centre; empty: whole
    // How far ink may go beyond a disc label's edge and into its hole: a template's waste
    // (0 where it names none). Nothing for the program's own and the user's layouts, which
    // take MaxDiscBleedMm (output/SheetPrinter.h).
    // A case stock's label also takes the smaller of its waste across and down.
    std::optional<double> wasteMm;
    // Case stock (a rectangle template whose label is a piece's size): the label as the
    // template gives it, upright or lying, its corners' radius and the lines it is folded
    // along, measured from its top-left corner. An empty size for every other layout.
    QSizeF labelMm;
    double cornerMm = 0;
    QList<QLineF> foldLinesMm;
    // Set as a piece prints on case stock whose label lies the other way (LayoutAsPrinted):
    // the piece turned a quarter to the left, its top along the label's left edge.
    bool pieceTurned = false;

    int Positions() const { return static_cast<int>(centresMm.size()); }
    bool IsRound() const { return kind == LabelKind::Disc || kind == LabelKind::DiscTray; }
    bool IsCaseStock() const { return kind == LabelKind::Piece && !labelMm.isEmpty(); }
};

// How far case stock's label may differ from a piece's size, on each side, for the stock to
// be offered for the piece: cut and folded by hand, a piece is trimmed that much or its
// label left that much wider.
constexpr double CaseStockToleranceMm = 2;
// How a piece of `pieceMm` lies on a label of `labelMm`: each side within
// CaseStockToleranceMm of the label's upright, or only once turned a quarter, or not at all.
enum class PieceFit { None, Upright, Turned };
PieceFit PieceFitOnLabel(QSizeF pieceMm, QSizeF labelMm);
// Whether a label of `labelMm` suits any of the case pieces: the rectangle templates kept.
bool LabelFitsAPiece(QSizeF labelMm);

// The printable ring of a printable disc as a user sets it for a printer; 0 keeps the
// layout's own.
struct PrintableRing {
    double outerMm = 0;
    double innerMm = 0;
};
// Ink inside the disc's 15 mm hole lands on the tray; a ring narrower than this is a slip.
constexpr double MinRingInnerMm = 15;
constexpr double MinRingWidthMm = 5;

// The printable disc layouts that come with the program, by the disc's diameter (120 or 80
// mm): the page is the disc's square, the disc's centre the page's.
SheetLayout DiscTrayLayout(double discMm);
// The layout with `ring` applied where it is a printable disc's and can be printed (within
// the disc, from MinRingInnerMm, at least MinRingWidthMm wide); otherwise unchanged.
SheetLayout WithRing(const SheetLayout& layout, const PrintableRing& ring);

// The built-in layouts and those of the user's file.
struct SheetLayoutSet {
    // Built-in layouts in their file's order, then the printable discs; a user layout with a
    // built-in's name takes its place, the user's other layouts follow in their file's
    // order.
    QList<SheetLayout> layouts;
    // Empty, or one message naming the user's file and what is wrong with it. A user file
    // with any fault is ignored as a whole; the built-in layouts are always there.
    QString error;
    // The label templates skipped, one line each (output/LabelTemplates.h).
    QStringList templateFaults;
};

// Where the user's own layouts are read from: sheets.json in the program's configuration
// folder.
QString UserSheetFile();

// The built-in layouts plus those of `userFile` (a missing file is no error).
SheetLayoutSet LoadSheetLayouts(const QString& userFile = UserSheetFile());

// Reads one layout file's text. On a fault returns nothing and sets `error` to a message
// that names `fileName` and the cause.
std::optional<QList<SheetLayout>> ParseSheetLayouts(const QByteArray& json, const QString& fileName,
                                                    QString* error);

// Whether a layout suits a label format, by the stock the format prints on: discs of 100 mm
// and more take the Standard ring, discs from 60 mm up to 100 mm the Mini Disk ring, insert
// sheets either case insert, piece pages every case piece, case stock the pieces its label
// fits (PieceFitOnLabel); printable discs of 120 mm the Standard ring, of 80 mm the Mini
// Disk ring.
bool LayoutFitsFormat(const SheetLayout& layout, surface::LabelFormat format);
QList<SheetLayout> LayoutsForFormat(const QList<SheetLayout>& layouts, surface::LabelFormat format);

// A piece page turned to landscape where a piece of `pieceMm` fits its paper only so: the
// paper's sides swapped and each position turned with the paper (a quarter turn, the
// paper's top-left corner going to its bottom-left). Any other layout (case stock
// included: its labels are where they are), and a piece that fits upright or fits neither
// way, unchanged.
SheetLayout TurnedForPiece(const SheetLayout& layout, QSizeF pieceMm);

// The layouts' names in order, one per layout (for --list-sheets).
QStringList SheetLayoutNames(const QList<SheetLayout>& layouts);
const SheetLayout* FindSheetLayout(const QList<SheetLayout>& layouts, const QString& name);
// The layout a user names: by its whole name, else by brand and part ("Avery L6043",
// regardless of case and spacing), else by a part number that only one brand has. Null,
// with `error` set to a message that names the candidates, when none or several match.
const SheetLayout* ResolveSheetLayout(const QList<SheetLayout>& layouts, const QString& text,
                                      QString* error);

// Reads a choice of positions such as "1,2" or "1-3, 6" for a sheet of `count` labels:
// ascending, without repeats; empty text means every position. On a fault returns nothing
// and sets `error` to a message that names the cause.
std::optional<QList<int>> ParsePositions(const QString& text, int count, QString* error);
// The reverse: "1-3,6"; every position gives an empty text.
QString PositionsText(const QList<int>& positions, int count);

}  // namespace output
