#include "output/SheetPrinter.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "basics/RuntimeError.h"
#include "basics/Units.h"

namespace output {

namespace {

constexpr double MmPerPixel = basics::MillimetresPerPixel;

// Crop marks stand off the label's edge by the bleed and this much, so that the cut never
// leaves a bit of mark on the insert.
constexpr double CropMarkGapMm = 1.0;
constexpr double CropMarkLengthMm = 5.0;
constexpr double CropMarkPenMm = 0.25;
// A case piece's crop and fold marks: hairlines well off its edge, clear of its bleed.
constexpr double PieceMarkGapMm = 3.0;
constexpr double PieceMarkLengthMm = 5.0;
constexpr double PieceMarkPenMm = 0.1;

// The die-cut outlines of a preview: the chosen labels plainly, the others dashed.
const QColor OutlineChosen(0, 120, 215);
const QColor OutlineOther(150, 150, 150);
constexpr double OutlinePenMm = 0.35;
constexpr double FoldPenMm = 0.25;
constexpr double NumberHeightMm = 4.0;

// The calibration page.
constexpr double RulerInsetMm = 12.0;  // most printers cannot print closer to the edge
constexpr double CrossArmMm = 15.0;
constexpr double FinePenMm = 0.15;
constexpr double CalibrationTextMm = 2.0;

double Scale(const SheetCalibration& c) {
    return c.scalePercent / 100.0;
}

QPointF Offset(const SheetCalibration& c) {
    return {c.dxMm, c.dyMm};
}

// Makes the painter's units millimetres on the paper, on top of what the caller set up.
void UseMillimetres(QPainter& painter) {
    const QPaintDevice* device = painter.device();
    painter.setWorldTransform(
        QTransform::fromScale(device->logicalDpiX() / basics::MillimetresPerInch,
                              device->logicalDpiY() / basics::MillimetresPerInch) *
        painter.worldTransform());
}

// A label's own frame in millimetres: origin on its centre plus the offsets, scaled.
QTransform LabelToPaper(const SheetLayout& layout, int position, const SheetCalibration& c) {
    const QPointF at = layout.centresMm[position - 1] + Offset(c);
    return QTransform::fromScale(Scale(c), Scale(c)) * QTransform::fromTranslate(at.x(), at.y());
}

// The label's extent in its own frame: the disc's square (its box where it is cut), or the
// insert's size (unknown when the design gives none).
QSizeF LabelSizeMm(const SheetLayout& layout, const SheetDesign& design) {
    if (layout.IsCaseStock()) return layout.labelMm;
    if (!layout.IsRound()) return design.labelSizePx * MmPerPixel;
    if (!layout.clipMm.isEmpty())
        return {std::min(layout.clipMm.width(), layout.diameterMm),
                std::min(layout.clipMm.height(), layout.diameterMm)};
    return {layout.diameterMm, layout.diameterMm};
}

QPen Pen(const QColor& colour, double widthMm, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(colour, widthMm, style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Text of a given cap height in millimetres with its baseline's left end at `at`.
void DrawText(QPainter& painter, QPointF at, const QString& text, double heightMm,
              Qt::Alignment align = Qt::AlignLeft) {
    painter.save();
    painter.translate(at);
    painter.scale(heightMm / 100.0, heightMm / 100.0);
    QFont font = painter.font();
    font.setPixelSize(140);  // cap height is about 0.7 of the pixel size
    painter.setFont(font);
    const double width = painter.fontMetrics().horizontalAdvance(text);
    const double x = align & Qt::AlignHCenter ? -width / 2 : align & Qt::AlignRight ? -width : 0;
    painter.drawText(QPointF(x, 0), text);
    painter.restore();
}

void PaintCropMarks(QPainter& painter, QSizeF size, double bleedMm) {
    if (size.isEmpty()) return;
    painter.setPen(Pen(Qt::black, CropMarkPenMm));
    const double w = size.width() / 2, h = size.height() / 2;
    const double from = bleedMm + CropMarkGapMm, to = from + CropMarkLengthMm;
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            painter.drawLine(QPointF(sx * (w + from), sy * h), QPointF(sx * (w + to), sy * h));
            painter.drawLine(QPointF(sx * w, sy * (h + from)), QPointF(sx * w, sy * (h + to)));
        }
}

// Marks at a piece's corners, in line with its edges, and at its folds above and below it;
// all outside the piece.
void PaintPieceMarks(QPainter& painter, QSizeF size, const QList<double>& foldsMm) {
    if (size.isEmpty()) return;
    painter.setPen(Pen(Qt::black, PieceMarkPenMm));
    const double w = size.width() / 2, h = size.height() / 2;
    const double from = PieceMarkGapMm, to = from + PieceMarkLengthMm;
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            painter.drawLine(QPointF(sx * (w + from), sy * h), QPointF(sx * (w + to), sy * h));
            painter.drawLine(QPointF(sx * w, sy * (h + from)), QPointF(sx * w, sy * (h + to)));
        }
    for (double fold : foldsMm) {
        if (!(fold > 0 && fold < size.width())) continue;
        const double x = fold - w;
        for (int sy : {-1, 1})
            painter.drawLine(QPointF(x, sy * (h + from)), QPointF(x, sy * (h + to)));
    }
}

// Case stock's fold lines in the label's frame, within the label: where the stock is
// creased, for previews and the calibration page. Never on a label that prints.
// The part of `line` within `box` (Liang and Barsky's clipping), or nothing. A template's
// line may run anywhere: only what lies on the label is a fold, and a dashed line of
// astronomic length is never handed to the painter.
std::optional<QLineF> ClippedTo(const QLineF& line, const QRectF& box) {
    double from = 0, to = 1;
    const double d[2] = {line.dx(), line.dy()};
    const double p0[2] = {line.x1(), line.y1()};
    const double low[2] = {box.left(), box.top()}, high[2] = {box.right(), box.bottom()};
    for (int axis = 0; axis < 2; ++axis) {
        for (const auto& [q, p] : {std::pair(p0[axis] - low[axis], -d[axis]),
                                   std::pair(high[axis] - p0[axis], d[axis])}) {
            if (p == 0) {
                if (q < 0) return std::nullopt;
                continue;
            }
            const double t = q / p;
            if (p < 0)
                from = std::max(from, t);
            else
                to = std::min(to, t);
        }
    }
    if (from > to) return std::nullopt;
    return QLineF(line.pointAt(from), line.pointAt(to));
}

void PaintFoldLines(QPainter& painter, const SheetLayout& layout, const QPen& pen) {
    if (!layout.IsCaseStock() || layout.foldLinesMm.isEmpty()) return;
    painter.save();
    painter.setPen(pen);
    const QRectF label(QPointF(), layout.labelMm);
    const QPointF corner(-layout.labelMm.width() / 2, -layout.labelMm.height() / 2);
    for (const QLineF& line : layout.foldLinesMm)
        if (const auto onLabel = ClippedTo(line, label))
            painter.drawLine(onLabel->translated(corner));
    painter.restore();
}

void PaintOutline(QPainter& painter, const SheetLayout& layout, QSizeF size, bool chosen) {
    painter.setPen(Pen(chosen ? OutlineChosen : OutlineOther, OutlinePenMm,
                       chosen ? Qt::SolidLine : Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // The label's edges, its hole's or its printable ring's inner edge included.
    painter.drawPath(LabelShape(layout, size, 0));
    if (layout.kind == LabelKind::DiscTray) {
        painter.setPen(Pen(OutlineOther, OutlinePenMm, Qt::DashLine));
        painter.drawEllipse(QPointF(), layout.discMm / 2, layout.discMm / 2);
    }
    PaintFoldLines(painter, layout,
                   Pen(chosen ? OutlineChosen : OutlineOther, FoldPenMm, Qt::DashDotLine));
}

// The page a layout prints on: a printer's disc-tray size for a printable disc where it
// offers one, else the layout's paper.
QPageLayout PageLayoutOn(QPagedPaintDevice& device, const SheetLayout& layout) {
    auto* printer = dynamic_cast<QPrinter*>(&device);
    if (layout.kind == LabelKind::DiscTray && printer &&
        printer->outputFormat() == QPrinter::NativeFormat) {
        if (const auto tray =
                DiscTrayPageSize(QPrinterInfo(*printer).supportedPageSizes(), layout.discMm))
            return QPageLayout(*tray, QPageLayout::Portrait, QMarginsF());
    }
    return SheetPageLayout(layout);
}

// Begins painting a layout's page; returns how far the layout's paper stands from the
// page's top-left corner in millimetres (a disc-tray page of another size than the disc's
// square has the same centre).
QPointF BeginOn(QPainter& painter, QPagedPaintDevice& device, const SheetLayout& layout) {
    auto* printer = dynamic_cast<QPrinter*>(&device);
    // The labels are placed from the paper's corner, not from the printable area's.
    const QPageLayout page = PageLayoutOn(device, layout);
    if (printer) {
        printer->setFullPage(true);
        // A printer's driver takes a whole page layout only in a size it lists, with margins
        // it can print, or where it takes any size; otherwise Qt keeps the dialog's paper
        // without a word. The size alone it takes as asked (one it does not list goes out as
        // a custom size), and a full page needs no margins.
        printer->setPageOrientation(page.orientation());
        printer->setPageSize(page.pageSize());
    } else {
        device.setPageLayout(page);
    }
    const QSizeF pageMm = page.fullRect(QPageLayout::Millimeter).size();
    const QPointF shift = layout.kind == LabelKind::DiscTray
                              ? QPointF(pageMm.width() - layout.paperMm.width(),
                                        pageMm.height() - layout.paperMm.height()) /
                                    2
                              : QPointF();
    if (!painter.begin(&device)) {
        QString target = QStringLiteral("the printer");
        if (printer)
            target = printer->outputFileName().isEmpty()
                         ? QStringLiteral("the printer '%1'").arg(printer->printerName())
                         : QStringLiteral("'%1'").arg(printer->outputFileName());
        throw basics::RuntimeError(
            basics::err::PathFileAccess,
            QStringLiteral("Cannot print the label sheet \"%1\" to %2.").arg(layout.name, target));
    }
    // A label is a picture for the eye: no lossy compression on its way to the page.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.setRenderHint(QPainter::Antialiasing);
    return shift;
}

void ShiftBy(QPainter& painter, QPointF mm) {
    if (mm.isNull()) return;
    const QPaintDevice* device = painter.device();
    painter.translate(mm.x() * device->logicalDpiX() / basics::MillimetresPerInch,
                      mm.y() * device->logicalDpiY() / basics::MillimetresPerInch);
}

// One graduated line from `from` along `dir` (a unit vector): ticks every millimetre across
// `across`, longer every 5, numbered every 10 (value `numberFrom` + distance).
void PaintGraduation(QPainter& painter, QPointF from, QPointF dir, QPointF across, int fromMm,
                     int toMm, double scale, bool bothSides) {
    painter.setPen(Pen(Qt::black, FinePenMm));
    painter.drawLine(from + dir * (fromMm * scale), from + dir * (toMm * scale));
    for (int mm = fromMm; mm <= toMm; ++mm) {
        const double length = mm % 10 == 0 ? 4.0 : mm % 5 == 0 ? 2.5 : 1.5;
        const QPointF at = from + dir * (mm * scale);
        painter.drawLine(bothSides ? at - across * (length / 2) : at,
                         at + across * (bothSides ? length / 2 : length));
        if (mm % 10 == 0 && mm != 0) {
            const bool horizontal = dir.x() != 0;
            const double away = (bothSides ? 2.5 : 4.5) + (horizontal ? CalibrationTextMm : 0.5);
            const QPointF label =
                at + across * away + dir * (horizontal ? 0.0 : CalibrationTextMm / 2);
            DrawText(painter, label, QString::number(mm), CalibrationTextMm,
                     horizontal ? Qt::AlignHCenter : Qt::AlignLeft);
        }
    }
}

constexpr double Pi = std::numbers::pi;

QPointF OnCircle(double r, double angle) {
    return QPointF(std::cos(angle), std::sin(angle)) * r;
}

// Continues the current subpath along the circle of radius `r` about the origin from angle
// `a0` to `a1`, in cubic pieces of at most a sixteenth of a turn. Those stray outward from
// the circle by less than a ten-millionth of its radius; Qt's ellipses, drawn in quarter
// turns, by 3 ten-thousandths, which puts ink 0.02 mm beyond a disc label's bleed.
void ArcTo(QPainterPath& path, double r, double a0, double a1) {
    const int pieces = std::max(1, static_cast<int>(std::ceil((a1 - a0) / (Pi / 8) - 1e-9)));
    const double step = (a1 - a0) / pieces;
    const double handle = 4.0 / 3.0 * std::tan(step / 4) * r;
    auto tangent = [](double a) { return QPointF(-std::sin(a), std::cos(a)); };
    for (int i = 0; i < pieces; ++i) {
        const double b0 = a0 + i * step, b1 = a0 + (i + 1) * step;
        path.cubicTo(OnCircle(r, b0) + tangent(b0) * handle, OnCircle(r, b1) - tangent(b1) * handle,
                     OnCircle(r, b1));
    }
}

// The disc of radius `r` about the origin cut to the box of half sides `a` and `b` (a whole
// disc where both are `r` or more), as one closed subpath: the circle's arcs within the box
// joined by the box's sides. Built so rather than by intersecting two paths, whose
// arithmetic lets the result stray beyond both.
void AddCutDisc(QPainterPath& path, double r, double a, double b) {
    if (a * a + b * b <= r * r) {
        path.addRect(QRectF(-a, -b, 2 * a, 2 * b));
        return;
    }
    // In the first quadrant the circle lies within the box from where it leaves the side
    // x = a to where it reaches the side y = b; the other quadrants mirror that.
    const double from = a < r ? std::acos(a / r) : 0;
    const double to = b < r ? std::asin(b / r) : Pi / 2;
    const std::array<std::pair<double, double>, 4> arcs = {
        {{from, to}, {Pi - to, Pi - from}, {Pi + from, Pi + to}, {2 * Pi - to, 2 * Pi - from}}};
    path.moveTo(OnCircle(r, from));
    for (const auto& [a0, a1] : arcs) {
        path.lineTo(OnCircle(r, a0));
        ArcTo(path, r, a0, a1);
    }
    path.closeSubpath();
}

void AddCircle(QPainterPath& path, double r) {
    if (r > 0) AddCutDisc(path, r, r, r);
}

}  // namespace

double SheetBleedMm(const SheetLayout& layout) {
    if (layout.kind == LabelKind::DiscTray) return 0;
    if (layout.IsCaseStock()) {
        // As far as the stock's waste allows, and never onto a neighbour.
        double bleed = std::clamp(layout.wasteMm.value_or(0), 0.0, MaxBleedMm);
        const QSizeF box = layout.labelMm;
        for (qsizetype i = 0; i < layout.centresMm.size(); ++i)
            for (qsizetype j = 0; j < i; ++j) {
                const QPointF d = layout.centresMm[i] - layout.centresMm[j];
                bleed = std::min(
                    bleed,
                    std::max(std::abs(d.x()) - box.width(), std::abs(d.y()) - box.height()) / 2);
            }
        return std::max(bleed, 0.0);
    }
    if (layout.kind != LabelKind::Disc) return MaxBleedMm;
    // The stock's own allowance first.
    const double waste = layout.wasteMm.value_or(MaxDiscBleedMm);
    double bleed = waste > 0 ? std::min(waste, MaxDiscBleedMm) : 0;
    const QSizeF box = layout.clipMm;
    for (qsizetype i = 0; i < layout.centresMm.size(); ++i)
        for (qsizetype j = 0; j < i; ++j) {
            const QPointF d = layout.centresMm[i] - layout.centresMm[j];
            double gap = std::hypot(d.x(), d.y()) - layout.diameterMm;
            // Cut discs stand apart by their boxes as well: whichever gap is wider holds.
            if (!box.isEmpty())
                gap = std::max(
                    gap, std::max(std::abs(d.x()) - box.width(), std::abs(d.y()) - box.height()));
            bleed = std::min(bleed, gap / 2);
        }
    return std::max(bleed, 0.0);
}

std::optional<QPageSize> DiscTrayPageSize(const QList<QPageSize>& offered, double discMm) {
    static const QRegularExpression five(QStringLiteral("^cd[ _-]?5[ _-]?inch"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression three(QStringLiteral("^cd[ _-]?3[ _-]?inch"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression custom(QStringLiteral("^cd[ _-]?custom"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression& own = discMm >= 100 ? five : three;
    for (const QRegularExpression* pattern : {&own, &custom})
        for (const QPageSize& size : offered)
            if (size.isValid() &&
                (pattern->match(size.key()).hasMatch() || pattern->match(size.name()).hasMatch()))
                return size;
    return std::nullopt;
}

QPainterPath LabelShape(const SheetLayout& layout, QSizeF insertSizeMm, double growMm) {
    QPainterPath shape;
    shape.setFillRule(Qt::OddEvenFill);
    if (layout.kind == LabelKind::DiscTray) {
        AddCircle(shape, layout.diameterMm / 2);
        AddCircle(shape, layout.holeMm / 2);  // the hub is left out
        return shape;
    }
    if (layout.kind == LabelKind::Disc) {
        const double r = layout.diameterMm / 2 + growMm;
        const QSizeF box = layout.clipMm.isEmpty() ? QSizeF(2 * r, 2 * r)
                                                   : layout.clipMm + QSizeF(2 * growMm, 2 * growMm);
        AddCutDisc(shape, r, box.width() / 2, box.height() / 2);
        // The hole is cut out of the stock: ink there lands on the backing sheet.
        AddCircle(shape, layout.holeMm / 2 - growMm);
        return shape;
    }
    if (layout.IsCaseStock()) {
        const QSizeF box = layout.labelMm + QSizeF(2 * growMm, 2 * growMm);
        const QRectF rect(QPointF(-box.width() / 2, -box.height() / 2), box);
        const double corner = layout.cornerMm > 0 ? layout.cornerMm + growMm : 0;
        if (corner > 0)
            shape.addRoundedRect(rect, corner, corner);
        else
            shape.addRect(rect);
        return shape;
    }
    if (!insertSizeMm.isEmpty()) {
        const QSizeF box = insertSizeMm + QSizeF(2 * growMm, 2 * growMm);
        shape.addRect(QRectF(QPointF(-box.width() / 2, -box.height() / 2), box));
    }
    return shape;
}

QPainterPath InkShape(const SheetLayout& layout, QSizeF insertSizeMm) {
    return LabelShape(layout, insertSizeMm, SheetBleedMm(layout));
}

SheetDesignSet DesignsOnPositions(const QList<SheetDesign>& designs, const QList<int>& positions) {
    if (designs.size() == 1) return designs.first();
    SheetDesignSet set;
    for (qsizetype i = 0; i < designs.size() && i < positions.size(); ++i)
        set.byPosition.insert(positions[i], designs[i]);
    return set;
}

QPageLayout SheetPageLayout(const SheetLayout& layout) {
    // A piece page turned for its piece: the paper in landscape, so that a printer keeps its
    // own sheet and turns the print.
    if (layout.kind == LabelKind::Piece && layout.paperMm.width() > layout.paperMm.height())
        return QPageLayout(QPageSize(layout.paperMm.transposed(), QPageSize::Millimeter),
                           QPageLayout::Landscape, QMarginsF(), QPageLayout::Millimeter);
    // A printable disc's square is no paper of any list: taken as it is, never the nearest
    // standard size.
    const QPageSize size =
        layout.kind == LabelKind::DiscTray
            ? QPageSize(layout.paperMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch)
            : QPageSize(layout.paperMm, QPageSize::Millimeter);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

QList<int> EffectivePositions(const SheetLayout& layout, const QList<int>& positions) {
    QList<int> effective;
    for (int p = 1; p <= layout.Positions(); ++p)
        if (positions.isEmpty() || positions.contains(p)) effective.append(p);
    return effective;
}

std::optional<QList<int>> PositionsForDesigns(qsizetype designs, const SheetLayout& layout,
                                              const QList<int>& positions, QString* why) {
    QList<int> chosen = EffectivePositions(layout, positions);
    if (designs <= 1) return chosen;
    if (positions.isEmpty()) {
        if (designs > chosen.size()) {
            *why = QStringLiteral(
                       "%1 designs do not fit the %2 positions of the label sheet "
                       "\"%3\"")
                       .arg(designs)
                       .arg(chosen.size())
                       .arg(layout.name);
            return std::nullopt;
        }
        return chosen.mid(0, designs);
    }
    if (designs != chosen.size()) {
        *why = QStringLiteral(
                   "%1 designs for %2 positions: give one design for each chosen "
                   "position")
                   .arg(designs)
                   .arg(chosen.size());
        return std::nullopt;
    }
    return chosen;
}

QTransform DesignToPaperMm(const SheetLayout& layout, int position,
                           const SheetCalibration& calibration, QPointF designCentrePx) {
    QTransform toMm = QTransform::fromTranslate(-designCentrePx.x(), -designCentrePx.y()) *
                      QTransform::fromScale(MmPerPixel, MmPerPixel);
    // A quarter to the left: the piece's top along the label's left edge.
    if (layout.pieceTurned) toMm *= QTransform().rotate(-90);
    return toMm * LabelToPaper(layout, position, calibration);
}

void PaintSheet(QPainter& painter, const SheetLayout& layout, const QList<int>& positions,
                const SheetCalibration& calibration, const SheetDesignSet& designs,
                const imaging::RenderContext& context, bool outlines) {
    painter.save();
    UseMillimetres(painter);
    const QTransform paper = painter.worldTransform();
    const QList<int> chosen = EffectivePositions(layout, positions);
    const double bleed = SheetBleedMm(layout);  // for the crop marks

    for (int position : chosen) {
        const SheetDesign& design = designs.For(position);
        const QSizeF size = LabelSizeMm(layout, design);
        const QTransform label = LabelToPaper(layout, position, calibration) * paper;
        painter.save();
        painter.setWorldTransform(label);
        // The design beyond the label prints as bleed, up to where a neighbour begins.
        const QPainterPath clip = InkShape(layout, size);
        if (!clip.isEmpty()) painter.setClipPath(clip);
        if (design.paint) {
            painter.setWorldTransform(
                DesignToPaperMm(layout, position, calibration, design.centrePx) * paper);
            painter.save();
            design.paint(painter, context);
            painter.restore();
        }
        painter.restore();
        if (layout.cropMarks && layout.kind == LabelKind::Insert) {
            painter.save();
            painter.setWorldTransform(label);
            PaintCropMarks(painter, size, bleed);
            painter.restore();
        } else if (layout.cropMarks && layout.kind == LabelKind::Piece) {
            painter.save();
            painter.setWorldTransform(label);
            PaintPieceMarks(painter, size, design.foldsMm);
            painter.restore();
        }
    }

    if (outlines) {
        // Where the labels really are: without the printer's calibration.
        for (int position = 1; position <= layout.Positions(); ++position) {
            const QSizeF size = LabelSizeMm(layout, designs.For(position));
            painter.save();
            painter.setWorldTransform(LabelToPaper(layout, position, {}) * paper);
            const bool isChosen = chosen.contains(position);
            PaintOutline(painter, layout, size, isChosen);
            const double corner =
                (size.isEmpty() ? 10.0 : std::min(size.width(), size.height()) / 2) * 0.85;
            painter.setPen(isChosen ? OutlineChosen : OutlineOther);
            DrawText(painter, QPointF(-corner, -corner + NumberHeightMm), QString::number(position),
                     NumberHeightMm);
            painter.restore();
        }
    }
    painter.restore();
}

SheetLayout LayoutAsPrinted(const SheetLayout& layout, const SheetChoice& choice,
                            const SheetDesignSet& designs) {
    // The piece is the format's: every design on a piece page has the same size.
    QSizeF piecePx = designs.common.labelSizePx;
    if (piecePx.isEmpty() && !designs.byPosition.isEmpty())
        piecePx = designs.byPosition.cbegin()->labelSizePx;
    SheetLayout printed = TurnedForPiece(WithRing(layout, choice.ring), piecePx * MmPerPixel);
    if (printed.IsCaseStock())
        printed.pieceTurned =
            PieceFitOnLabel(piecePx * MmPerPixel, printed.labelMm) == PieceFit::Turned;
    return printed;
}

void PrintSheets(QPagedPaintDevice& device, const SheetLayout& unringed, const SheetChoice& choice,
                 const SheetDesignSet& designs, const imaging::RenderContext& context,
                 bool outlines) {
    const SheetLayout layout = LayoutAsPrinted(unringed, choice, designs);
    QPainter painter;
    const QPointF shift = BeginOn(painter, device, layout);
    ShiftBy(painter, shift);
    for (int sheet = 0; sheet < std::max(choice.sheets, 1); ++sheet) {
        if (sheet > 0) device.newPage();
        PaintSheet(painter, layout, choice.positions, choice.calibration, designs, context,
                   outlines);
    }
    painter.end();
}

void PrintSheets(QPagedPaintDevice& device, const SheetLayout& unringed, const SheetChoice& choice,
                 const QList<SheetDesignSet>& pages, const imaging::RenderContext& context,
                 bool outlines) {
    const SheetLayout layout =
        LayoutAsPrinted(unringed, choice, pages.isEmpty() ? SheetDesignSet() : pages.first());
    QPainter painter;
    ShiftBy(painter, BeginOn(painter, device, layout));
    for (qsizetype sheet = 0; sheet < pages.size(); ++sheet) {
        if (sheet > 0) device.newPage();
        PaintSheet(painter, layout, choice.positions, choice.calibration, pages[sheet], context,
                   outlines);
    }
    painter.end();
}

QImage RenderSheetPreview(const SheetLayout& unringed, const SheetChoice& choice,
                          const SheetDesignSet& designs, double dpi) {
    const SheetLayout layout = LayoutAsPrinted(unringed, choice, designs);
    const QSize size = (layout.paperMm * dpi / basics::MillimetresPerInch).toSize();
    QImage image(size, QImage::Format_RGB32);
    // Whole dots per metre; the painter's scale comes from this, so keep both in step.
    const int dotsPerMetre = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    PaintSheet(painter, layout, choice.positions, choice.calibration, designs,
               {.target = imaging::RenderTarget::Bitmap,
                .pictureCache = imaging::PictureCachePolicy::OwnCopies},
               true);
    return image;
}

namespace {

// A printable disc has no paper edge to rule: the cross-hair finds the tray's offset, the
// ring's circles the scale (the outer circle's width is the ring's outer diameter) and
// show what the driver cuts off.
void PaintDiscTrayCalibration(QPainter& painter, const SheetLayout& layout,
                              const SheetCalibration& calibration, const QString& printerName) {
    painter.setWorldTransform(LabelToPaper(layout, 1, calibration) * painter.worldTransform());
    const int arm = static_cast<int>(CrossArmMm);
    PaintGraduation(painter, {}, {1, 0}, {0, 1}, -arm, arm, 1.0, true);
    PaintGraduation(painter, {}, {0, 1}, {1, 0}, -arm, arm, 1.0, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Pen(Qt::black, FinePenMm));
    for (double d : {layout.diameterMm, layout.holeMm})
        painter.drawEllipse(QPointF(), d / 2, d / 2);
    // Smaller on a small disc, so that each line stays on the ring.
    const double textMm = CalibrationTextMm * 0.8 * std::min(1.0, layout.diameterMm / 116);
    const QStringList lines = {
        QStringLiteral("Calibration page: %1").arg(layout.name),
        QStringLiteral("printer %1")
            .arg(printerName.isEmpty() ? QStringLiteral("(none)") : printerName),
        QStringLiteral("ring %1 to %2 mm")
            .arg(layout.holeMm, 0, 'f', 1)
            .arg(layout.diameterMm, 0, 'f', 1),
        QStringLiteral("offsets %1 mm across, %2 mm down, scale %3 %")
            .arg(calibration.dxMm, 0, 'f', 1)
            .arg(calibration.dyMm, 0, 'f', 1)
            .arg(calibration.scalePercent, 0, 'f', 1),
        QStringLiteral("Add to the offsets where the disc's centre"),
        QStringLiteral("lies on the cross-hair."),
    };
    // Below the hub, clear of the cross-hair and its numbers.
    double y = std::max(layout.holeMm / 2, CrossArmMm + 3) + 2 * textMm;
    painter.setPen(Qt::black);
    for (const QString& line : lines) {
        DrawText(painter, QPointF(0, y), line, textMm, Qt::AlignHCenter);
        y += textMm * 1.8;
    }
}

}  // namespace

void PaintCalibrationPage(QPainter& painter, const SheetLayout& layout,
                          const SheetCalibration& calibration, const QString& printerName) {
    painter.save();
    UseMillimetres(painter);
    if (layout.kind == LabelKind::DiscTray) {
        PaintDiscTrayCalibration(painter, layout, calibration, printerName);
        painter.restore();
        return;
    }
    const double s = Scale(calibration);
    const QPointF offset = Offset(calibration);
    const QSizeF paper = layout.paperMm;

    // Rulers: tick n lies n millimetres from the paper's edge once the printer is right.
    PaintGraduation(painter, offset + QPointF(0, RulerInsetMm), {1, 0}, {0, 1}, 0,
                    static_cast<int>(paper.width()), s, false);
    PaintGraduation(painter, offset + QPointF(RulerInsetMm, 0), {0, 1}, {1, 0}, 0,
                    static_cast<int>(paper.height()), s, false);

    const QSizeF size = LabelSizeMm(layout, {});
    for (int position = 1; position <= layout.Positions(); ++position) {
        painter.save();
        painter.setWorldTransform(LabelToPaper(layout, position, calibration) *
                                  painter.worldTransform());
        const int arm = static_cast<int>(CrossArmMm);
        PaintGraduation(painter, {}, {1, 0}, {0, 1}, -arm, arm, 1.0, true);
        PaintGraduation(painter, {}, {0, 1}, {1, 0}, -arm, arm, 1.0, true);
        // The label's edges as they should fall, to check the alignment all round: the
        // shape the preview outlines, a cut disc's box and the hole included.
        if (layout.kind == LabelKind::Disc || layout.IsCaseStock()) {
            painter.setPen(Pen(Qt::black, FinePenMm, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(LabelShape(layout, size, 0));
        }
        PaintFoldLines(painter, layout, Pen(Qt::black, FinePenMm, Qt::DashDotLine));
        DrawText(painter, QPointF(2, -2), QString::number(position), CalibrationTextMm * 1.5);
        painter.restore();
    }

    const QStringList lines = {
        QStringLiteral("Calibration page: %1, printer %2; offsets %3 mm across, %4 mm down, "
                       "scale %5 %.")
            .arg(layout.name, printerName.isEmpty() ? QStringLiteral("(none)") : printerName)
            .arg(calibration.dxMm, 0, 'f', 1)
            .arg(calibration.dyMm, 0, 'f', 1)
            .arg(calibration.scalePercent, 0, 'f', 1),
        QStringLiteral("Offsets: read on each cross-hair where the label's real centre lies "
                       "(right and down positive) and add that to the offsets."),
        QStringLiteral("Scale: measure tick 20 to tick 120 of a ruler; the new scale is the "
                       "present one times 100 mm divided by what you measured."),
    };
    // Below the lowest label where there is room, else at the foot of the page.
    // (An insert's size is the design's, unknown here: its foot then.)
    double lowest = size.isEmpty() ? paper.height() : 0;
    for (const QPointF& c : layout.centresMm) lowest = std::max(lowest, c.y() + size.height() / 2);
    const double spacing = CalibrationTextMm * 1.8;
    const double x = RulerInsetMm + 12;
    double y = std::min(lowest + 4 + CalibrationTextMm,
                        paper.height() - RulerInsetMm / 2 - (lines.size() - 1) * spacing);
    painter.setPen(Qt::black);
    for (const QString& line : lines) {
        DrawText(painter, QPointF(x, y), line, CalibrationTextMm * 0.8);
        y += spacing;
    }
    painter.restore();
}

void PrintCalibrationPage(QPagedPaintDevice& device, const SheetLayout& layout,
                          const SheetCalibration& calibration, const QString& printerName) {
    QPainter painter;
    ShiftBy(painter, BeginOn(painter, device, layout));
    PaintCalibrationPage(painter, layout, calibration, printerName);
    painter.end();
}

}  // namespace output
