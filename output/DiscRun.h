#pragma once

#include <QList>
#include <QString>

#include "merge/Fields.h"
#include "output/Export.h"
#include "output/SheetPrinter.h"

namespace design {
class Document;
}

namespace output {

// Throws basics::RuntimeError when a shown caption (or a shown track list's heading) of the
// design has a field that a disc of the run has no value for, naming the field, the data file
// and the record's line: called before anything of the run is drawn, so that nothing is
// printed half.
void CheckRunFields(const design::Document& document, const QList<merge::Record>& discs);

// Where the discs of a run go on a sheet: the chosen positions in reading order, sheet after
// sheet, the first sheet from `start` on (a position before it stays empty there).
struct RunPlace {
    int sheet = 0;     // 0-based
    int position = 0;  // 1-based
};
QList<RunPlace> PlaceRun(const QList<int>& positions, int start, int discs);

// The design as the sheet painter wants it, drawn with `disc`'s values (as typed when null).
// The document and the record must outlive what is returned.
SheetDesign SheetDesignOf(const design::Document& document, const merge::Record* disc);

// The sheets of a run, one set of designs a sheet, each disc on its place (PlaceRun).
QList<SheetDesignSet> RunSheetDesigns(const design::Document& document,
                                      const QList<merge::Record>& discs,
                                      const QList<int>& positions, int start);

// A run without a sheet: a PDF of one page a disc, or one PNG or BMP a disc, named after
// `fileName` with the disc's place in the run (`name-001.png`, as many digits as the count
// needs, three at least); a case piece with `bleedMm` around it. Checks the fields first; atomic
// for a PDF; a run of pictures that fails part way removes the files it wrote. Raises
// basics::RuntimeError.
void ExportRun(const design::Document& document, const QList<merge::Record>& discs,
               const QString& fileName, ExportKind kind, int dpi = DefaultExportDpi,
               double bleedMm = 0);

// The file of the disc `n` (0-based) of `count` in a run of pictures.
QString RunFileName(const QString& fileName, int n, int count);

// A run on label sheets as a PDF, one page a sheet (a disc tray: a page a disc), with no
// printer's calibration. Raises basics::RuntimeError for a layout that does not fit the
// design, a missing field or a failed write.
void ExportRunSheets(const design::Document& document, const QList<merge::Record>& discs,
                     const QString& fileName, const SheetLayout& layout,
                     const QList<int>& positions, int start = 1);

}  // namespace output
