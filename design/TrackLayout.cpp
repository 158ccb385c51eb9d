/*
 * Lays a track list out as placed text lines, either in a rectangle of one to three columns or in
 * the band of a disc between its hub and outer edge. LayoutTracks turns the font's size into the
 * largest pixel size and the smallest points into the lowest one. The chosen mode then tries each
 * size from the largest down and keeps the first that holds every row whole. Failing that, a last
 * pass at the smallest size lets long words break (box) or text be elided (ring), and drops rows
 * from the end until the rest fit.
 */
#include "design/TrackLayout.h"

#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>

#include "basics/Units.h"

namespace design {

namespace {

int PixelsOf(double points) {
    // Rounds to the nearest whole pixel and never answers less than 1, so a tiny or zero size
    // still gives a usable font.
    return std::max(1, int(std::lround(points * basics::PixelsPerInch / basics::PointsPerInch)));
}

// Words of a text as the line breaker takes them: split at spaces, each keeping none.
QStringList Words(const QString& text) {
    // Runs of spaces give no empty words, so wrapped lines have single spaces between their words.
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Breaks `text` into lines no wider than `width`, at spaces. A word wider than the line is
// broken between letters when `breakWords`, and otherwise makes the answer empty: the text
// does not fit.
QStringList Wrap(const QFontMetricsF& m, const QString& text, double width, bool breakWords) {
    QStringList lines;
    QString line;
    for (QString word : Words(text)) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The word joins the open line, with one space, or starts it.
        if (m.horizontalAdvance(joined) <= width) {
            line = joined;
            continue;
        }
        // The word does not fit after the open line: that line is closed, and the word is tried
        // alone on a fresh one.
        if (!line.isEmpty()) lines.append(line);
        line.clear();
        if (m.horizontalAdvance(word) <= width) {
            line = word;
            continue;
        }
        // Without word breaking the whole wrap fails, and the caller tries a smaller size, more
        // columns or fewer rows.
        if (!breakWords) return {};
        // Letter by letter: only a single word wider than its whole column comes here.
        while (!word.isEmpty()) {
            qsizetype n = 1;
            while (n < word.size() && m.horizontalAdvance(word.left(n + 1)) <= width) ++n;
            // The rest of the word fits whole: it stays as the open line, so later words can join
            // it.
            if (n == word.size()) {
                line = word;
                break;
            }
            lines.append(word.left(n));
            word = word.mid(n);
        }
    }
    // An empty or all-space text still gives one empty line rather than an empty list, which would
    // mean "does not fit".
    if (!line.isEmpty() || lines.isEmpty()) lines.append(line);
    return lines;
}

// --- In a box -------------------------------------------------------------------------------

std::optional<TrackLayoutResult> Box(const TrackLayoutInput& in, int px, int columns, int shown,
                                     bool last) {
    // Body and heading metrics at the trial size; the heading uses the bold variant and wraps at
    // the box's full width.
    const QFontMetricsF m(TrackFont(in.font, px));
    QFont headingFont = TrackFont(in.font, px);
    headingFont.setBold(true);
    const QFontMetricsF hm(headingFont);
    // Line height and the one-space pad are rounded up to whole pixels.
    const double lh = std::ceil(m.height());
    const QRectF box = in.box;
    const double pad = std::ceil(m.horizontalAdvance(QLatin1Char(' ')));

    TrackLayoutResult r;
    r.pixelSize = px;
    r.columns = columns;
    double top = box.top();
    if (!in.heading.isEmpty()) {
        const QStringList lines = Wrap(hm, in.heading, box.width(), last);
        if (lines.isEmpty()) return std::nullopt;
        const double h = std::ceil(hm.height());
        for (const QString& l : lines) {
            r.lines.push_back(
                {l, QRectF(box.left(), top, box.width(), h), TrackLine::Align::Centre, true});
            top += h;
        }
    }
    // One line's height is kept free at the bottom for the total, when there is one.
    const double bottom = box.bottom() - (in.total.isEmpty() ? 0 : lh);
    if (top > bottom) return std::nullopt;

    // For example, a 300-pixel box in 3 columns with the 10-pixel gap gives columns of (300 − 20)
    // / 3 ≈ 93.3 pixels.
    const double colWidth = (box.width() - (columns - 1) * TrackColumnGap) / columns;
    double numberWidth = 0, lengthWidth = 0;
    for (int i = 0; i < shown; ++i) {
        const TrackRowText& row = in.rows[size_t(i)];
        // The widest number and length over the shown rows, so every title starts and ends at the
        // same x in each column.
        numberWidth = std::max(numberWidth, std::ceil(m.horizontalAdvance(row.number)));
        lengthWidth = std::max(lengthWidth, std::ceil(m.horizontalAdvance(row.length)));
    }
    const double titleLeft = numberWidth > 0 ? numberWidth + pad : 0;
    const double titleWidth = colWidth - titleLeft - (lengthWidth > 0 ? lengthWidth + pad : 0);
    // A title column narrower than a few letters is no column.
    if (shown > 0 && titleWidth < 3 * m.averageCharWidth()) return std::nullopt;

    int column = 0;
    double y = top;
    for (int i = 0; i < shown; ++i) {
        const TrackRowText& row = in.rows[size_t(i)];
        const QStringList title = Wrap(m, row.title, titleWidth, last);
        if (title.isEmpty()) return std::nullopt;
        const double h = lh * title.size();
        // A row that does not fit under the one before moves whole to the top of the next column
        // (1e-9 absorbs rounding). This fails when there is no next column, or when the row alone
        // is taller than a column.
        if (y + h > bottom + 1e-9) {
            ++column;
            y = top;
            if (column >= columns || y + h > bottom + 1e-9) return std::nullopt;
        }
        const double left = box.left() + column * (colWidth + TrackColumnGap);
        if (!row.number.isEmpty())
            r.lines.push_back({row.number, QRectF(left, y, numberWidth, lh)});
        for (qsizetype k = 0; k < title.size(); ++k)
            r.lines.push_back({title[k], QRectF(left + titleLeft, y + k * lh, titleWidth, lh)});
        if (!row.length.isEmpty())
            r.lines.push_back({row.length,
                               QRectF(left + colWidth - lengthWidth, y, lengthWidth, lh),
                               TrackLine::Align::Right});
        y += h;
    }
    if (!in.total.isEmpty()) {
        // A total too wide for the box fails except on the last pass, where it is placed anyway.
        if (m.horizontalAdvance(in.total) > box.width() && !last) return std::nullopt;
        r.lines.push_back({in.total, QRectF(box.left(), box.bottom() - lh, box.width(), lh),
                           TrackLine::Align::Right});
    }
    return r;
}

TrackLayoutResult LayoutBox(const TrackLayoutInput& in, int largest, int smallest) {
    const int rows = int(in.rows.size());
    // Sizes go from the largest down, and at each size one column is tried before two and three:
    // the largest size wins, then the fewest columns.
    for (int px = largest; px >= smallest; --px)
        for (int columns = 1; columns <= 3; ++columns)
            if (auto r = Box(in, px, columns, rows, false)) return *r;
    // Not even the smallest size holds every row whole: long words break, and the rows that
    // are left over are cut, whole.
    for (int shown = rows; shown >= 0; --shown)
        for (int columns = 1; columns <= 3; ++columns)
            if (auto r = Box(in, smallest, columns, shown, true)) {
                // The rows are cut from the end of the list.
                r->hiddenRows = rows - shown;
                return *r;
            }
    // Nothing fits, not even the heading with no rows: no lines, and every row is counted hidden.
    TrackLayoutResult none;
    none.pixelSize = smallest;
    none.hiddenRows = rows;
    return none;
}

// --- In the ring ------------------------------------------------------------------------------

// Lines fill the ring from the hub outward: the first half above the hub, read downward,
// the rest below it.
std::optional<TrackLayoutResult> Ring(const TrackLayoutInput& in, int px, int shown, bool last) {
    const QFont font = TrackFont(in.font, px);
    const QFontMetricsF m(font);
    QFont headingFont = font;
    headingFont.setBold(true);
    const QFontMetricsF hm(headingFont);
    const double lh = std::ceil(m.height());
    const double pad = std::ceil(m.horizontalAdvance(QLatin1Char(' ')));
    const double outer = in.outerRadius - TrackRingMargin;
    const double hub = in.hubRadius + TrackRingMargin;

    struct Entry {
        const TrackRowText* row = nullptr;  // null for the heading and the total
        QString text;
        bool heading = false;
    };
    std::vector<Entry> entries;
    if (!in.heading.isEmpty()) entries.push_back({nullptr, in.heading, true});
    for (int i = 0; i < shown; ++i) entries.push_back({&in.rows[size_t(i)], QString(), false});
    if (!in.total.isEmpty()) entries.push_back({nullptr, in.total, false});

    const int count = int(entries.size());
    // Half rounded up: for example, 5 entries put 3 above the hub and 2 below.
    const int above = (count + 1) / 2;
    TrackLayoutResult r;
    r.pixelSize = px;
    for (int i = 0; i < count; ++i) {
        // The band's top, and its edge farthest from the centre, where the chord is shortest.
        const double y0 = i < above ? in.centre.y() - hub - (above - i) * lh
                                    : in.centre.y() + hub + (i - above) * lh;
        // Above the hub, entry i lies (above − i) lines over the hub's margin, so entry 0 is
        // outermost and entry above − 1 touches the hub. Below it, entries go outward from the
        // hub.
        const double far =
            std::max(std::abs(y0 - in.centre.y()), std::abs(y0 + lh - in.centre.y()));
        // A band that reaches the outer margin has no chord, so this size or row count fails.
        if (far >= outer) return std::nullopt;
        const double half = std::sqrt(outer * outer - far * far);
        const QRectF line(in.centre.x() - half, y0, 2 * half, lh);
        const Entry& e = entries[size_t(i)];
        // The heading and the total are centred on the whole chord; on the last pass they are cut
        // at the right with an ellipsis instead of failing.
        if (!e.row) {
            const QFontMetricsF& em = e.heading ? hm : m;
            QString text = e.text;
            if (em.horizontalAdvance(text) > line.width()) {
                if (!last) return std::nullopt;
                text = em.elidedText(text, Qt::ElideRight, line.width());
            }
            r.lines.push_back({text, line, TrackLine::Align::Centre, e.heading});
            continue;
        }
        const double numberWidth = std::ceil(m.horizontalAdvance(e.row->number));
        const double lengthWidth = std::ceil(m.horizontalAdvance(e.row->length));
        const double titleLeft = numberWidth > 0 ? numberWidth + pad : 0;
        const double titleWidth =
            line.width() - titleLeft - (lengthWidth > 0 ? lengthWidth + pad : 0);
        QString title = e.row->title;
        // Titles never wrap in the ring. A title that is too wide is elided on the last pass, but
        // a band with no room for any title fails even then.
        if (titleWidth <= 0 || m.horizontalAdvance(title) > titleWidth) {
            if (!last || titleWidth <= 0) return std::nullopt;
            title = m.elidedText(title, Qt::ElideRight, titleWidth);
        }
        if (!e.row->number.isEmpty())
            r.lines.push_back({e.row->number, QRectF(line.left(), y0, numberWidth, lh)});
        r.lines.push_back({title, QRectF(line.left() + titleLeft, y0, titleWidth, lh)});
        if (!e.row->length.isEmpty())
            r.lines.push_back({e.row->length,
                               QRectF(line.right() - lengthWidth, y0, lengthWidth, lh),
                               TrackLine::Align::Right});
    }
    return r;
}

TrackLayoutResult LayoutRing(const TrackLayoutInput& in, int largest, int smallest) {
    const int rows = int(in.rows.size());
    // The ring has no columns: only the size varies, then rows are dropped from the end at the
    // smallest size.
    for (int px = largest; px >= smallest; --px)
        if (auto r = Ring(in, px, rows, false)) return *r;
    for (int shown = rows; shown >= 0; --shown)
        if (auto r = Ring(in, smallest, shown, true)) {
            r->hiddenRows = rows - shown;
            return *r;
        }
    TrackLayoutResult none;
    none.pixelSize = smallest;
    none.hiddenRows = rows;
    return none;
}

}  // namespace

QFont TrackFont(const QFont& font, int pixelSize) {
    QFont f = font;
    // Keeps the pixel size at least 1, so a zero or negative size never reaches setPixelSize.
    f.setPixelSize(std::max(1, pixelSize));
    return f;
}

TrackLayoutResult LayoutTracks(const TrackLayoutInput& in) {
    // A font sized in pixels reports a point size of -1, and 12 points is used then.
    const int largest = PixelsOf(in.font.pointSizeF() > 0 ? in.font.pointSizeF() : 12);
    // The smallest never exceeds the largest, so each sizing loop tries at least one size.
    const int smallest = std::min(largest, PixelsOf(in.smallestPoints));
    TrackLayoutResult r = in.mode == TrackLayoutInput::Mode::Ring
                              ? LayoutRing(in, largest, smallest)
                              : LayoutBox(in, largest, smallest);
    // With no lines, bounds stay an empty QRectF.
    for (const TrackLine& line : r.lines) r.bounds |= line.rect;
    return r;
}

}  // namespace design
