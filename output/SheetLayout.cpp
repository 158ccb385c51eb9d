/*
 * Reads label-sheet layouts from JSON, checks each one, and serves them to the rest of the
 * program. LoadSheetLayouts reads the built-in resource, adds two disc-tray layouts, then lays the
 * user's file over them by name. ParseSheetLayouts is all or nothing: the first Fault thrown by
 * the small readers below ends the whole file with one message. Once loaded, the layouts are
 * filtered by label format, turned for a piece, found by typed name, brand or part, and given a
 * chosen set of positions.
 */
#include "output/SheetLayout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

#include "basics/Units.h"
#include "output/LabelTemplates.h"

namespace output {

namespace {

// Read first by LoadSheetLayouts; its path also appears in that file's error messages.
const QString BuiltInFile = QStringLiteral(":/resources/sheets.json");

// Limits that keep a typing slip (a pitch in the wrong unit, a grid of 1000) from turning
// into a sheet nobody can print.
constexpr double MinPaperMm = 10;
constexpr double MaxPaperMm = 2000;
// Applies to columns and rows separately, so a grid may describe up to 2500 places before
// CheckPlacement rejects anything over MaxLabels.
constexpr int MaxGridCount = 50;
constexpr int MaxLabels = 200;
// Slack in millimetres for the edge and overlap checks, so that a label exactly on the paper's
// edge or exactly touching its neighbour, after a conversion from inches, is not rejected.
constexpr double Tolerance = 1e-6;

// A fault in a layout file: the text after "was not read: ".
struct Fault {
    // A phrase with no final full stop: ParseSheetLayouts puts the file, the layout and ": "
    // before it and a '.' after it.
    QString cause;
};

// Adds no escaping: quotes inside `s` stay as they are.
QString Quoted(const QString& s) {
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// A length: a number of millimetres, or a text with its unit ("4.25 in", "104.7 mm").
double Length(const QJsonValue& v, const QString& what) {
    // A JSON number is taken as millimetres with any sign; a text allows no sign, so "-3" is a
    // fault.
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) {
        // Static, so it is compiled once. The unit is optional and defaults to mm, surrounding
        // spaces are allowed, and "4." and ".5" are both numbers. For example, "4.25 in" gives
        // 4.25 × MillimetresPerInch.
        static const QRegularExpression pattern(
            QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)\\s*(mm|in)?\\s*$"));
        const QRegularExpressionMatch m = pattern.match(v.toString());
        if (m.hasMatch()) {
            const double value = m.captured(1).toDouble();
            return m.captured(2) == QLatin1String("in") ? value * basics::MillimetresPerInch
                                                        : value;
        }
    }
    // Anything else throws: booleans, null, objects, unknown units, and a missing key, which
    // arrives here as an undefined value.
    throw Fault{QStringLiteral("%1 must be a length: a number of millimetres or a text such as "
                               "\"4.25 in\" or \"104.7 mm\"")
                    .arg(what)};
}

double PositiveLength(const QJsonValue& v, const QString& what) {
    const double mm = Length(v, what);
    // Zero, negative and NaN values all fail the `> 0` test.
    if (!(mm > 0)) throw Fault{QStringLiteral("%1 must be greater than 0").arg(what)};
    return mm;
}

QPointF Point(const QJsonValue& v, const QString& what) {
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 2)
        throw Fault{QStringLiteral("%1 must be a pair [x, y]").arg(what)};
    // Each coordinate is its own Length, so a pair such as ["1 in", 20] may mix units.
    return {Length(a[0], what + QStringLiteral(" x")), Length(a[1], what + QStringLiteral(" y"))};
}

int Count(const QJsonValue& v, const QString& what) {
    const double d = v.toDouble(-1);
    // Only whole JSON numbers from 1 to 50 are accepted: 3.0 passes, while 2.5, "3" and a missing
    // key fail.
    if (!v.isDouble() || d != std::floor(d) || d < 1 || d > MaxGridCount)
        throw Fault{
            QStringLiteral("%1 must be a whole number from 1 to %2").arg(what).arg(MaxGridCount)};
    return static_cast<int>(d);
}

void OnlyKeys(const QJsonObject& o, const QStringList& allowed, const QString& where) {
    // The key check is case-sensitive; the first unknown key found throws, and the message lists
    // every allowed key.
    for (const QString& key : o.keys())
        if (!allowed.contains(key))
            throw Fault{QStringLiteral("%1 has an unknown key %2 (known keys: %3)")
                            .arg(where, Quoted(key), allowed.join(QStringLiteral(", ")))};
}

// Named papers are matched case-insensitively and skip the side limits; only a custom width and
// height is held to 10–2000 mm per side.
QSizeF Paper(const QJsonValue& v) {
    if (v.isString()) {
        const QString name = v.toString();
        if (name.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
            return QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
        if (name.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0)
            return QPageSize(QPageSize::Letter).size(QPageSize::Millimeter);
        throw Fault{QStringLiteral("the paper %1 is not known (use \"A4\", \"Letter\" or "
                                   "{\"width\": ..., \"height\": ...})")
                        .arg(Quoted(name))};
    }
    if (!v.isObject())
        throw Fault{
            QStringLiteral("\"paper\" must be \"A4\", \"Letter\" or {\"width\": ..., "
                           "\"height\": ...}")};
    const QJsonObject o = v.toObject();
    OnlyKeys(o, {QStringLiteral("width"), QStringLiteral("height")}, QStringLiteral("\"paper\""));
    const QSizeF size(
        PositiveLength(o.value(QLatin1String("width")), QStringLiteral("the paper width")),
        PositiveLength(o.value(QLatin1String("height")), QStringLiteral("the paper height")));
    for (double side : {size.width(), size.height()})
        if (side < MinPaperMm || side > MaxPaperMm)
            throw Fault{QStringLiteral("the paper's sides must be from %1 to %2 mm")
                            .arg(MinPaperMm)
                            .arg(MaxPaperMm)};
    return size;
}

// Writes the kind, and for discs the diameter and hole, straight into `layout`. A missing or
// non-text "kind" reads as an empty string and ends in the kind fault. Insert and piece labels
// take no key but "kind".
void Label(const QJsonValue& v, SheetLayout& layout) {
    if (!v.isObject()) throw Fault{QStringLiteral("\"label\" must be an object with a \"kind\"")};
    const QJsonObject o = v.toObject();
    const QString kind = o.value(QLatin1String("kind")).toString();
    if (kind == QLatin1String("insert")) {
        OnlyKeys(o, {QStringLiteral("kind")}, QStringLiteral("an insert \"label\""));
        layout.kind = LabelKind::Insert;
        return;
    }
    if (kind == QLatin1String("piece")) {
        OnlyKeys(o, {QStringLiteral("kind")}, QStringLiteral("a piece \"label\""));
        layout.kind = LabelKind::Piece;
        return;
    }
    if (kind != QLatin1String("disc"))
        throw Fault{
            QStringLiteral("the label's \"kind\" must be \"disc\", \"insert\" or \"piece\"")};
    OnlyKeys(o, {QStringLiteral("kind"), QStringLiteral("diameter"), QStringLiteral("hole")},
             QStringLiteral("a disc \"label\""));
    layout.kind = LabelKind::Disc;
    layout.diameterMm = PositiveLength(o.value(QLatin1String("diameter")),
                                       QStringLiteral("the disc's \"diameter\""));
    // A missing hole means 0. The hole must then be smaller than the diameter; a hole equal to the
    // diameter is a fault too.
    layout.holeMm =
        o.contains(QLatin1String("hole"))
            ? Length(o.value(QLatin1String("hole")), QStringLiteral("the disc's \"hole\""))
            : 0;
    if (layout.holeMm >= layout.diameterMm)
        throw Fault{QStringLiteral("the disc's \"hole\" must be smaller than its \"diameter\"")};
}

// Centres are made row by row, columns first within a row. For example, first [20, 30], pitch [60,
// 40], 3 columns and 2 rows give (20,30), (80,30), (140,30), (20,70), (80,70), (140,70).
QList<QPointF> Grid(const QJsonValue& v) {
    if (!v.isObject())
        throw Fault{
            QStringLiteral("\"grid\" must be an object with \"first\", \"pitch\", "
                           "\"columns\" and \"rows\"")};
    const QJsonObject o = v.toObject();
    OnlyKeys(o,
             {QStringLiteral("first"), QStringLiteral("pitch"), QStringLiteral("columns"),
              QStringLiteral("rows")},
             QStringLiteral("\"grid\""));
    const QPointF first =
        Point(o.value(QLatin1String("first")), QStringLiteral("the grid's \"first\""));
    const int columns =
        Count(o.value(QLatin1String("columns")), QStringLiteral("the grid's \"columns\""));
    const int rows = Count(o.value(QLatin1String("rows")), QStringLiteral("the grid's \"rows\""));
    // One column or row needs no pitch across it.
    QPointF pitch;
    // With a single column and a single row, "pitch" is never read, so it may be absent or
    // anything at all; the pitch stays (0, 0). Only the direction with more than one label must
    // have a positive step.
    if (columns > 1 || rows > 1) {
        pitch = Point(o.value(QLatin1String("pitch")), QStringLiteral("the grid's \"pitch\""));
        if ((columns > 1 && !(pitch.x() > 0)) || (rows > 1 && !(pitch.y() > 0)))
            throw Fault{QStringLiteral("the grid's \"pitch\" must be greater than 0")};
    }
    QList<QPointF> centres;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            centres.append(first + QPointF(c * pitch.x(), r * pitch.y()));
    return centres;
}

// The list's order is the positions' order, and faults name a centre by its 1-based place in the
// list.
QList<QPointF> Centres(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.isEmpty())
        throw Fault{QStringLiteral("\"centres\" must be a list of [x, y] pairs, position 1 first")};
    QList<QPointF> centres;
    for (qsizetype i = 0; i < a.size(); ++i)
        centres.append(Point(a[i], QStringLiteral("centre %1").arg(i + 1)));
    return centres;
}

// Every label on the paper, and no two discs on top of each other.
void CheckPlacement(const SheetLayout& layout) {
    // The count limit is checked before the per-label loops, which compare every pair and so grow
    // with the square of the count.
    if (layout.centresMm.size() > MaxLabels)
        throw Fault{QStringLiteral("a sheet holds at most %1 labels").arg(MaxLabels)};
    // Only discs get a radius; every other kind must have just its centre on the paper.
    const double r = layout.kind == LabelKind::Disc ? layout.diameterMm / 2 : 0;
    for (qsizetype i = 0; i < layout.centresMm.size(); ++i) {
        const QPointF c = layout.centresMm[i];
        if (c.x() - r < -Tolerance || c.y() - r < -Tolerance ||
            c.x() + r > layout.paperMm.width() + Tolerance ||
            c.y() + r > layout.paperMm.height() + Tolerance)
            throw Fault{QStringLiteral("label %1 (centre %2 mm, %3 mm) does not lie on the paper")
                            .arg(i + 1)
                            .arg(c.x())
                            .arg(c.y())};
        for (qsizetype j = 0; j < i; ++j) {
            const QPointF d = c - layout.centresMm[j];
            // For discs, two centres less than a diameter apart overlap: with a 118 mm diameter,
            // centres 117.9 mm apart fail. For other kinds, whatever diameterMm holds is used in
            // the distance test. A zero difference between two centres is always an overlap.
            if (std::hypot(d.x(), d.y()) < std::max(layout.diameterMm, 0.0) - Tolerance ||
                d.isNull())
                throw Fault{QStringLiteral("labels %1 and %2 overlap").arg(j + 1).arg(i + 1)};
        }
    }
}

// The order of steps matters: CheckPlacement needs the paper, the kind and the diameter, so it
// runs last.
SheetLayout ParseLayout(const QJsonValue& v) {
    if (!v.isObject()) throw Fault{QStringLiteral("it is not an object")};
    const QJsonObject o = v.toObject();
    OnlyKeys(o,
             {QStringLiteral("name"), QStringLiteral("paper"), QStringLiteral("label"),
              QStringLiteral("centres"), QStringLiteral("grid"), QStringLiteral("cropMarks")},
             QStringLiteral("it"));
    SheetLayout layout;
    layout.name = o.value(QLatin1String("name")).toString().trimmed();
    // A name made only of spaces counts as none, because it is trimmed first.
    if (layout.name.isEmpty()) throw Fault{QStringLiteral("it has no \"name\" text")};
    layout.paperMm = Paper(o.value(QLatin1String("paper")));
    Label(o.value(QLatin1String("label")), layout);
    const bool hasCentres = o.contains(QLatin1String("centres"));
    // Equal answers mean both keys are present or both are missing, and both cases are faults.
    if (hasCentres == o.contains(QLatin1String("grid")))
        throw Fault{QStringLiteral("it needs either \"centres\" or \"grid\", not both")};
    layout.centresMm = hasCentres ? Centres(o.value(QLatin1String("centres")))
                                  : Grid(o.value(QLatin1String("grid")));
    const QJsonValue crop = o.value(QLatin1String("cropMarks"));
    if (!crop.isUndefined() && !crop.isBool())
        throw Fault{QStringLiteral("\"cropMarks\" must be true or false")};
    // A missing "cropMarks" means false.
    layout.cropMarks = crop.toBool(false);
    CheckPlacement(layout);
    return layout;
}

// Used only for comparing names: runs of spaces collapse and case folds, so "  AB   12 " matches
// "ab 12".
QString Simplified(const QString& text) {
    return text.simplified().toCaseFolded();
}

// The candidates of an ambiguous or unknown name, as a message lists them.
QString Candidates(const QList<const SheetLayout*>& found) {
    // At most 8 names are listed. With 11 found, the message shows 8 names and then "and 3 more".
    constexpr qsizetype Shown = 8;
    QStringList names;
    for (qsizetype i = 0; i < found.size() && i < Shown; ++i)
        names.append(QLatin1Char('"') + found[i]->name + QLatin1Char('"'));
    if (found.size() > Shown) names.append(QStringLiteral("and %1 more").arg(found.size() - Shown));
    return names.join(QStringLiteral(", "));
}

// Counts the newlines before the parser's byte offset and adds 1, giving a 1-based line in the raw
// text.
int LineOf(const QByteArray& text, int offset) {
    return static_cast<int>(text.left(offset).count('\n')) + 1;
}

}  // namespace

