#include "forms/Label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "basics/Units.h"
#include "forms/Canvas.h"
#include "imaging/LargeText.h"
#include "merge/Fields.h"

namespace forms {

using namespace basics;
using namespace imaging;

namespace {

// Labels keep lengths in twips; the caption's layout counts in the surface's pixels.
TextShape InPixels(TextShape shape) {
    shape.radius /= TwipsPerPixel;
    shape.spacing /= TwipsPerPixel;
    return shape;
}

// A caption a static text lays out as a painter draws it: one line with no tabs, which each
// of them treats in its own way.
bool PlainLine(const QString& caption) {
    return std::none_of(caption.begin(), caption.end(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

double Finite(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

Label::Label(Canvas* container) : WindowlessControl(container) {
    ascent_ = QFontMetricsF(layoutFont_).ascent();
}

Label::~Label() {
    // While this is still a label: a shaped caption reaches beyond the frame, which is all
    // the control's own farewell repaints.
    Invalidate();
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
    copy->shape_ = shape_;
    copy->Reshape();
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
    screenCaptionReady_ = false;
    Reshape();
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
    screenCaptionReady_ = false;
    Reshape();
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

TextShape Label::CanonicalShape(const TextShape& shape) {
    TextShape canonical;
    switch (shape.kind) {
        case TextShape::Kind::Straight:
            break;
        case TextShape::Kind::Turned:
            canonical.kind = shape.kind;
            canonical.angle = imaging::Degrees0To360(shape.angle);
            break;
        case TextShape::Kind::Arched:
            canonical.kind = shape.kind;
            canonical.angle = imaging::Degrees0To360(shape.angle);
            canonical.radius = Finite(shape.radius, TwipsPerPixel);
            canonical.side = shape.side;
            canonical.spacing = Finite(shape.spacing, 0);
            if (canonical.spacing == 0) canonical.spacing = 0;
            break;
    }
    return canonical;
}

void Label::SetShape(const TextShape& shape) {
    const TextShape canonical = CanonicalShape(shape);
    if (canonical == shape_) return;
    Invalidate();
    shape_ = canonical;
    // Another angle, radius, side or spacing only moves the glyphs already laid out.
    if (shaped_ && shape_.kind != TextShape::Kind::Straight)
        shaped_->SetShape(InPixels(shape_));
    else
        Reshape();
    Invalidate();
}

void Label::Reshape() {
    if (shape_.kind == TextShape::Kind::Straight) {
        shaped_.reset();
        return;
    }
    shaped_ = std::make_unique<ShapedText>(caption_, layoutFont_, InPixels(shape_), PixelRect(),
                                           Container()->ArcCentre());
}

void Label::Replace() {
    if (shaped_) shaped_->SetPlace(PixelRect(), Container()->ArcCentre());
}

void Label::FrameChanged() {
    Replace();
}

void Label::ArcCentreChanged() {
    if (!shaped_) return;
    Invalidate();
    Replace();
    Invalidate();
}

QPointF Label::CaptionMiddle() const {
    if (!IsShaped() || shape_.kind != TextShape::Kind::Arched) return PixelRect().center();
    const TextShape& placed = shaped_->Shape();
    const double theta = placed.angle * std::numbers::pi / 180;
    const QPointF outward(std::sin(theta), -std::cos(theta));
    const QFontMetricsF metrics(layoutFont_);
    // The letters stand on the baseline, their tops outward over the top, inward under the
    // bottom: the band's middle lies half their height beyond the baseline that way.
    const double lift = (metrics.ascent() - metrics.descent()) / 2;
    const bool top = shaped_->ResolvedSide() == TextShape::Side::Top;
    return Container()->ArcCentre() + outward * (placed.radius + (top ? lift : -lift));
}

QRectF Label::PaintRect() const {
    return IsShaped() ? shaped_->BoundingRect() : PixelRect();
}

bool Label::HitTest(const QPointF& pixel) const {
    return IsShaped() ? shaped_->Contains(pixel) : PixelRect().contains(pixel);
}

QString Label::ToolTip() const {
    if (!IsShaped() || !shaped_->Truncated()) return QString();
    if (shape_.kind == TextShape::Kind::Arched)
        return QStringLiteral("This text is longer than its circle: only its beginning is shown.");
    return QStringLiteral("This text is too long to be turned: only its beginning is shown.");
}

void Label::Paint(QPainter& painter, const RenderContext& context) const {
    // A disc of a run shows its values where the caption has fields; the frame and the
    // layout kept between paints stay those of the caption as typed.
    const QString text = context.record ? merge::Fill(caption_, *context.record) : caption_;
    if (IsShaped()) {
        // Printers and PDFs get glyphs, which stay text; pixels may get glyph images.
        const auto route = context.KeepsSourcePixels() ? ShapedText::GlyphRoute::Painter
                                                       : ShapedText::GlyphRoute::Fastest;
        if (text == caption_) {
            shaped_->Draw(painter, ToQColor(foreColor_), route);
            return;
        }
        // As if the values had been typed: a frame fitted to the caption fits the values.
        QRectF frame = PixelRect();
        if (autoSize_)
            frame.setWidth(std::ceil(QFontMetricsF(layoutFont_).horizontalAdvance(text)));
        ShapedText(text, layoutFont_, shaped_->Shape(), frame, Container()->ArcCentre())
            .Draw(painter, ToQColor(foreColor_), route);
        return;
    }
    const QRectF frame = PixelRect();
    if (backStyle_ == backstyle::Opaque) painter.fillRect(frame, ToQColor(backColor_));
    if (text.isEmpty()) return;
    const QPointF baseline = frame.topLeft() + QPointF(0, ascent_);
    // Printers and PDFs get text as text; pixels may get glyph images.
    if (!context.KeepsSourcePixels() &&
        DrawLargeText(painter, layoutFont_, baseline, text, ToQColor(foreColor_)))
        return;
    painter.setFont(layoutFont_);
    painter.setPen(ToQColor(foreColor_));
    if (context.target == RenderTarget::Screen && text == caption_ && PlainLine(caption_)) {
        if (!screenCaptionReady_) {
            screenCaption_.setText(caption_);
            screenCaption_.setTextFormat(Qt::PlainText);
            screenCaption_.prepare(QTransform(), layoutFont_);
            screenCaptionReady_ = true;
        }
        painter.drawStaticText(frame.topLeft(), screenCaption_);
        return;
    }
    painter.drawText(baseline, text);
}

}  // namespace forms
