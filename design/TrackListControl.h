#pragma once

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <memory>

#include "basics/Colors.h"
#include "design/TrackLayout.h"
#include "forms/WindowlessControl.h"
#include "tracks/TrackList.h"

namespace design {

// How a track list lies on the label.
enum class TrackListLayout {
    Box,   // in its frame, which the handles resize; one to three columns
    Ring,  // filling a disc's ring above and below the hub; the frame follows the lines
};

// A track list on the surface: the rows laid out in a box or in the ring, the font shrunk
// from its chosen size down to the smallest size until every row fits, and the rows that do
// not fit even then left out whole, the tool tip saying how many. Laid out again only when
// something it depends on changes, so that painting (on several threads for a large image)
// only reads.
class TrackListControl : public forms::WindowlessControl {
public:
    explicit TrackListControl(forms::Canvas* container);

    std::unique_ptr<forms::WindowlessControl> CloneAs(int16_t index) const override;

    const tracks::TrackList& List() const { return list_; }
    void SetList(const tracks::TrackList& list);

    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font);
    QString FontName() const { return font_.family(); }
    double FontSize() const { return font_.pointSizeF(); }
    bool FontBold() const { return font_.bold(); }
    bool FontItalic() const { return font_.italic(); }
    bool FontStrikethru() const { return font_.strikeOut(); }
    bool FontUnderline() const { return font_.underline(); }

    basics::OleColor ForeColor() const { return foreColor_; }
    void SetForeColor(basics::OleColor color);

    double SmallestSize() const { return smallest_; }  // points
    void SetSmallestSize(double points);

    bool ShowsHeading() const { return heading_; }
    void SetShowsHeading(bool on);
    bool ShowsTotal() const { return total_; }
    void SetShowsTotal(bool on);

    TrackListLayout Layout() const { return layout_; }
    void SetLayout(TrackListLayout layout);

    // The box (twips), which is the frame in the box layout and is kept in the ring layout
    // for the way back.
    QRectF Box() const { return box_; }
    void SetBox(const QRectF& box);

    // The ring the list fills on a disc, in the container's pixels; a radius of 0 (the
    // cases) has none, and the list lies in its box whatever its layout.
    void SetRing(QPointF centre, double outerRadius, double hubRadius);
    // Whether it lies in the ring now.
    bool InRing() const;

    const TrackLayoutResult& Laid() const { return laid_; }
    int HiddenRows() const { return laid_.hiddenRows; }

    QRectF PaintRect() const override;
    bool HitTest(const QPointF& pixel) const override;
    void Paint(QPainter& painter, const imaging::RenderContext& context) const override;
    QString ToolTip() const override;

protected:
    void FrameChanged() override;

private:
    void Relayout();
    TrackLayoutInput Input() const;
    // How far a glyph of a layout may stand out of its line's rectangle, in pixels.
    static double OverhangOf(const TrackLayoutResult& laid);
    // Where the lines' coordinates start: the box's corner, or the container's in the ring.
    QPointF Origin() const;
    // The lines of `laid` drawn on `painter` from `origin`, those outside `clip` (when not
    // null) left out.
    void PaintLines(QPainter& painter, const TrackLayoutResult& laid, QPointF origin,
                    const QRectF& clip) const;
    // The lines drawn on the screen from a picture of them kept at the screen's scale, so that
    // a drag of the box, which repaints it at every step, does not shape every row again.
    // False, having drawn nothing, where the picture's pixels would not fall on the screen's.
    bool PaintFromCache(QPainter& painter) const;

    tracks::TrackList list_;
    QFont font_;
    basics::OleColor foreColor_ = basics::Black;
    double smallest_ = 6;
    bool heading_ = true;
    bool total_ = true;
    TrackListLayout layout_ = TrackListLayout::Box;
    QRectF box_;
    QPointF ringCentre_;
    double outerRadius_ = 0, hubRadius_ = 0;
    // The layout, in pixels from the box's top-left corner in the box layout, or of the
    // container in the ring.
    TrackLayoutResult laid_;
    bool settingFrame_ = false;
    // The screen's picture of the lines (only ever touched on the screen's thread): emptied by
    // every new layout or colour, made again at the next screen paint.
    mutable QImage screenLines_;
    mutable double screenLinesScale_ = 0;
    mutable QPointF screenLinesPhase_;
    mutable QRect screenLinesPixels_;
};

}  // namespace design