QString UserSheetFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/sheets.json");
}

// `error` may be null; it is written only on failure. One bad layout or one duplicate name rejects
// the whole file, with no partial list returned.
std::optional<QList<SheetLayout>> ParseSheetLayouts(const QByteArray& json, const QString& fileName,
                                                    QString* error) {
    const QString head = QStringLiteral("The label sheet file '%1' was not read: ").arg(fileName);
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = head + QStringLiteral("it is not valid JSON (line %1: %2).")
                                .arg(LineOf(json, parseError.offset))
                                .arg(parseError.errorString());
        return std::nullopt;
    }
    // A document that is not an object yields an empty object here, so the lookups below are
    // harmless; the isObject test then rejects it.
    const QJsonObject root = doc.object();
    const QJsonValue version = root.value(QLatin1String("version"));
    const QJsonValue list = root.value(QLatin1String("layouts"));
    if (!doc.isObject() || !list.isArray()) {
        if (error) *error = head + QStringLiteral("it holds no \"layouts\" list.");
        return std::nullopt;
    }
    // "version" is optional, but any value other than the number 1 is refused. The text "1" reads
    // as 0 and is refused too.
    if (!version.isUndefined() && version.toDouble() != 1) {
        if (error)
            *error = head + QStringLiteral(
                                "its \"version\" is not 1, the only one this program "
                                "reads.");
        return std::nullopt;
    }
    QList<SheetLayout> layouts;
    QSet<QString> names;
    const QJsonArray array = list.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        // The name is read before parsing, so that a fault in a broken layout can still be
        // reported under its name.
        const QString name = array[i].toObject().value(QLatin1String("name")).toString().trimmed();
        const QString which = name.isEmpty()
                                  ? QStringLiteral("layout %1").arg(i + 1)
                                  : QStringLiteral("layout %1 (%2)").arg(i + 1).arg(Quoted(name));
        try {
            SheetLayout layout = ParseLayout(array[i]);
            // Names are compared after trimming and case-sensitively, and only within this one
            // file. Clashes with other files are settled by LoadSheetLayouts.
            if (names.contains(layout.name))
                throw Fault{QStringLiteral("its name is used by an earlier layout")};
            names.insert(layout.name);
            layouts.append(layout);
        } catch (const Fault& f) {
            if (error) *error = head + which + QStringLiteral(": ") + f.cause + QLatin1Char('.');
            return std::nullopt;
        }
    }
    return layouts;
}

