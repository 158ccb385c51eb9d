/*
 * Converts track list elements between three forms: the live TrackListControl in a Document's
 * lstTracks array, the plain TrackListItem value, and the design file's JSON text. ValueOf and
 * Update copy properties between control and value. Write emits a value as lines through
 * FileWriter, and Read rebuilds one from a parsed object through FileReader, checking each member
 * and its range. DefaultTrackList derives a new list's layout and frame from the label format, and
 * PutTrackList uses it when a design's data has no track list yet.
 */
#include "design/TrackListElement.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

#include "basics/Units.h"
#include "design/DesignFile.h"
#include "design/DesignFileForm.h"
#include "design/Document.h"
#include "surface/LabelGeometry.h"

namespace design {

// Both overloads hand out the document's lstTracks array, through which the element commands reach
// this kind.
forms::ControlArray<TrackListControl>& TrackListKind::Elements(Document& document) {
    return document.lstTracks;
}

const forms::ControlArray<TrackListControl>& TrackListKind::Elements(const Document& document) {
    return document.lstTracks;
}

// Copies every field from the control, index included, so two values compared with operator== show
// any change.
TrackListItem TrackListKind::ValueOf(const TrackListControl& c) {
    TrackListItem t;
    t.index = c.Index();
    t.list = c.List();
    t.font = c.Font();
    t.foreColor = c.ForeColor();
    t.frame = c.Box();
    t.layout = c.Layout();
    t.smallestSize = c.SmallestSize();
    t.heading = c.ShowsHeading();
    t.total = c.ShowsTotal();
    t.visible = c.Visible();
    return t;
}

// Sets everything but index, which is the control's slot in its array and stays as loaded.
void TrackListKind::Update(TrackListControl& e, const TrackListItem& t) {
    e.SetList(t.list);
    e.SetFont(t.font);
    e.SetForeColor(t.foreColor);
    e.SetSmallestSize(t.smallestSize);
    e.SetShowsHeading(t.heading);
    e.SetShowsTotal(t.total);
    e.SetLayout(t.layout);
    e.SetBox(t.frame);
    e.SetVisible(t.visible);
}

TrackListItem DefaultTrackList(surface::LabelFormat format) {
    TrackListItem t;
    // A 10-point font with smallestSize left at its default of 6, so Read's rule that the smallest
    // size not exceed the font's size holds.
    t.font = QFont(QStringLiteral("Tahoma"), 10);
    t.layout = surface::FormatOf(format).isDisc ? TrackListLayout::Ring : TrackListLayout::Box;
    // The box: the label's middle, a tenth of its size in from each side (on a disc, the
    // square inside its ring).
    QRectF bounds = surface::LabelBounds(format);
    // On a disc the box is the square inscribed in the label's width: side = width / √2, so a
    // 1400-pixel-wide disc gives a square about 990 pixels across, centred where the bounds were.
    if (surface::FormatOf(format).isDisc) {
        const double side = bounds.width() / std::sqrt(2.0);
        bounds = QRectF(bounds.center() - QPointF(side, side) / 2, QSizeF(side, side));
    }
    const QRectF box = bounds.adjusted(bounds.width() / 10, bounds.height() / 10,
                                       -bounds.width() / 10, -bounds.height() / 10);
    const double twips = basics::TwipsPerPixel;
    // Rounded to whole pixels before the change to twips, so the frame lands on the pixel grid;
    // the 990 square, less a tenth on each side, leaves 792 pixels a side.
    t.frame = QRectF(std::round(box.left()) * twips, std::round(box.top()) * twips,
                     std::round(box.width()) * twips, std::round(box.height()) * twips);
    return t;
}

void PutTrackList(DesignData& design, const tracks::TrackList& list) {
    TrackListItem* first = nullptr;
    // Keeps the lowest-indexed track list; items of other kinds fail get_if and are skipped.
    for (Item& item : design.items)
        if (auto* t = std::get_if<TrackListItem>(&item); t && (!first || t->index < first->index))
            first = t;
    if (first) {
        first->list = list;
        return;
    }
    TrackListItem added = DefaultTrackList(design.format);
    added.index = 1;  // no other list holds it
    added.list = list;
    design.items.push_back(added);
    // The counter must move past the index just used, so a later insert does not take slot 1; a
    // counter already higher is kept.
    design.state.NextTrackListIndex = std::max<int16_t>(design.state.NextTrackListIndex, 2);
}

int TrackListKind::FileVersion(const TrackListItem&) {
    return FirstFileVersion;
}

namespace {

// The largest length and size a row may give: a hundred hours, and 2^53 bytes.
constexpr qint64 MaxLengthMs = qint64(100) * 3600 * 1000;
// QJsonValue holds numbers as doubles, which are exact for every integer up to 2^53.
constexpr qint64 MaxSizeBytes = qint64(1) << 53;
constexpr int MaxTrackNumber = 9999;

// One row as a single-line JSON object whose keys are the six that Read allows in a row.
QByteArray Row(const tracks::Track& t) {
    return "{\"number\": " + QByteArray::number(t.number) +
           ", \"title\": " + FileWriter::String(t.title) +
           ", \"performer\": " + FileWriter::String(t.performer) +
           ", \"length\": " + QByteArray::number(t.lengthMs) +
           ", \"size\": " + QByteArray::number(t.sizeBytes) +
           ", \"folder\": " + FileWriter::Bool(t.isFolder) + "}";
}

}  // namespace

void TrackListKind::Write(FileWriter& w, int depth, const TrackListItem& t) {
    w.Line(depth, QByteArray("\"layout\": ") +
                      (t.layout == TrackListLayout::Ring ? "\"ring\"," : "\"box\","));
    w.FontLines(depth, t.font);
    w.Line(depth, "\"smallest\": " + FileWriter::Number(t.smallestSize) + ",");
    w.Line(depth, "\"colour\": " + FileWriter::Colour(t.foreColor) + ",");
    w.Line(depth, "\"frame\": " + FileWriter::Frame(t.frame) + ",");
    w.Line(depth, "\"heading\": " + FileWriter::Bool(t.heading) + ",");
    w.Line(depth, "\"total\": " + FileWriter::Bool(t.total) + ",");
    w.Line(depth, "\"album\": " + FileWriter::String(t.list.album) + ",");
    w.Line(depth, "\"performer\": " + FileWriter::String(t.list.performer) + ",");
    w.Line(depth, "\"date\": " + FileWriter::String(t.list.date) + ",");
    // An empty list takes one line; otherwise each row gets its own line one level deeper, with a
    // comma after every row but the last, as JSON allows no trailing comma.
    if (t.list.rows.empty()) {
        w.Line(depth, "\"rows\": [],");
    } else {
        w.Line(depth, "\"rows\": [");
        for (size_t i = 0; i < t.list.rows.size(); ++i)
            w.Line(depth + 1, Row(t.list.rows[i]) + (i + 1 < t.list.rows.size() ? "," : ""));
        w.Line(depth, "],");
    }
    w.Line(depth, "\"visible\": " + FileWriter::Bool(t.visible));
}

// Unknown members are refused first; each member is then read through the reader's checked
// getters, the same way at any version.
TrackListItem TrackListKind::Read(FileReader& r, const QJsonObject& e, int) {
    r.Members(e, {"type", "index", "layout", "font", "smallest", "colour", "frame", "heading",
                  "total", "album", "performer", "date", "rows", "visible"});
    TrackListItem t;
    t.index = r.Index(e);
    const QJsonValue layout = r.Get(e, "layout");
    if (layout == QJsonValue(QLatin1String("box")))
        t.layout = TrackListLayout::Box;
    else if (layout == QJsonValue(QLatin1String("ring")))
        t.layout = TrackListLayout::Ring;
    else
        r.Fail(QStringLiteral("'layout' must be \"box\" or \"ring\""));
    // The font comes before smallest, whose upper bound is the font's point size: with a 10-point
    // font, 10 passes and 10.5 fails.
    t.font = r.Font(r.Get(e, "font"));
    const QJsonValue smallest = r.Get(e, "smallest");
    // Written as a negated test so that a value comparing false with everything fails too.
    if (!smallest.isDouble() || !(smallest.toDouble() >= 1) ||
        smallest.toDouble() > t.font.pointSizeF())
        r.Fail(QStringLiteral("'smallest' must be a number of points from 1 to the font's size"));
    t.smallestSize = smallest.toDouble();
    t.foreColor = r.Colour(r.Get(e, "colour"), "colour");
    t.frame = r.Frame(r.Get(e, "frame"));
    t.heading = r.Bool(r.Get(e, "heading"), "heading");
    t.total = r.Bool(r.Get(e, "total"), "total");
    t.list.album = r.String(r.Get(e, "album"), "album", MaxTrackText);
    t.list.performer = r.String(r.Get(e, "performer"), "performer", MaxTrackText);
    t.list.date = r.String(r.Get(e, "date"), "date", MaxTrackText);
    const QJsonValue rows = r.Get(e, "rows");
    if (!rows.isArray()) r.Fail(QStringLiteral("'rows' must be an array"));
    const QJsonArray a = rows.toArray();
    // Checked before reserve, so no more than MaxTrackRows entries are ever reserved.
    if (a.size() > MaxTrackRows)
        r.Fail(QStringLiteral("there are more rows (%1) than a track list holds (%2)")
                   .arg(a.size())
                   .arg(MaxTrackRows));
    t.list.rows.reserve(size_t(a.size()));
    for (qsizetype n = 0; n < a.size(); ++n) {
        if (!a[n].isObject())
            r.Fail(QStringLiteral("row %1 of %2 must be an object").arg(n + 1).arg(a.size()));
        const QJsonObject o = a[n].toObject();
        r.Members(o, {"number", "title", "performer", "length", "size", "folder"});
        tracks::Track row;
        // Numbers run from 0 to 9999; length and size accept -1 as their lowest value.
        row.number = r.Integer(r.Get(o, "number"), "number", 0, MaxTrackNumber);
        row.title = r.String(r.Get(o, "title"), "title", MaxTrackText);
        row.performer = r.String(r.Get(o, "performer"), "performer", MaxTrackText);
        row.lengthMs = r.Whole(r.Get(o, "length"), "length", -1, MaxLengthMs);
        row.sizeBytes = r.Whole(r.Get(o, "size"), "size", -1, MaxSizeBytes);
        row.isFolder = r.Bool(r.Get(o, "folder"), "folder");
        t.list.rows.push_back(std::move(row));
    }
    t.visible = r.Bool(r.Get(e, "visible"), "visible");
    return t;
}

}  // namespace design
