#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <functional>
#include <optional>

#include "imaging/RenderContext.h"
#include "output/SheetLayout.h"

class QPainter;
class QPainterPath;
class QPagedPaintDevice;

namespace output {

// What one printer needs to put the print where the labels are. Read off the calibration
// page: the offsets move the whole print (right and down are positive), the scale enlarges
// each label's print about that label's centre.
struct SheetCalibration {
    double dxMm = 0;
    double dyMm = 0;
    double scalePercent = 100;
};

// The design as the sheet painter sees it. `paint` draws the design frame (the format's
// surface) in its own pixels, 1:1, on the painter it is given, for the render context it is
// given, and may change that painter's state freely. `centrePx` is the label's centre in that
// frame (the ring's centre, the insert's or the piece's centre) and `labelSizePx` the label's
// extent there (the ring's outer diameter, the insert's square, the piece): inserts and pieces
// use it for their crop marks, outline and bleed. `foldsMm`: where a case piece is folded, in
// millimetres from its left edge, for its fold marks.
struct SheetDesign {
    std::function<void(QPainter&, const imaging::RenderContext&)> paint;
    QPointF centrePx;
    QSizeF labelSizePx;
    QList<double> foldsMm;
};

// The designs of a sheet: each position its own where `byPosition` has one, `common`
// everywhere else. One design converts to a set that puts it everywhere.
struct SheetDesignSet {
    SheetDesignSet() = default;
    SheetDesignSet(SheetDesign design) : common(std::move(design)) {}  // NOLINT: on purpose
    SheetDesign common;
    QHash<int, SheetDesign> byPosition;

    const SheetDesign& For(int position) const {
        const auto it = byPosition.constFind(position);
        return it == byPosition.constEnd() ? common : *it;
    }
};

// Several designs on a sheet, one per position: the designs go on `positions` (1-based) in
// order, as many as there are of both; one design goes on every position.
SheetDesignSet DesignsOnPositions(const QList<SheetDesign>& designs, const QList<int>& positions);

// The choice made in the print dialog's "Label sheet" tab or on the command line.
struct SheetChoice {
    QString layoutName;    // empty: plain page, the design at the top-left corner
    QList<int> positions;  // 1-based; empty: every position of the layout
    int sheets = 1;        // every sheet prints the same positions
    SheetCalibration calibration;
    PrintableRing ring;  // printable discs: the printer's ring (output/SheetLayout.h)

