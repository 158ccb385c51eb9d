#include "forms/Label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "basics/Units.h"
#include "forms/Canvas.h"
#include "imaging/LargeText.h"

namespace forms {

using namespace basics;
using namespace imaging;

Label::Label(Canvas* container) : WindowlessControl(container) {
    ascent_ = QFontMetricsF(layoutFont_).ascent();
}

std::unique_ptr<WindowlessControl> Label::CloneAs(int16_t index) const {
    auto copy = std::make_unique<Label>(Container());
    copy->CopySettingsFrom(*this);
    copy->SetIndex(index);
    copy->caption_ = caption_;
    copy->font_ = font_;
    copy->layoutFont_ = layoutFont_;
    copy->ascent_ = ascent_;
    copy->autoSize_ = autoSize_;
    copy->backStyle_ = backStyle_;
    copy->foreColor_ = foreColor_;
    copy->backColor_ = backColor_;
    return copy;
}

QFont Label::LayoutFont(const QFont& font) {
    QFont f = font;
    f.setPixelSize(std::max(
        1, int(std::lround(font.pointSizeF() * basics::PixelsPerInch / basics::PointsPerInch))));
    return f;
}

void Label::Refit() {
    if (!autoSize_) {
        Invalidate();
        return;
    }
    const QFontMetricsF metrics(layoutFont_);
    const double widthPx = std::ceil(metrics.horizontalAdvance(caption_));
    const double heightPx = std::ceil(metrics.height());
    SetSize(PixelsToTwips(widthPx), PixelsToTwips(heightPx));
    Invalidate();
}

void Label::SetCaption(const QString& caption) {
    if (caption == caption_) return;
    Invalidate();
    caption_ = caption;
    Refit();
}

void Label::SetAutoSize(bool on) {
    autoSize_ = on;
    Refit();
}

void Label::SetBackStyle(int style) {
    backStyle_ = style;
    Invalidate();
}

void Label::SetFont(const QFont& font) {
    Invalidate();
    font_ = font;
    layoutFont_ = LayoutFont(font_);
    ascent_ = QFontMetricsF(layoutFont_).ascent();
    Refit();
}

void Label::SetFontName(const QString& name) {
    EditFont([&](QFont& f) { f.setFamily(name); });
}
void Label::SetFontSize(double points) {
    EditFont([&](QFont& f) { f.setPointSizeF(points); });
}
void Label::SetFontBold(bool on) {
    EditFont([&](QFont& f) { f.setBold(on); });
}
void Label::SetFontItalic(bool on) {
    EditFont([&](QFont& f) { f.setItalic(on); });
}
void Label::SetFontStrikethru(bool on) {
    EditFont([&](QFont& f) { f.setStrikeOut(on); });
}
void Label::SetFontUnderline(bool on) {
    EditFont([&](QFont& f) { f.setUnderline(on); });
}

void Label::SetForeColor(OleColor color) {
    foreColor_ = color;
    Invalidate();
}

void Label::SetBackColor(OleColor color) {
    backColor_ = color;
    Invalidate();
}

void Label::Paint(QPainter& painter, const RenderContext& context) const {
    const QRectF frame = PixelRect();
    if (backStyle_ == backstyle::Opaque) painter.fillRect(frame, ToQColor(backColor_));
    if (caption_.isEmpty()) return;
    const QPointF baseline = frame.topLeft() + QPointF(0, ascent_);
    // Printers and PDFs get text as text; pixels may get glyph images.
    if (!context.KeepsSourcePixels() &&
        DrawLargeText(painter, layoutFont_, baseline, caption_, ToQColor(foreColor_)))
        return;
    painter.setFont(layoutFont_);
    painter.setPen(ToQColor(foreColor_));
    painter.drawText(baseline, caption_);
}

}  // namespace forms