// With the PDF point of 1/72 in, a 120 mm disc makes 340.157 points, which round to 340 points,
// about 119.94 mm a side. The ring is then 116 mm across with a 43 mm hub.
SheetLayout DiscTrayLayout(double discMm) {
    // The printable ring of common discs: 116 mm on 120 mm discs, 76 mm on 80 mm discs,
    // from a 43 mm hub (the drivers' own defaults).
    constexpr double RimMm = 2;
    constexpr double HubMm = 43;
    // Pages are measured in whole points by PDF and by the drivers: the disc's square to the
    // nearest, so that the disc's centre is the page's exactly.
    const double sideMm =
        std::round(discMm / basics::MillimetresPerPoint) * basics::MillimetresPerPoint;
    SheetLayout layout;
    layout.name = QStringLiteral("Printable disc, %1 mm (disc tray)").arg(discMm);
    layout.kind = LabelKind::DiscTray;
    layout.discMm = discMm;
    layout.paperMm = QSizeF(sideMm, sideMm);
    layout.diameterMm = discMm - 2 * RimMm;
    layout.holeMm = HubMm;
    layout.centresMm = {QPointF(sideMm / 2, sideMm / 2)};
    return layout;
}

// Only disc-tray layouts change. A ring value of 0 or less keeps the layout's own value. Both new
// values are taken together or neither is: a ring wider than the disc, with too small a hub or too
// narrow a band, returns the layout unchanged.
SheetLayout WithRing(const SheetLayout& layout, const PrintableRing& ring) {
    if (layout.kind != LabelKind::DiscTray) return layout;
    SheetLayout ringed = layout;
    const double outer = ring.outerMm > 0 ? ring.outerMm : layout.diameterMm;
    const double inner = ring.innerMm > 0 ? ring.innerMm : layout.holeMm;
    if (outer <= layout.discMm + Tolerance && inner >= MinRingInnerMm - Tolerance &&
        outer - inner >= MinRingWidthMm - Tolerance) {
        ringed.diameterMm = outer;
        ringed.holeMm = inner;
    }
    return ringed;
}

