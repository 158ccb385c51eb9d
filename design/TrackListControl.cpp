#include "design/TrackListControl.h"

#include <QPainter>
#include <cmath>
#include <optional>

#include "basics/Units.h"
#include "forms/Canvas.h"
#include "imaging/RenderContext.h"
#include "merge/Fields.h"

namespace design {

using namespace basics;
using namespace imaging;

namespace {

const QString Dash = QStringLiteral(" \u2014 ");

QString Heading(const tracks::TrackList& list) {
    QStringList parts;
    if (!list.album.isEmpty()) parts.append(list.album);
    if (!list.performer.isEmpty()) parts.append(list.performer);
    return parts.join(Dash);
}

TrackRowText RowText(const tracks::Track& t) {
    TrackRowText row;
    if (t.number > 0) row.number = QStringLiteral("%1.").arg(t.number);
    row.title = t.title;
    if (t.isFolder) row.title += QLatin1Char('/');
    if (!t.performer.isEmpty()) row.title += Dash + t.performer;
    row.length = tracks::RowLength(t);
    return row;
}

}  // namespace

TrackListControl::TrackListControl(forms::Canvas* container) : WindowlessControl(container) {
    font_ = QFont(QStringLiteral("Tahoma"), 10);
}

std::unique_ptr<forms::WindowlessControl> TrackListControl::CloneAs(int16_t index) const {
    auto copy = std::make_unique<TrackListControl>(Container());
    copy->CopySettingsFrom(*this);
    copy->SetIndex(index);
    copy->list_ = list_;
    copy->font_ = font_;
    copy->foreColor_ = foreColor_;
    copy->smallest_ = smallest_;
    copy->heading_ = heading_;
    copy->total_ = total_;
    copy->layout_ = layout_;
    copy->box_ = box_;
    copy->ringCentre_ = ringCentre_;
    copy->outerRadius_ = outerRadius_;
    copy->hubRadius_ = hubRadius_;
    copy->laid_ = laid_;
    return copy;
}

void TrackListControl::SetList(const tracks::TrackList& list) {
    if (list == list_) return;
    list_ = list;
    Relayout();
}

void TrackListControl::SetFont(const QFont& font) {
    if (font == font_) return;
    font_ = font;
    Relayout();
}

void TrackListControl::SetForeColor(OleColor color) {
    if (color == foreColor_) return;
    foreColor_ = color;
    screenLines_ = QImage();
    Invalidate();
}

void TrackListControl::SetSmallestSize(double points) {
    if (points == smallest_) return;
    smallest_ = points;
    Relayout();
}

void TrackListControl::SetShowsHeading(bool on) {
    if (on == heading_) return;
    heading_ = on;
    Relayout();
}

void TrackListControl::SetShowsTotal(bool on) {
    if (on == total_) return;
    total_ = on;
    Relayout();
}

void TrackListControl::SetLayout(TrackListLayout layout) {
    if (layout == layout_) return;
    layout_ = layout;
    Relayout();
}

void TrackListControl::SetBox(const QRectF& box) {
    if (box == box_ && !InRing()) return;
    box_ = box;
    Relayout();
}

void TrackListControl::SetRing(QPointF centre, double outerRadius, double hubRadius) {
    if (centre == ringCentre_ && outerRadius == outerRadius_ && hubRadius == hubRadius_) return;
    ringCentre_ = centre;
    outerRadius_ = outerRadius;
    hubRadius_ = hubRadius;
    if (layout_ == TrackListLayout::Ring) Relayout();
}

bool TrackListControl::InRing() const {
    return layout_ == TrackListLayout::Ring && outerRadius_ > 0;
}

TrackLayoutInput TrackListControl::Input() const {
    TrackLayoutInput in;
    in.mode = InRing() ? TrackLayoutInput::Mode::Ring : TrackLayoutInput::Mode::Box;
    if (heading_) in.heading = Heading(list_);
    in.rows.reserve(list_.rows.size());
    for (const tracks::Track& t : list_.rows) in.rows.push_back(RowText(t));
    if (total_) in.total = tracks::TotalLine(list_);
    in.font = font_;
    in.smallestPoints = smallest_;
    // The box's own corner is the origin: moving it needs no new layout.
    in.box = QRectF(0, 0, box_.width() / TwipsPerPixel, box_.height() / TwipsPerPixel);
    in.centre = ringCentre_;
    in.outerRadius = outerRadius_;
    in.hubRadius = hubRadius_;
    return in;
}

void TrackListControl::Relayout() {
    Invalidate();
    laid_ = LayoutTracks(Input());
    screenLines_ = QImage();
    // The frame is the box, or in the ring the lines' bounds.
    settingFrame_ = true;
    if (InRing()) {
        const QRectF b = laid_.bounds;
        Move(b.left() * TwipsPerPixel, b.top() * TwipsPerPixel);
        SetSize(b.width() * TwipsPerPixel, b.height() * TwipsPerPixel);
    } else {
        Move(box_.left(), box_.top());
        SetSize(box_.width(), box_.height());
    }
    settingFrame_ = false;
    Invalidate();
}

void TrackListControl::FrameChanged() {
    if (settingFrame_) return;
    if (InRing()) {
        // The ring decides where the lines are; the frame goes back to them.
        Relayout();
        return;
    }
    const QRectF now(Left(), Top(), Width(), Height());
    const bool resized = now.size() != box_.size();
    box_ = now;
    if (resized) Relayout();
}

double TrackListControl::OverhangOf(const TrackLayoutResult& laid) {
    return laid.pixelSize / 2.0 + 2;
}

// Glyphs may stand out of their lines, and what they leave behind must be repainted too.
QRectF TrackListControl::PaintRect() const {
    const double o = OverhangOf(laid_);
    return PixelRect().adjusted(-o, -o, o, o);
}

bool TrackListControl::HitTest(const QPointF& pixel) const {
    if (!InRing()) return PixelRect().contains(pixel);
    // Only where the lines are: the hub and the rest of the ring stay free for what lies
    // beneath.
    for (const TrackLine& line : laid_.lines)
        if (line.rect.contains(pixel)) return true;
    return false;
}

void TrackListControl::Paint(QPainter& painter, const RenderContext& context) const {
    // A disc of a run shows its values where the heading has fields, laid out as if they had
    // been typed; the layout kept between paints stays the one of the heading as typed.
    std::optional<TrackLayoutResult> filled;
    if (context.record && heading_) {
        TrackLayoutInput in = Input();
        const QString heading = merge::Fill(in.heading, *context.record);
        if (heading != in.heading) {
            in.heading = heading;
            filled = LayoutTracks(in);
        }
    }
    const TrackLayoutResult& laid = filled ? *filled : laid_;
    if (laid.lines.empty()) return;
    if (!filled && context.target == RenderTarget::Screen && PaintFromCache(painter)) return;
    // A repaint of a small part of the surface (a drag beside the list) draws only the lines
    // there.
    PaintLines(painter, laid, Origin(),
               painter.hasClipping() ? painter.clipBoundingRect() : QRectF());
}

QPointF TrackListControl::Origin() const {
    return InRing() ? QPointF() : PixelRect().topLeft();
}

void TrackListControl::PaintLines(QPainter& painter, const TrackLayoutResult& laid, QPointF origin,
                                  const QRectF& clip) const {
    painter.save();
    painter.translate(origin);
    painter.setPen(ToQColor(foreColor_));
    QFont font = TrackFont(font_, laid.pixelSize);
    QFont bold = font;
    bold.setBold(true);
    const double overhang = OverhangOf(laid);
    const QRectF within = clip.isNull() ? QRectF() : clip.translated(-origin);
    for (const TrackLine& line : laid.lines) {
        if (!within.isNull() &&
            !within.intersects(line.rect.adjusted(-overhang, -overhang, overhang, overhang)))
            continue;
        painter.setFont(line.bold ? bold : font);
        const int align = (line.align == TrackLine::Align::Left    ? Qt::AlignLeft
                           : line.align == TrackLine::Align::Right ? Qt::AlignRight
                                                                   : Qt::AlignHCenter) |
                          Qt::AlignVCenter | Qt::TextSingleLine;
        painter.drawText(line.rect, align, line.text);
    }
    painter.restore();
}

bool TrackListControl::PaintFromCache(QPainter& painter) const {
    // Only under a plain scale (the screen's pixel ratio, the zoom) do the picture's pixels
    // fall on the screen's.
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || device.m11() <= 0)
        return false;
    const double scale = device.m11();
    // Where the lines' origin falls among the device's pixels: the picture holds the lines
    // drawn at that same fraction of a pixel, so that it shows what drawing them there gives.
    const QPointF at = device.map(Origin());
    const QPoint base(int(std::floor(at.x())), int(std::floor(at.y())));
    const QPointF phase = at - QPointF(base);
    const double o = OverhangOf(laid_);
    const QRectF extent = laid_.bounds.adjusted(-o, -o, o, o);
    const QRect pixels =
        QRectF(extent.topLeft() * scale + phase, extent.size() * scale).toAlignedRect();
    if (pixels.isEmpty()) return true;
    if (screenLines_.isNull() || screenLinesScale_ != scale || screenLinesPhase_ != phase ||
        screenLinesPixels_ != pixels) {
        QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.translate(phase - QPointF(pixels.topLeft()));
        p.scale(scale, scale);
        PaintLines(p, laid_, QPointF(), QRectF());
        p.end();
        image.setDevicePixelRatio(scale);
        screenLines_ = std::move(image);
        screenLinesScale_ = scale;
        screenLinesPhase_ = phase;
        screenLinesPixels_ = pixels;
    }
    painter.drawImage(device.inverted().map(QPointF(base + pixels.topLeft())), screenLines_);
    return true;
}

QString TrackListControl::ToolTip() const {
    const int hidden = laid_.hiddenRows;
    if (hidden == 0) return QString();
    return hidden == 1
               ? QStringLiteral("1 track is not shown: the list does not fit.")
               : QStringLiteral("%1 tracks are not shown: the list does not fit.").arg(hidden);
}

}  // namespace design
