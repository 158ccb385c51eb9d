#include "design/TrackListControl.h"

#include <QPainter>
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

QRectF TrackListControl::PaintRect() const {
    return PixelRect();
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
    painter.save();
    if (!InRing()) painter.translate(PixelRect().topLeft());
    painter.setPen(ToQColor(foreColor_));
    QFont font = TrackFont(font_, laid.pixelSize);
    QFont bold = font;
    bold.setBold(true);
    // A repaint of a small part of the surface (a drag beside the list) draws only the lines
    // there; a glyph may stand out of its line's rectangle by a few pixels.
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
    const double overhang = laid.pixelSize / 2.0 + 2;
    for (const TrackLine& line : laid.lines) {
        if (!clip.isNull() &&
            !clip.intersects(line.rect.adjusted(-overhang, -overhang, overhang, overhang)))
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

QString TrackListControl::ToolTip() const {
    const int hidden = laid_.hiddenRows;
    if (hidden == 0) return QString();
    return hidden == 1
               ? QStringLiteral("1 track is not shown: the list does not fit.")
               : QStringLiteral("%1 tracks are not shown: the list does not fit.").arg(hidden);
}

}  // namespace design