// The built-in layouts and the two disc trays are always returned, even when a file fails. `error`
// keeps only the last failure, so a failing user file replaces any message about the built-in
// file. A missing user file is no error.
SheetLayoutSet LoadSheetLayouts(const QString& userFile) {
    SheetLayoutSet set;
    QFile builtIn(BuiltInFile);
    QString error;
    if (builtIn.open(QIODevice::ReadOnly)) {
        if (auto layouts = ParseSheetLayouts(builtIn.readAll(), BuiltInFile, &error))
            set.layouts = *layouts;
        else
            set.error = error;
    } else {
        set.error = QStringLiteral("The label sheet file '%1' was not read: %2.")
                        .arg(BuiltInFile, builtIn.errorString());
    }
    set.layouts << DiscTrayLayout(120) << DiscTrayLayout(80);
    if (userFile.isEmpty() || !QFile::exists(userFile)) return set;

    QFile file(userFile);
    if (!file.open(QIODevice::ReadOnly)) {
        set.error = QStringLiteral("The label sheet file '%1' was not read: %2.")
                        .arg(userFile, file.errorString());
        return set;
    }
    const auto user = ParseSheetLayouts(file.readAll(), userFile, &error);
    if (!user) {
        set.error = error;
        return set;
    }
    // A user layout whose name matches an existing one replaces it in the same place in the list,
    // and this includes the disc-tray layouts; new names are added at the end.
    for (const SheetLayout& layout : *user) {
        auto same = std::find_if(set.layouts.begin(), set.layouts.end(),
                                 [&](const SheetLayout& l) { return l.name == layout.name; });
        if (same != set.layouts.end())
            *same = layout;
        else
            set.layouts.append(layout);
    }
    return set;
}

