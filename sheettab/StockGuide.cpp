/*
 * Stores and reads back, under a settings group per format, the round outline of the label stock
 * last chosen, and draws it as a dashed guide. RememberStockOutline clears the group first, then
 * writes the kind, diameter, hole and cut box. RememberedStockOutline reads those keys back and
 * refuses anything that is no plausible disc. PaintStockGuide strokes the LabelShape edges of such
 * an outline in the surface's pixels.
 */
#include "sheettab/StockGuide.h"

#include <QPainter>
#include <QPainterPath>
#include <QSettings>
#include <cmath>

#include "basics/Units.h"
#include "output/SheetPrinter.h"

namespace {

// The format's enum value is written as an integer: format 2 with "Hole" gives
// "LabelSheet/Format2/Stock/Hole".
QString StockKey(surface::LabelFormat format, const char* name) {
    return QStringLiteral("LabelSheet/Format%1/Stock/%2").arg(int(format)).arg(QLatin1String(name));
}

QString StockGroup(surface::LabelFormat format) {
    return QStringLiteral("LabelSheet/Format%1/Stock").arg(int(format));
}

const QString DiscKind = QStringLiteral("disc");
const QString TrayKind = QStringLiteral("tray");

}  // namespace

void RememberStockOutline(QSettings& settings, surface::LabelFormat format,
                          const output::SheetLayout* layout) {
    // Removing the whole group first means a plain page or a non-round layout leaves no stale keys
    // behind, so a later read returns nothing.
    settings.remove(StockGroup(format));
    if (!layout || !layout->IsRound()) return;
    settings.setValue(StockKey(format, "Kind"),
                      layout->kind == output::LabelKind::DiscTray ? TrayKind : DiscKind);
    settings.setValue(StockKey(format, "Diameter"), layout->diameterMm);
    settings.setValue(StockKey(format, "Hole"), layout->holeMm);
    // An empty cut box is stored as 0 by 0, which reading treats as no cut box.
    const QSizeF clip = layout->clipMm.isEmpty() ? QSizeF(0, 0) : layout->clipMm;
    settings.setValue(StockKey(format, "Width"), clip.width());
    settings.setValue(StockKey(format, "Height"), clip.height());
}

std::optional<output::SheetLayout> RememberedStockOutline(QSettings& settings,
                                                          surface::LabelFormat format) {
    const QString kind = settings.value(StockKey(format, "Kind")).toString();
    // A missing key or any other text returns nothing.
    if (kind != DiscKind && kind != TrayKind) return std::nullopt;
    output::SheetLayout outline;
    outline.kind = kind == TrayKind ? output::LabelKind::DiscTray : output::LabelKind::Disc;
    outline.diameterMm = settings.value(StockKey(format, "Diameter")).toDouble();
    outline.holeMm = settings.value(StockKey(format, "Hole")).toDouble();
    const QSizeF clip(settings.value(StockKey(format, "Width")).toDouble(),
                      settings.value(StockKey(format, "Height")).toDouble());
    // The settings file is the user's to edit: a shape that no label has is no guide.
    const auto sane = [](double mm) { return std::isfinite(mm) && mm >= 0 && mm <= 2000; };
    // Each value must be finite and within 0 to 2000 mm, the diameter positive and the hole
    // smaller; a diameter of 120 with a hole of 120 is refused.
    if (!sane(outline.diameterMm) || !sane(outline.holeMm) || !sane(clip.width()) ||
        !sane(clip.height()) || !(outline.diameterMm > 0) || outline.holeMm >= outline.diameterMm)
        return std::nullopt;
    // Only a box with both sides positive becomes clipMm; one zero side leaves it unset.
    if (clip.width() > 0 && clip.height() > 0) outline.clipMm = clip;
    return outline;
}

void PaintStockGuide(QPainter& painter, const output::SheetLayout& outline, QPointF centrePx) {
    const QPainterPath edges = output::LabelShape(outline, {}, 0);
    painter.save();
    painter.translate(centrePx);
    // The path is in millimetres; scaling by pixels per millimetre places it in the surface's
    // pixels about centrePx.
    painter.scale(1 / basics::MillimetresPerPixel, 1 / basics::MillimetresPerPixel);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    QPen pen(Qt::white, 0);  // cosmetic: one device pixel at any scale
    painter.setPen(pen);
    painter.drawPath(edges);
    // The same path is drawn twice, solid white under dashed black, so the gaps between the black
    // dashes show white.
    pen.setColor(Qt::black);
    pen.setDashPattern({4, 4});
    painter.setPen(pen);
    painter.drawPath(edges);
    painter.restore();
}
