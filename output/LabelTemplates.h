#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <cstdio>

#include "output/SheetLayout.h"

// The label template files that gLabels and glabels-qt share (the Debian package
// glabels-data installs hundreds of stocks): every disc template among them, and every
// rectangle template whose label is a case piece's size (case stock, LabelFitsAPiece),
// becomes a SheetLayout, so that a user finds their stock by the number on its pack.
// Nothing is read until one of these functions is called.

namespace output {

// A paper of gLabels' list, by its id in template files ("A4", "US-Letter").
struct PaperSize {
    QString name;  // as shown: "A4", "US Letter"
    QSizeF mm;     // portrait, as the list gives it
};
using PaperSizes = QHash<QString, PaperSize>;

// The papers known without any file, so that a user's own templates work without
// glabels-data: the ISO A and B sizes from A0 to A10 and B0 to B10, US Letter, US Legal and
// US Executive.
const PaperSizes& BuiltInPaperSizes();

// Adds the papers of a paper-sizes.xml to `papers`, replacing those of the same id. A paper
// with a missing or impossible value is left out with one line in `faults` that names the
// file, the paper and the cause; a file that is no paper list gives one line.
void ParsePaperSizes(const QByteArray& bytes, const QString& fileName, PaperSizes& papers,
                     QStringList& faults);

// Disc label sheets and case stock read from template files and the templates that were
// skipped.
struct LabelTemplateSet {
    // Kind Disc ("Brand Part — description (paper, N discs of D mm)") or case stock of kind
    // Piece ("… (paper, N labels of W × H mm)"), sorted by name, each brand and part once; an
    // alias ("…, same as Brand Part") is an entry of its own.
    QList<SheetLayout> layouts;
    // One line per skipped template or unreadable file ("FILE:LINE: Brand Part skipped: cause").
    QStringList faults;
};

// Reads one template file's text; `fileName` only goes into the fault lines. Templates of
// other shapes than discs and rectangles, and rectangles whose label suits no case piece,
// are left out without a word; a template with an impossible value
// is left out with a fault line while the rest of the file loads. XML that is not
// well-formed gives one line, and the templates complete before the fault still load.
// Aliases are resolved within the file.
LabelTemplateSet ParseLabelTemplates(const QByteArray& bytes, const QString& fileName,
                                     const PaperSizes& papers = BuiltInPaperSizes());

// Where template files are looked for, the least important first: for each folder of
// XDG_DATA_DIRS (default /usr/local/share:/usr/share), last to first, its
// libglabels-3.0/templates and glabels-qt/templates; then ~/.glabels; then
// $XDG_CONFIG_HOME/libglabels/templates (default ~/.config/…). Missing folders included.
QStringList LabelTemplateFolders();

// Reads the paper-sizes.xml, *-templates.xml and *.template files of `folders` (missing
// folders are no fault). A template of a brand and part that a later folder also defines
// is replaced by the later one; within one folder the first read (files by name) is kept
// and a second is a fault. Aliases may name a template of any file.
LabelTemplateSet ReadLabelTemplates(const QStringList& folders = LabelTemplateFolders());

// ReadLabelTemplates, each fault line also written to `errorOutput` (none when null).
LabelTemplateSet LoadLabelTemplates(const QStringList& folders = LabelTemplateFolders(),
                                    std::FILE* errorOutput = stderr);

// Every layout a user can print on: LoadSheetLayouts(userFile), then the disc templates and
// case stock of `folders` (LoadLabelTemplates, its fault lines kept in templateFaults too).
// A template never replaces a built-in or user layout: it is an entry of its own.
SheetLayoutSet LoadAllSheetLayouts(const QString& userFile = UserSheetFile(),
                                   const QStringList& folders = LabelTemplateFolders(),
                                   std::FILE* errorOutput = stderr);

// Whether a layout is one a user looks for with `query`: every word, regardless of case,
// must be found in the brand, the part, the description or the paper's name ("a4",
// "letter"), or, for a number, be the disc's diameter (117 finds 117.4 mm, 117.4 too;
// "mm" may follow), a side of case stock's label, or the count of discs ("a4 3": A4 sheets
// of three). A number found in
// a text must begin a run of digits there: 604 finds L6043, 3 does not. An empty query
// matches every layout.
bool MatchesSearch(const SheetLayout& layout, const QString& query);
QList<SheetLayout> SearchSheetLayouts(const QList<SheetLayout>& layouts, const QString& query);

}  // namespace output