// Each side must be within CaseStockToleranceMm, and upright is tried before turned. For example,
// a 120×150 piece on a 150×120 label gives Turned.
PieceFit PieceFitOnLabel(QSizeF pieceMm, QSizeF labelMm) {
    // Templates give inches to four decimals: a hair over the tolerance is within it.
    constexpr double Slack = 1e-6;
    const auto within = [](QSizeF a, QSizeF b) {
        return std::abs(a.width() - b.width()) <= CaseStockToleranceMm + Slack &&
               std::abs(a.height() - b.height()) <= CaseStockToleranceMm + Slack;
    };
    if (pieceMm.isEmpty() || labelMm.isEmpty()) return PieceFit::None;
    if (within(pieceMm, labelMm)) return PieceFit::Upright;
    if (within(pieceMm.transposed(), labelMm)) return PieceFit::Turned;
    return PieceFit::None;
}

// True when at least one piece format fits the label, upright or turned.
bool LabelFitsAPiece(QSizeF labelMm) {
    return std::any_of(
        surface::PieceFormats.begin(), surface::PieceFormats.end(), [&](surface::LabelFormat f) {
            const surface::PieceGeometry& g = surface::FormatOf(f).piece;
            return PieceFitOnLabel(QSizeF(g.widthMm, g.heightMm), labelMm) != PieceFit::None;
        });
}

