#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <functional>

#include "imaging/RenderContext.h"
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

// Writes the design as a 501 by 490 bitmap (dpi ignored), a PNG at `dpi` (with its
// resolution in the file) or a one-page PDF the size of the frame. Atomic, like every
// save; raises a basics::RuntimeError naming the file and the cause.
void ExportDesign(const design::Document& document, const QString& fileName, ExportKind kind,
                  int dpi = DefaultExportDpi);

// Draws the design on a page (printer, PDF, image) whose painter draws at `resolution`
// dots per inch, at true size from the page's top-left corner: 501 by 490 pixels at 96
// to the inch, 132.56 by 129.65 mm.
void PaintOnPage(QPainter& painter, const design::Document& document, int resolution,
                 const imaging::RenderContext& context);

// The design drawn at `dpi` into an image that carries that resolution. A large image is
// drawn in `bands` bands of lines at once, one per core when 0. `disc`: the disc of a run
// whose values the captions show (see imaging::RenderContext).
QImage RenderAtDpi(const design::Document& document, int dpi, int bands = 0,
                   const merge::Record* disc = nullptr);

// The bytes of a PDF that `draw` paints (it sets the pages and ends its painter), drawn with
// the render context it is given: JPEG pictures go in as their files' bytes, or, where that
// cannot be done, the whole is drawn again from their pixels.
QByteArray WritePdfBytes(
    const std::function<void(QPdfWriter&, const imaging::RenderContext&)>& draw);

// The design as the sheet painter wants it: drawn in the frame's pixels, with the label's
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
