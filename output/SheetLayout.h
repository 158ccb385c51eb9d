#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

#include "surface/LabelFormat.h"

namespace output {

// What the label stock holds at each position: a disc label (with its centre hole) or a
// plain page on which a case insert is cut out along crop marks.
using surface::LabelKind;

// One kind of label sheet: the paper and where every label sits on it. Lengths are in
// millimetres, positions measured from the paper's top-left corner, portrait.
struct SheetLayout {
    QString name;
    QSizeF paperMm;
    LabelKind kind = LabelKind::Disc;
    double diameterMm = 0;  // disc labels only
    double holeMm = 0;      // disc labels only
    // Position 1 first: for a grid, row by row from the top, left to right in each row.
    QList<QPointF> centresMm;
    bool cropMarks = false;
    // Stock read from a gLabels template file (output/LabelTemplates.h); empty otherwise.
    QString brand, part, description, paperName;
    QString equivalentOf;  // the same brand's part number whose stock this is, for an alias
    QSizeF clipMm;         // a disc cut straight to this box around its centre; empty: whole

    int Positions() const { return static_cast<int>(centresMm.size()); }
};

// The built-in layouts and those of the user's file.
struct SheetLayoutSet {
    // Built-in layouts in their file's order; a user layout with a built-in's name takes
    // its place, the user's other layouts follow in their file's order.
    QList<SheetLayout> layouts;
    // Empty, or one message naming the user's file and what is wrong with it. A user file
    // with any fault is ignored as a whole; the built-in layouts are always there.
    QString error;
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
// and more take the Standard ring, smaller discs the Mini Disk ring, insert sheets either
// case insert.
bool LayoutFitsFormat(const SheetLayout& layout, surface::LabelFormat format);
QList<SheetLayout> LayoutsForFormat(const QList<SheetLayout>& layouts, surface::LabelFormat format);

// The layouts' names in order, one per layout (for --list-sheets).
QStringList SheetLayoutNames(const QList<SheetLayout>& layouts);
const SheetLayout* FindSheetLayout(const QList<SheetLayout>& layouts, const QString& name);

// Reads a choice of positions such as "1,2" or "1-3, 6" for a sheet of `count` labels:
// ascending, without repeats; empty text means every position. On a fault returns nothing
// and sets `error` to a message that names the cause.
std::optional<QList<int>> ParsePositions(const QString& text, int count, QString* error);
// The reverse: "1-3,6"; every position gives an empty text.
QString PositionsText(const QList<int>& positions, int count);

}  // namespace output
