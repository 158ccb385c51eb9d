#include "sheettab/SheetPreview.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// Clicks this close to an insert's centre pick it: its size is not part of the layout.
constexpr double InsertPickRadiusMm = 40;

}  // namespace

SheetPreview::SheetPreview(QWidget* parent) : QWidget(parent) {
    setMinimumSize(120, 160);
}

void SheetPreview::Show(const QImage& sheet, const output::SheetLayout& layout) {
    sheet_ = sheet;
    layout_ = layout;
    update();
}

QRectF SheetPreview::PaperRect() const {
    if (sheet_.isNull()) return {};
    QSizeF size = sheet_.size();
    size.scale(QSizeF(rect().size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void SheetPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (sheet_.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF paper = PaperRect();
    painter.drawImage(paper, sheet_);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(paper.adjusted(0, 0, -1, -1));
}

void SheetPreview::mousePressEvent(QMouseEvent* event) {
    const QRectF paper = PaperRect();
    if (!PositionClicked || paper.isEmpty() || layout_.paperMm.isEmpty()) return;
    const double mmPerPixel = layout_.paperMm.width() / paper.width();
    const QPointF atMm = (event->position() - paper.topLeft()) * mmPerPixel;
    const double reach =
        layout_.kind == output::LabelKind::Disc ? layout_.diameterMm / 2 : InsertPickRadiusMm;
    for (int p = 1; p <= layout_.Positions(); ++p) {
        const QPointF d = atMm - layout_.centresMm[p - 1];
        if (std::hypot(d.x(), d.y()) <= reach) {
            PositionClicked(p);
            return;
        }
    }
}
