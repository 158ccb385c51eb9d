#include "sheettab/SheetPreview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "basics/Units.h"
#include "output/SheetPrinter.h"

namespace {

// Clicks this close to an insert's centre pick it: its size is not part of the layout.
constexpr double InsertPickRadiusMm = 40;

}  // namespace

SheetPreview::SheetPreview(QWidget* parent) : QWidget(parent) {
    setFixedSize(Room);
}

double SheetPreview::DotsPerInch(QSizeF paperMm) const {
    if (paperMm.isEmpty()) return 0;
    const double pixelsPerMm =
        std::min(Room.width() / paperMm.width(), Room.height() / paperMm.height());
    return pixelsPerMm * basics::MillimetresPerInch * devicePixelRatioF();
}

void SheetPreview::Show(QImage sheet, const output::SheetLayout& layout) {
    sheet.setDevicePixelRatio(devicePixelRatioF());
    sheet_ = std::move(sheet);
    layout_ = layout;
    update();
}

QRectF SheetPreview::PaperRect() const {
    if (sheet_.isNull()) return {};
    // Centred on whole device pixels, so that each pixel of the picture covers one.
    const double ratio = sheet_.devicePixelRatio();
    const QPointF corner(std::floor((width() * ratio - sheet_.width()) / 2) / ratio,
                         std::floor((height() * ratio - sheet_.height()) / 2) / ratio);
    return QRectF(corner, sheet_.deviceIndependentSize());
}

void SheetPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (sheet_.isNull()) return;
    // Drawn for the screen's own pixels: shown as it is, one pixel for one.
    const QRectF paper = PaperRect();
    painter.drawImage(paper.topLeft(), sheet_);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(paper.adjusted(0, 0, -1, -1));
}

void SheetPreview::mousePressEvent(QMouseEvent* event) {
    const QRectF paper = PaperRect();
    if (!PositionClicked || paper.isEmpty() || layout_.paperMm.isEmpty()) return;
    const double mmPerPixel = layout_.paperMm.width() / paper.width();
    const QPointF atMm = (event->position() - paper.topLeft()) * mmPerPixel;
    // A click on a label picks it; on cut discs, only within the cut, where neighbours' discs
    // overlap.
    const QPainterPath label = output::LabelShape(layout_, {}, 0);
    const bool cut =
        layout_.kind == output::LabelKind::Insert || layout_.kind == output::LabelKind::Piece;
    const double reach = cut                                           ? InsertPickRadiusMm
                         : layout_.kind == output::LabelKind::DiscTray ? layout_.discMm / 2
                                                                       : layout_.diameterMm / 2;
    for (int p = 1; p <= layout_.Positions(); ++p) {
        const QPointF d = atMm - layout_.centresMm[p - 1];
        if (std::hypot(d.x(), d.y()) > reach) continue;
        if (layout_.kind == output::LabelKind::Disc && !label.boundingRect().contains(d)) continue;
        PositionClicked(p);
        return;
    }
}
