#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <functional>

#include "imaging/RenderContext.h"
#include "merge/Fields.h"
#include "output/SheetPrinter.h"

class QPainter;
class QPdfWriter;

namespace design {
class Document;
}

namespace output {

// The resolutions a PNG export takes. Below the lower end a label's text and edges break
// up; beyond the upper one a PNG of the 501 by 490 frame runs into hundreds of megabytes.
constexpr int MinExportDpi = 24;
constexpr int MaxExportDpi = 2400;
constexpr int DefaultExportDpi = 600;

// What a file is written as.
enum class ExportKind { Bitmap, Png, Pdf, Design };

// The kind a file name asks for by its extension (.bmp, .png, .pdf, .orbl), or
// `fallback` when the extension names none of them.
ExportKind ExportKindForFile(const QString& fileName, ExportKind fallback);

// The bleed a print shop asks for: the background and whatever touches the piece's edge
// drawn this far past it.
constexpr double PrintShopBleedMm = surface::PieceBleedMm;

// Writes the design as the classic bitmap of its surface (dpi ignored), a PNG at `dpi` (with
// its resolution in the file) or a one-page PDF the size of its page frame (PageFrame), a
// case piece with `bleedMm` beyond its edges. Atomic, like every save; raises a
// basics::RuntimeError naming the file and the cause.
void ExportDesign(const design::Document& document, const QString& fileName, ExportKind kind,
                  int dpi = DefaultExportDpi, double bleedMm = 0);

// What a page of the design shows, in surface pixels: a classic format's whole surface
// (501 by 490, 132.56 by 129.65 mm), a case piece alone at its true size, grown by
// `bleedMm` on every side.
QRectF PageFrame(const design::Document& document, double bleedMm = 0);

// Draws the design's page frame on a page (printer, PDF, image) whose painter draws at
// `resolution` dots per inch, at true size from the page's top-left corner.
void PaintOnPage(QPainter& painter, const design::Document& document, int resolution,
                 const imaging::RenderContext& context, double bleedMm = 0);

// The design's page frame drawn at `dpi` into an image that carries that resolution. A large
// image is drawn in `bands` bands of lines at once, one per core when 0. `disc`: the disc of a
// run whose values the captions show (see imaging::RenderContext).
QImage RenderAtDpi(const design::Document& document, int dpi, int bands = 0, double bleedMm = 0,
                   const merge::Record* disc = nullptr);

// The bytes of the design's PDF (as ExportDesign writes it, titled after `fileName`): one page,
// or a page for each disc of a run with its values.
QByteArray DesignPdfBytes(const design::Document& document, const QString& fileName,
                          double bleedMm = 0, const QList<merge::Record>& discs = {});

// The bytes of a PDF that `draw` paints (it sets the pages and ends its painter), drawn with
// the render context it is given: JPEG pictures go in as their files' bytes, or, where that
// cannot be done, the whole is drawn again from their pixels.
QByteArray WritePdfBytes(
    const std::function<void(QPdfWriter&, const imaging::RenderContext&)>& draw);

// The design as the sheet painter wants it: drawn in its surface's pixels, with the label's
// centre and extent there. The document must outlive what is returned.
SheetDesign SheetDesignOf(const design::Document& document);

// Prints the design onto a label sheet layout as a PDF: every chosen position (1-based;
// empty means all), no printer's calibration. Raises a basics::RuntimeError for an
// unknown layout, a layout that does not fit the design's format, or a failed write.
void ExportSheet(const design::Document& document, const QString& fileName,
                 const QString& layoutName, const QList<int>& positions);

// A design read from a file, for a sheet of several designs.
struct SheetDesignFile {
    QString fileName;
    const design::Document* document = nullptr;
};

// Why a design cannot go on a layout, naming its file; empty when it can.
QString DesignMisfit(const SheetDesignFile& design, const SheetLayout& layout);

// Prints designs onto `layout` as a PDF, with no printer's calibration: one design on every
// chosen position (empty `positions`: all), several on the chosen positions in order
// (empty `positions`: the first ones), one each. Raises a basics::RuntimeError for a design
// that does not suit the layout (naming its file), more designs than positions, or a
// failed write.
void ExportSheet(const QList<SheetDesignFile>& designs, const QString& fileName,
                 const SheetLayout& layout, const QList<int>& positions);

}  // namespace output