bool LayoutFitsFormat(const SheetLayout& layout, surface::LabelFormat format) {
    const surface::LabelFormatRecord& f = surface::FormatOf(format);
    // Disc-tray layouts match by disc size to within half a millimetre, and only formats with a
    // tray disc size match at all.
    if (layout.kind == LabelKind::DiscTray)
        return f.trayDiscMm > 0 && std::abs(layout.discMm - f.trayDiscMm) < 0.5;
    if (layout.kind != f.stock) return false;
    if (layout.IsCaseStock())
        return PieceFitOnLabel(QSizeF(f.piece.widthMm, f.piece.heightMm), layout.labelMm) !=
               PieceFit::None;
    // Disc diameters must lie in the format's range, with the minimum included and the maximum
    // excluded.
    return layout.kind == LabelKind::Insert || layout.kind == LabelKind::Piece ||
           (layout.diameterMm >= f.minDiscMm && layout.diameterMm < f.maxDiscMm);
}

// Keeps the order of `layouts`, so the built-in ones come before those the user added.
QList<SheetLayout> LayoutsForFormat(const QList<SheetLayout>& layouts,
                                    surface::LabelFormat format) {
    QList<SheetLayout> fitting;
    for (const SheetLayout& layout : layouts)
        if (LayoutFitsFormat(layout, format)) fitting.append(layout);
    return fitting;
}

// Turns a piece sheet a quarter turn only when the piece does not fit the paper as it stands but
// fits it turned. Each centre (x, y) becomes (y, W − x), where W is the old width. On 210×297
// paper with a 250×180 piece, the centre (50, 100) becomes (100, 160).
SheetLayout TurnedForPiece(const SheetLayout& layout, QSizeF pieceMm) {
    if (layout.kind != LabelKind::Piece || layout.IsCaseStock() || pieceMm.isEmpty()) return layout;
    const QSizeF paper = layout.paperMm;
    const auto fits = [&pieceMm](QSizeF on) {
        return pieceMm.width() <= on.width() && pieceMm.height() <= on.height();
    };
    if (fits(paper) || !fits(paper.transposed())) return layout;
    SheetLayout turned = layout;
    turned.paperMm = paper.transposed();
    for (QPointF& c : turned.centresMm) c = QPointF(c.y(), paper.width() - c.x());
    return turned;
}

QStringList SheetLayoutNames(const QList<SheetLayout>& layouts) {
    QStringList names;
    for (const SheetLayout& layout : layouts) names.append(layout.name);
    return names;
}

// Exact, case-sensitive match; the pointer points into `layouts` and is valid only while that list
// is unchanged.
const SheetLayout* FindSheetLayout(const QList<SheetLayout>& layouts, const QString& name) {
    for (const SheetLayout& layout : layouts)
        if (layout.name == name) return &layout;
    return nullptr;
}