    bool IsPlainPage() const { return layoutName.isEmpty(); }
};

// How far the design prints beyond a label's edge, so that a small misfeed leaves no white
// rim: beyond an insert's edge MaxBleedMm; beyond a disc label's edge and into its hole the
// stock's waste, at most MaxDiscBleedMm (the program's own disc layouts, which name no
// waste, that much); beyond case stock's label its waste (the smaller of across and down),
// at most MaxBleedMm, none where it names none. Less where labels stand closer than twice
// this, so that no label's bleed reaches its neighbour; none on a printable disc, whose ink
// must stay on its printable ring. Everything that prints, previews or checks the bleed
// asks this.
constexpr double MaxBleedMm = 2.0;
constexpr double MaxDiscBleedMm = 1.5;
double SheetBleedMm(const SheetLayout& layout);

// The paper of a layout, portrait, without margins.
QPageLayout SheetPageLayout(const SheetLayout& layout);

// The disc-tray page size, among those a printer offers, for a printable disc of `discMm`:
// its drivers name them CD5Inch (120 mm discs), CD3Inch (80 mm discs) or CDCustom, which
// serves either. Nothing when the printer has none: the layout's square is set then.
std::optional<QPageSize> DiscTrayPageSize(const QList<QPageSize>& offered, double discMm);

// The label's shape in its own frame (millimetres about its centre), grown by `growMm`:
// the disc (cut to its box where the stock is cut so) less its hole (shrunk by `growMm`),
// the printable disc's ring (never grown), case stock's label with its round corners, or
// the insert of `insertSizeMm`. Odd-even fill.
QPainterPath LabelShape(const SheetLayout& layout, QSizeF insertSizeMm, double growMm);
// Where ink goes on a label: its shape grown by its bleed (SheetBleedMm).
QPainterPath InkShape(const SheetLayout& layout, QSizeF insertSizeMm);

// The layout as a choice prints it: with the choice's printable ring, a piece page turned
// to landscape where the designs' piece fits it only so (TurnedForPiece), and on case stock
// whose label lies the other way the piece turned (pieceTurned).
SheetLayout LayoutAsPrinted(const SheetLayout& layout, const SheetChoice& choice,
                            const SheetDesignSet& designs);

// The chosen positions as they print: `positions` itself, or every position when empty;
// positions that the layout does not have are dropped.
QList<int> EffectivePositions(const SheetLayout& layout, const QList<int>& positions);

// The positions `designs` designs print on: one design on every chosen position, several on
// the chosen positions in order, one each (none chosen: the first ones). Nothing, with the
// cause in `why`, when several designs and their positions differ in number.
std::optional<QList<int>> PositionsForDesigns(qsizetype designs, const SheetLayout& layout,
                                              const QList<int>& positions, QString* why);

// Maps the design frame's pixels to millimetres on the paper for a position (1-based):
// the design's centre lands on the label's centre plus the offsets, at true size
// (96 pixels to the inch) times the scale, turned a quarter to the left where the layout's
// pieceTurned says so.
QTransform DesignToPaperMm(const SheetLayout& layout, int position,
                           const SheetCalibration& calibration, QPointF designCentrePx);

// Paints one sheet on the painter's current page. The painter's origin must be the paper's
// top-left corner (a printer at full page, a PDF writer without margins, an image of the
// paper), its device's logical resolution giving the scale. Each chosen label gets the
// design, clipped to its InkShape; crop marks where the layout asks for them, and on a
// piece page fold marks at the piece's folds.
// `outlines` adds the labels' die-cut outlines and numbers, and case stock's fold lines,
// for previews: never print them.
void PaintSheet(QPainter& painter, const SheetLayout& layout, const QList<int>& positions,
                const SheetCalibration& calibration, const SheetDesignSet& designs,
                const imaging::RenderContext& context, bool outlines = false);

// Prints `choice.sheets` pages of the layout on a printer, a PDF writer or a print
// preview: sets the device's paper to the layout's as printed (LayoutAsPrinted; full page),
// paints and ends the job.
// A printable disc takes `choice.ring`, and a printer's disc-tray page size where it offers
// one, the disc's centre on the page's. Throws basics::RuntimeError when the device cannot
// be painted on.
void PrintSheets(QPagedPaintDevice& device, const SheetLayout& layout, const SheetChoice& choice,
                 const SheetDesignSet& designs, const imaging::RenderContext& context,
                 bool outlines = false);

// Prints one page of the layout for each set of designs in `pages` (a run of discs, whose
// sheets differ), as the other PrintSheets does; `choice.sheets` is not used.
void PrintSheets(QPagedPaintDevice& device, const SheetLayout& layout, const SheetChoice& choice,
                 const QList<SheetDesignSet>& pages, const imaging::RenderContext& context,
                 bool outlines = false);

// The first sheet as a picture of the paper at `dpi`, with the outlines drawn.
QImage RenderSheetPreview(const SheetLayout& layout, const SheetChoice& choice,
                          const SheetDesignSet& designs, double dpi = 50);

// The calibration page: a cross-hair graduated in millimetres at each label's centre and
// millimetre rulers along the top and left edges, drawn with `calibration` applied so that
// a second page shows what is left to correct; `printerName` is printed on it. A disc
// label's and case stock's edges are drawn dashed, case stock's fold lines too. For a
// printable disc: the cross-hair on the disc's centre and the printable ring's circles.
// The page is the layout's paper as it is given: pass a piece page as printed
// (LayoutAsPrinted) to have it turned with the piece.
void PaintCalibrationPage(QPainter& painter, const SheetLayout& layout,
                          const SheetCalibration& calibration, const QString& printerName);
void PrintCalibrationPage(QPagedPaintDevice& device, const SheetLayout& layout,
                          const SheetCalibration& calibration, const QString& printerName);

}  // namespace output