// Tries three levels in turn: the exact name, then brand and part together, then part alone. At
// each level one match wins and several are an ambiguity error. Layouts with no part take part
// only in the exact-name level.
const SheetLayout* ResolveSheetLayout(const QList<SheetLayout>& layouts, const QString& text,
                                      QString* error) {
    if (const SheetLayout* exact = FindSheetLayout(layouts, text)) return exact;
    const QString wanted = Simplified(text);
    QList<const SheetLayout*> byBrandAndPart, byPart;
    for (const SheetLayout& l : layouts) {
        if (l.part.isEmpty()) continue;
        if (Simplified(l.brand + QLatin1Char(' ') + l.part) == wanted) byBrandAndPart.append(&l);
        if (Simplified(l.part) == wanted) byPart.append(&l);
    }
    for (const QList<const SheetLayout*>* found : {&byBrandAndPart, &byPart}) {
        if (found->size() == 1) return found->first();
        if (found->size() > 1) {
            if (error)
                *error = QStringLiteral("the label sheet '%1' is not unique: it may be %2.")
                             .arg(text.simplified(), Candidates(*found));
            return nullptr;
        }
    }
    if (error) {
        // What a search finds helps where a brand was left out or a word misspelt.
        QList<const SheetLayout*> near;
        // Suggestions come from MatchesSearch and are skipped for blank text.
        if (!text.trimmed().isEmpty())
            for (const SheetLayout& l : layouts)
                if (MatchesSearch(l, text)) near.append(&l);
        *error = QStringLiteral("there is no label sheet '%1' (see --list-sheets)")
                     .arg(text.simplified()) +
                 (near.isEmpty() ? QStringLiteral(".")
                                 : QStringLiteral("; it may be %1.").arg(Candidates(near)));
    }
    return nullptr;
}

// Positions are 1-based and blank items are skipped, so text that is empty or only commas chooses
// every position. The result is ascending with repeats merged: "3, 1-2,2" with a count of 6 gives
// [1, 2, 3].
std::optional<QList<int>> ParsePositions(const QString& text, int count, QString* error) {
    auto fail = [&](const QString& cause) -> std::optional<QList<int>> {
        if (error) *error = cause;
        return std::nullopt;
    };
    // Six digits at most keep toInt far from overflow; anything larger fails the pattern instead.
    static const QRegularExpression item(
        QStringLiteral("^\\s*(\\d{1,6})\\s*(?:-\\s*(\\d{1,6})\\s*)?$"));
    QList<bool> chosen(count, false);
    bool any = false;
    for (const QString& part : text.split(QLatin1Char(','))) {
        if (part.trimmed().isEmpty()) continue;
        const QRegularExpressionMatch m = item.match(part);
        if (!m.hasMatch())
            return fail(QStringLiteral("The positions '%1' are not understood: write numbers "
                                       "and ranges such as 1,2 or 1-3,6.")
                            .arg(text.trimmed()));
        const int from = m.captured(1).toInt();
        const int to = m.captured(2).isEmpty() ? from : m.captured(2).toInt();
        if (from > to)
            return fail(QStringLiteral("The range %1 of the positions runs backwards.")
                            .arg(part.trimmed()));
        // With a count of 0, every position is out of range.
        if (from < 1 || to > count)
            return fail(QStringLiteral("Position %1 does not exist: the sheet has %2 labels.")
                            .arg(from < 1 ? from : to)
                            .arg(count));
        for (int p = from; p <= to; ++p) chosen[p - 1] = true;
        any = true;
    }
    QList<int> positions;
    for (int p = 1; p <= count; ++p)
        if (!any || chosen[p - 1]) positions.append(p);
    return positions;
}

// Does the reverse of ParsePositions and returns empty when all positions or none are chosen. A
// run of two is written as "a,b", three or more as "a-b": [1,2,3,5,6,8] with a count of 10 gives
// "1-3,5,6,8".
QString PositionsText(const QList<int>& positions, int count) {
    QList<int> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.size() == count || sorted.isEmpty()) return {};
    QStringList parts;
    for (qsizetype i = 0; i < sorted.size();) {
        qsizetype j = i;
        while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1) ++j;
        parts.append(j > i + 1 ? QStringLiteral("%1-%2").arg(sorted[i]).arg(sorted[j])
                     : j == i  ? QString::number(sorted[i])
                               : QStringLiteral("%1,%2").arg(sorted[i]).arg(sorted[j]));
        i = j + 1;
    }
    return parts.join(QLatin1Char(','));
}

}  // namespace output
