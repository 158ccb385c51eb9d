#include "output/LabelTemplates.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

#include "basics/RegularFile.h"
#include "basics/RuntimeError.h"
#include "basics/Units.h"

namespace output {

namespace {

const QString GlabelsNamespace = QStringLiteral("http://glabels.org/xmlns/3.0/");

// The largest installed file is under 100 KiB; anything far larger is no template file, and
// is refused before it costs memory.
constexpr qint64 MaxFileBytes = qint64(4) << 20;
// Limits that keep a slip (a pitch of 0, a count in the wrong attribute) from becoming a
// sheet nobody can print. The largest installed disc sheet holds 12 x 13 hub labels.
constexpr int MaxAcrossOrDown = 100;
constexpr int MaxLabels = 500;
constexpr double MinPaperMm = 10;
constexpr double MaxPaperMm = 2000;
// Templates give inches to four decimals: a label this little beyond the edge is on it.
constexpr double EdgeToleranceMm = 0.05;
// Centres this close in height belong to one row when positions are numbered.
constexpr double RowToleranceMm = 0.5;
constexpr double MmPerPoint = basics::MillimetresPerPoint;

const QString EmDash = QStringLiteral(" \u2014 ");

struct Fault {
    QString cause;
};

// A fault line is one line whatever a file name or a template holds.
QString OneLine(QString text) {
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return text;
}

QString Number(double value) {
    return QString::number(std::round(value * 100) / 100);
}

QString Mm(double value) {
    return Number(value) + QStringLiteral(" mm");
}

// A value from the file as a message quotes it: a megabyte of attribute makes no line.
QString Quoted(QStringView text) {
    constexpr qsizetype Longest = 40;
    if (text.size() > Longest)
        return QLatin1Char('"') + text.left(Longest).toString() + QStringLiteral("\u2026\"");
    return QLatin1Char('"') + text.toString() + QLatin1Char('"');
}

bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A length as template files write it: a number, then maybe pt, in, mm, cm or pc; no unit
// means points.
double LengthMm(QStringView text, const QString& what) {
    const QStringView t = text.trimmed();
    const qsizetype n = t.size();
    qsizetype i = 0;
    int digits = 0;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
    for (; i < n && IsAsciiDigit(t[i]); ++i) ++digits;
    if (i < n && t[i] == QLatin1Char('.'))
        for (++i; i < n && IsAsciiDigit(t[i]); ++i) ++digits;
    if (digits > 0 && i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-'))) ++j;
        if (j < n && IsAsciiDigit(t[j]))
            for (i = j; i < n && IsAsciiDigit(t[i]);) ++i;
    }
    bool ok = digits > 0;
    const double value = ok ? t.left(i).toDouble(&ok) : 0;
    const QStringView unit = t.mid(i).trimmed();
    double factor = 0;
    if (unit.isEmpty() || unit.compare(QLatin1String("pt"), Qt::CaseInsensitive) == 0)
        factor = MmPerPoint;
    else if (unit.compare(QLatin1String("in"), Qt::CaseInsensitive) == 0)
        factor = basics::MillimetresPerInch;
    else if (unit.compare(QLatin1String("mm"), Qt::CaseInsensitive) == 0)
        factor = 1;
    else if (unit.compare(QLatin1String("cm"), Qt::CaseInsensitive) == 0)
        factor = 10;
    else if (unit.compare(QLatin1String("pc"), Qt::CaseInsensitive) == 0)
        factor = 12 * MmPerPoint;
    const double mm = value * factor;
    if (!ok || factor == 0 || !std::isfinite(mm))
        throw Fault{QStringLiteral("%1 %2 is not a length (a number, then pt, in, mm, cm or pc)")
                        .arg(what, Quoted(text))};
    return mm;
}

int Count(QStringView text, const QString& what) {
    const QStringView t = text.trimmed();
    bool ok = !t.isEmpty() && t.size() <= 9 && std::all_of(t.begin(), t.end(), IsAsciiDigit);
    const int value = ok ? t.toInt(&ok) : 0;
    if (!ok || value < 1 || value > MaxAcrossOrDown)
        throw Fault{QStringLiteral("%1 %2 must be a whole number from 1 to %3")
                        .arg(what, Quoted(text), QString::number(MaxAcrossOrDown))};
    return value;
}

// A present attribute's text; a null string when it is missing or empty, which templates
// treat alike.
QString Attribute(const QXmlStreamAttributes& attributes, QLatin1String name) {
    const QStringView value = attributes.value(name);
    return value.isEmpty() ? QString() : value.toString();
}

// A text shown to the user (brand, part, description, paper name): control characters,
// which XML lets through (U+007F and the C1 block), and runs of spaces become one space.
QString Text(const QXmlStreamAttributes& attributes, QLatin1String name) {
    return OneLine(Attribute(attributes, name)).simplified();
}

bool Ours(const QXmlStreamReader& xml) {
    const QStringView ns = xml.namespaceUri();
    return ns.isEmpty() || ns == GlabelsNamespace;
}

// What a Template element says, as written; judged once the element is complete.
struct RawLayout {
    QString nx, ny, x0, y0, dx, dy;
};
struct RawLine {
    QString x1, y1, x2, y2;
};
struct RawTemplate {
    int line = 0;
    QString brand, part, size, description, equiv, width, height;
    enum class Shape { None, Disc, Rectangle, Other } shape = Shape::None;
    // A disc's (width and height: its cut box) or a rectangle's (its label; round: its
    // corners).
    QString radius, hole, waste, labelWidth, labelHeight, round, xWaste, yWaste;
    QList<RawLayout> layouts;
    bool tooManyLayouts = false;
    QList<RawLine> foldLines;  // a rectangle's Markup-line elements
};

// A label element's layouts and, for a rectangle, its fold lines; other markup (margins,
// rectangles, circles) only guides a designer in gLabels and is passed over.
void ReadLabelContent(QXmlStreamReader& xml, RawTemplate& t) {
    while (xml.readNextStartElement()) {
        if (Ours(xml) && xml.name() == QLatin1String("Layout")) {
            // Every layout holds a label at least: past the limit of labels the count is
            // all that matters, and a file of a million layouts costs no memory.
            if (t.layouts.size() < MaxLabels) {
                const QXmlStreamAttributes l = xml.attributes();
                t.layouts.append(
                    {Attribute(l, QLatin1String("nx")), Attribute(l, QLatin1String("ny")),
                     Attribute(l, QLatin1String("x0")), Attribute(l, QLatin1String("y0")),
                     Attribute(l, QLatin1String("dx")), Attribute(l, QLatin1String("dy"))});
            } else {
                t.tooManyLayouts = true;
            }
        } else if (t.shape == RawTemplate::Shape::Rectangle && Ours(xml) &&
                   xml.name() == QLatin1String("Markup-line")) {
            const QXmlStreamAttributes l = xml.attributes();
            t.foldLines.append(
                {Attribute(l, QLatin1String("x1")), Attribute(l, QLatin1String("y1")),
                 Attribute(l, QLatin1String("x2")), Attribute(l, QLatin1String("y2"))});
        }
        xml.skipCurrentElement();
    }
}

void ReadDisc(QXmlStreamReader& xml, RawTemplate& t) {
    const QXmlStreamAttributes a = xml.attributes();
    t.radius = Attribute(a, QLatin1String("radius"));
    t.hole = Attribute(a, QLatin1String("hole"));
    t.waste = Attribute(a, QLatin1String("waste"));
    t.labelWidth = Attribute(a, QLatin1String("width"));
    t.labelHeight = Attribute(a, QLatin1String("height"));
    ReadLabelContent(xml, t);
}

void ReadRectangle(QXmlStreamReader& xml, RawTemplate& t) {
    const QXmlStreamAttributes a = xml.attributes();
    t.labelWidth = Attribute(a, QLatin1String("width"));
    t.labelHeight = Attribute(a, QLatin1String("height"));
    t.round = Attribute(a, QLatin1String("round"));
    t.waste = Attribute(a, QLatin1String("waste"));
    t.xWaste = Attribute(a, QLatin1String("x_waste"));
    t.yWaste = Attribute(a, QLatin1String("y_waste"));
    ReadLabelContent(xml, t);
}

// The label element and its layouts; the template's own attributes are taken by
// TakeAttributes once the template is known to matter.
void ReadTemplate(QXmlStreamReader& xml, RawTemplate& t) {
    while (xml.readNextStartElement()) {
        // The first label element decides what the stock is; gLabels reads only that one.
        if (t.shape == RawTemplate::Shape::None && Ours(xml) &&
            xml.name().startsWith(QLatin1String("Label-"))) {
            if (xml.name() == QLatin1String("Label-cd")) {
                t.shape = RawTemplate::Shape::Disc;
                ReadDisc(xml, t);
                continue;
            }
            if (xml.name() == QLatin1String("Label-rectangle")) {
                t.shape = RawTemplate::Shape::Rectangle;
                ReadRectangle(xml, t);
                continue;
            }
            t.shape = RawTemplate::Shape::Other;
        }
        xml.skipCurrentElement();
    }
}

void TakeAttributes(const QXmlStreamAttributes& a, RawTemplate& t) {
    t.size = Attribute(a, QLatin1String("size")).trimmed();
    t.description = Text(a, QLatin1String("description"));
    if (t.description.isEmpty()) t.description = Text(a, QLatin1String("_description"));
    t.width = Attribute(a, QLatin1String("width"));
    t.height = Attribute(a, QLatin1String("height"));
}

QString Designation(const QString& brand, const QString& part) {
    if (brand.isEmpty() && part.isEmpty())
        return QStringLiteral("a template without brand or part");
    if (brand.isEmpty()) return QStringLiteral("the template without brand, part ") + part;
    if (part.isEmpty()) return brand + QStringLiteral(" (no part)");
    return brand + QLatin1Char(' ') + part;
}

QString TemplateFault(const QString& file, int line, const QString& which, const QString& cause) {
    // One pass of arg(): a file name or brand with "%2" in it stays as it is.
    return OneLine(
        QStringLiteral("%1:%2: %3 skipped: %4").arg(file, QString::number(line), which, cause));
}

void Paper(const RawTemplate& t, const PaperSizes& papers, SheetLayout& layout) {
    if (t.size.isEmpty()) throw Fault{QStringLiteral("it names no paper size")};
    if (t.size.compare(QLatin1String("Other"), Qt::CaseInsensitive) == 0) {
        if (t.width.isNull() || t.height.isNull())
            throw Fault{QStringLiteral("its paper of size \"Other\" needs a width and a height")};
        layout.paperMm = QSizeF(LengthMm(t.width, QStringLiteral("the paper width")),
                                LengthMm(t.height, QStringLiteral("the paper height")));
        layout.paperName = QStringLiteral("%1 \u00d7 %2 mm")
                               .arg(QString::number(std::round(layout.paperMm.width() * 10) / 10),
                                    QString::number(std::round(layout.paperMm.height() * 10) / 10));
    } else if (t.size.compare(QLatin1String("roll"), Qt::CaseInsensitive) == 0) {
        throw Fault{QStringLiteral("it is printed on a roll, not on sheets")};
    } else {
        auto it = papers.constFind(t.size);
        for (auto i = papers.constBegin(); it == papers.constEnd() && i != papers.constEnd(); ++i)
            if (i.key().compare(t.size, Qt::CaseInsensitive) == 0) it = i;
        if (it == papers.constEnd())
            throw Fault{QStringLiteral("its paper size %1 is not known").arg(Quoted(t.size))};
        layout.paperMm = it->mm;
        layout.paperName = it->name;
    }
    const QSizeF& p = layout.paperMm;
    if (!(p.width() >= MinPaperMm && p.width() <= MaxPaperMm && p.height() >= MinPaperMm &&
          p.height() <= MaxPaperMm))
        throw Fault{QStringLiteral("its paper (%1 by %2) must measure %3 to %4 mm a side")
                        .arg(Mm(p.width()), Mm(p.height()))
                        .arg(MinPaperMm)
                        .arg(MaxPaperMm)};
}

// Top to bottom, then left to right, whichever layout a label comes from: the numbering
// a person reads off a staggered sheet.
void SortReadingOrder(QList<QPointF>& centres) {
    std::stable_sort(centres.begin(), centres.end(),
                     [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    for (qsizetype row = 0; row < centres.size();) {
        qsizetype end = row + 1;
        while (end < centres.size() && centres[end].y() - centres[row].y() <= RowToleranceMm) ++end;
        std::stable_sort(centres.begin() + row, centres.begin() + end,
                         [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        row = end;
    }
}

// The labels of the template's layouts, each `width` by `height`, numbered in reading order
// and checked against the paper and each other.
void PlaceLabels(const RawTemplate& t, double width, double height, SheetLayout& layout) {
    if (t.layouts.isEmpty())
        throw Fault{t.shape == RawTemplate::Shape::Disc
                        ? QStringLiteral("its disc has no Layout")
                        : QStringLiteral("its label has no Layout")};
    const QString tooMany = QStringLiteral("it has more than %1 labels").arg(MaxLabels);
    if (t.tooManyLayouts) throw Fault{tooMany};
    int labels = 0;
    for (const RawLayout& raw : t.layouts) {
        const int nx = Count(raw.nx, QStringLiteral("nx"));
        const int ny = Count(raw.ny, QStringLiteral("ny"));
        labels += nx * ny;
        if (labels > MaxLabels) throw Fault{tooMany};
        auto length = [](const QString& text, const char* name) {
            return text.isNull() ? 0.0 : LengthMm(text, QString::fromLatin1(name));
        };
        const double x0 = length(raw.x0, "x0");
        const double y0 = length(raw.y0, "y0");
        const double dx = length(raw.dx, "dx");
        const double dy = length(raw.dy, "dy");
        // x0 and y0 are the top-left corner of the first label's box.
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                layout.centresMm.append(QPointF(x0 + i * dx + width / 2, y0 + j * dy + height / 2));
    }
    SortReadingOrder(layout.centresMm);

    const QSizeF& paper = layout.paperMm;
    for (qsizetype i = 0; i < layout.centresMm.size(); ++i) {
        const QPointF c = layout.centresMm[i];
        if (!(c.x() - width / 2 >= -EdgeToleranceMm && c.y() - height / 2 >= -EdgeToleranceMm &&
              c.x() + width / 2 <= paper.width() + EdgeToleranceMm &&
              c.y() + height / 2 <= paper.height() + EdgeToleranceMm))
            throw Fault{QStringLiteral("label %1 (centre %2, %3) does not lie on the paper (%4 "
                                       "by %5)")
                            .arg(i + 1)
                            .arg(Mm(c.x()), Mm(c.y()), Mm(paper.width()), Mm(paper.height()))};
    }
    // Neighbours may overlap a little (some stock is cut so), but two labels that share
    // more than half their extent are a mistake in the layout, such as a pitch of 0.
    const double apart = std::min(width, height) / 2;
    const double apartSquared = apart * apart;
    for (qsizetype i = 0; i < layout.centresMm.size(); ++i)
        for (qsizetype j = 0; j < i; ++j) {
            const QPointF d = layout.centresMm[i] - layout.centresMm[j];
            if (d.x() * d.x() + d.y() * d.y() < apartSquared)
                throw Fault{QStringLiteral("labels %1 and %2 lie on top of each other")
                                .arg(j + 1)
                                .arg(i + 1)};
        }
}

SheetLayout BuildDisc(const RawTemplate& t, const PaperSizes& papers) {
    SheetLayout layout;
    layout.kind = LabelKind::Disc;
    Paper(t, papers, layout);
    if (t.radius.isNull()) throw Fault{QStringLiteral("its disc has no radius")};
    const double radius = LengthMm(t.radius, QStringLiteral("the radius"));
    if (!(radius > 0))
        throw Fault{
            QStringLiteral("the disc's radius (%1) must be greater than 0").arg(Mm(radius))};
    const double hole = t.hole.isNull() ? 0 : LengthMm(t.hole, QStringLiteral("the hole"));
    if (hole < 0)
        throw Fault{QStringLiteral("the hole's radius (%1) must not be negative").arg(Mm(hole))};
    if (hole >= radius)
        throw Fault{QStringLiteral("the hole (radius %1) is not smaller than the disc (radius %2)")
                        .arg(Mm(hole), Mm(radius))};
    layout.diameterMm = 2 * radius;
    layout.holeMm = 2 * hole;
    // Stock that names no waste allows no ink beyond the label.
    const double waste = t.waste.isNull() ? 0 : LengthMm(t.waste, QStringLiteral("the waste"));
    if (waste < 0)
        throw Fault{QStringLiteral("the waste (%1) must not be negative").arg(Mm(waste))};
    layout.wasteMm = waste;

    // A width or height of 0 is gLabels' way of leaving it out: the disc's own.
    double width = t.labelWidth.isNull() ? 0 : LengthMm(t.labelWidth, QStringLiteral("the width"));
    double height =
        t.labelHeight.isNull() ? 0 : LengthMm(t.labelHeight, QStringLiteral("the height"));
    if (width < 0 || height < 0)
        throw Fault{QStringLiteral("the label's width and height must not be negative")};
    const bool clipped = width > 0 || height > 0;
    if (width == 0) width = layout.diameterMm;
    if (height == 0) height = layout.diameterMm;
    if (clipped) {
        if (std::min(width, height) <= layout.holeMm)
            throw Fault{QStringLiteral("the label's box (%1 by %2) leaves nothing around its hole")
                            .arg(Mm(width), Mm(height))};
        layout.clipMm = QSizeF(width, height);
    }
    PlaceLabels(t, width, height, layout);
    return layout;
}

// A rectangle's label size as written; a fault when either side is missing or no length.
QSizeF RectangleSize(const RawTemplate& t) {
    if (t.labelWidth.isNull() || t.labelHeight.isNull())
        throw Fault{QStringLiteral("its label needs a width and a height")};
    return {LengthMm(t.labelWidth, QStringLiteral("the label's width")),
            LengthMm(t.labelHeight, QStringLiteral("the label's height"))};
}

// Whether a rectangle template is read at all: the stock of a case piece is, and so is one
// whose size cannot be read, whose fault is told since it may be meant for one. Address
// labels and the other hundreds of rectangles are passed over without a word.
bool RectangleMatters(const RawTemplate& t) {
    try {
        return LabelFitsAPiece(RectangleSize(t));
    } catch (const Fault&) {
        return true;
    }
}

SheetLayout BuildRectangle(const RawTemplate& t, const PaperSizes& papers) {
    SheetLayout layout;
    layout.kind = LabelKind::Piece;
    Paper(t, papers, layout);
    const QSizeF size = RectangleSize(t);
    if (!(size.width() > 0 && size.height() > 0))
        throw Fault{QStringLiteral("the label's width and height (%1 by %2) must be greater than 0")
                        .arg(Mm(size.width()), Mm(size.height()))};
    const double round = t.round.isNull() ? 0 : LengthMm(t.round, QStringLiteral("the round"));
    if (round < 0 || round > std::min(size.width(), size.height()) / 2)
        throw Fault{QStringLiteral("the corners' radius (%1) must be from 0 to half the label's "
                                   "shorter side")
                        .arg(Mm(round))};
    // gLabels' waste is both ways; x_waste and y_waste, where given, each one way.
    const double waste = t.waste.isNull() ? 0 : LengthMm(t.waste, QStringLiteral("the waste"));
    const double xWaste =
        t.xWaste.isNull() ? waste : LengthMm(t.xWaste, QStringLiteral("the x_waste"));
    const double yWaste =
        t.yWaste.isNull() ? waste : LengthMm(t.yWaste, QStringLiteral("the y_waste"));
    if (waste < 0 || xWaste < 0 || yWaste < 0)
        throw Fault{QStringLiteral("the waste (%1 across, %2 down) must not be negative")
                        .arg(Mm(xWaste), Mm(yWaste))};
    layout.wasteMm = std::min(xWaste, yWaste);
    layout.labelMm = size;
    layout.cornerMm = round;
    for (qsizetype i = 0; i < t.foldLines.size(); ++i) {
        const RawLine& raw = t.foldLines[i];
        const QString which = QStringLiteral("fold line %1's ").arg(i + 1);
        auto length = [&](const QString& text, const char* name) {
            return text.isNull() ? 0.0 : LengthMm(text, which + QLatin1String(name));
        };
        layout.foldLinesMm.append(QLineF(length(raw.x1, "x1"), length(raw.y1, "y1"),
                                         length(raw.x2, "x2"), length(raw.y2, "y2")));
    }
    PlaceLabels(t, size.width(), size.height(), layout);
    return layout;
}

QString Key(const QString& brand, const QString& part) {
    return brand + QChar(0) + part;
}

// A template that is read (a disc, case stock) or an alias, as one file gave it.
struct Entry {
    QString file;
    int line = 0;
    QString brand, part, description, equiv;  // equiv: an alias of this part
    SheetLayout layout;                       // not for an alias
};

struct FileTemplates {
    QList<Entry> entries;
    QList<QString> otherKeys;  // templates not read: other shapes, rectangles of no piece
    QSet<QString> faultyKeys;  // skipped with a fault line
    QStringList faults;
};

FileTemplates ReadTemplateFile(const QByteArray& bytes, const QString& fileName,
                               const PaperSizes& papers) {
    FileTemplates out;
    QXmlStreamReader xml(bytes);
    QSet<QString> seen;
    QString reading;  // the template being read, for a fault in the XML
    if (xml.readNextStartElement()) {
        if (!Ours(xml) || xml.name() != QLatin1String("Glabels-templates")) {
            out.faults.append(OneLine(QStringLiteral("%1: not read: it is no gLabels template "
                                                     "file (it begins with <%2>)")
                                          .arg(fileName, xml.qualifiedName().toString())));
            return out;
        }
        while (xml.readNextStartElement()) {
            if (!Ours(xml) || xml.name() != QLatin1String("Template")) {
                xml.skipCurrentElement();
                continue;
            }
            RawTemplate t;
            // Most templates are of other shapes: of those only brand and part are kept.
            const QXmlStreamAttributes attributes = xml.attributes();
            t.line = static_cast<int>(xml.lineNumber());
            t.brand = Text(attributes, QLatin1String("brand"));
            t.part = Text(attributes, QLatin1String("part"));
            t.equiv = Text(attributes, QLatin1String("equiv"));
            ReadTemplate(xml, t);
            if (xml.hasError()) {
                reading = Designation(t.brand, t.part);
                break;
            }

            const QString key = Key(t.brand, t.part);
            const bool valuable = t.shape == RawTemplate::Shape::Disc || !t.equiv.isEmpty() ||
                                  (t.shape == RawTemplate::Shape::Rectangle && RectangleMatters(t));
            if (valuable) TakeAttributes(attributes, t);
            if (!valuable) {
                if (!seen.contains(key)) out.otherKeys.append(key);
                seen.insert(key);
                continue;
            }
            try {
                if (t.brand.isEmpty()) throw Fault{QStringLiteral("it has no brand")};
                if (t.part.isEmpty()) throw Fault{QStringLiteral("it has no part number")};
                if (seen.contains(key))
                    throw Fault{
                        QStringLiteral("this brand and part is defined earlier in the file")};
                Entry e{fileName, t.line, t.brand, t.part, t.description, t.equiv, {}};
                if (e.equiv.isEmpty())
                    e.layout = t.shape == RawTemplate::Shape::Disc ? BuildDisc(t, papers)
                                                                   : BuildRectangle(t, papers);
                out.entries.append(std::move(e));
            } catch (const Fault& f) {
                out.faults.append(
                    TemplateFault(fileName, t.line, Designation(t.brand, t.part), f.cause));
                if (!seen.contains(key)) out.faultyKeys.insert(key);
            }
            seen.insert(key);
        }
        // What follows the root element must be well-formed too.
        while (!xml.atEnd()) xml.readNext();
    }
    if (xml.hasError()) {
        QString line =
            QStringLiteral("%1:%2: not well-formed XML (%3); the file is read no further")
                .arg(fileName, QString::number(xml.lineNumber()), xml.errorString());
        if (!reading.isEmpty())
            line += QStringLiteral(", so ") + reading + QStringLiteral(" is skipped");
        out.faults.append(OneLine(line));
    }
    return out;
}

// A length to a tenth of a millimetre, a half rounded up as a person would: 4.75 in is
// 120.65 mm, which a double holds a hair short.
QString Tenths(double mm) {
    return QString::number(std::round(mm * 10 + 1e-6) / 10, 'f', 1);
}

QString BaseName(const SheetLayout& l) {
    QString name = l.brand + QLatin1Char(' ') + l.part;
    if (!l.description.isEmpty()) name += EmDash + l.description;
    const int n = l.Positions();
    if (l.IsCaseStock())
        return name + QStringLiteral(" (%1, %2 %3 of %4 \u00d7 %5 mm)")
                          .arg(l.paperName, QString::number(n),
                               n == 1 ? QStringLiteral("label") : QStringLiteral("labels"),
                               Tenths(l.labelMm.width()), Tenths(l.labelMm.height()));
    return name + QStringLiteral(" (%1, %2 %3 of %4 mm)")
                      .arg(l.paperName, QString::number(n),
                           n == 1 ? QStringLiteral("disc") : QStringLiteral("discs"),
                           QString::number(l.diameterMm, 'f', 1));
}

// The templates of all files read, a later folder's replacing an earlier one's.
class Collection {
public:
    void Add(FileTemplates&& file, int folder, QStringList& faults) {
        faults.append(file.faults);
        for (const QString& key : std::as_const(file.otherKeys)) {
            const auto it = slots_.find(key);
            if (it != slots_.end() && it->folder == folder) continue;
            // A later folder's template of another shape replaces a disc of the same part.
            if (it != slots_.end()) slots_.erase(it);
            auto other = others_.find(key);
            if (other == others_.end())
                others_.insert(key, folder);
            else if (*other < folder)
                *other = folder;
        }
        for (Entry& e : file.entries) {
            const QString key = Key(e.brand, e.part);
            if (const auto other = others_.constFind(key);
                other != others_.constEnd() && *other == folder) {
                faults.append(TemplateFault(e.file, e.line, Designation(e.brand, e.part),
                                            QStringLiteral("this brand and part is defined "
                                                           "already in a file read earlier")));
                continue;
            }
            others_.remove(key);
            auto it = slots_.find(key);
            if (it != slots_.end() && it->folder == folder) {
                faults.append(TemplateFault(
                    e.file, e.line, Designation(e.brand, e.part),
                    QStringLiteral("this brand and part is defined already in %1 line %2")
                        .arg(it->entry.file, QString::number(it->entry.line))));
                continue;
            }
            slots_.insert(key, Slot{folder, std::move(e)});
        }
        for (const QString& key : std::as_const(file.faultyKeys))
            if (!slots_.contains(key)) faulty_.insert(key);
    }

    LabelTemplateSet Resolve(QStringList faults) {
        QList<const Slot*> discs;
        for (const Slot& s : std::as_const(slots_)) discs.append(&s);
        // Hash order changes from run to run; messages and names must not.
        std::sort(discs.begin(), discs.end(), [](const Slot* a, const Slot* b) {
            return std::tie(a->folder, a->entry.file, a->entry.line) <
                   std::tie(b->folder, b->entry.file, b->entry.line);
        });
        LabelTemplateSet set;
        for (const Slot* s : std::as_const(discs)) {
            const Entry& e = s->entry;
            if (e.equiv.isEmpty()) {
                SheetLayout l = e.layout;
                l.brand = e.brand;
                l.part = e.part;
                l.description = e.description;
                l.name = BaseName(l);
                set.layouts.append(std::move(l));
                continue;
            }
            const Outcome o = Follow(Key(e.brand, e.part));
            if (o.kind == Outcome::Silent) continue;
            if (o.kind != Outcome::Root) {
                faults.append(TemplateFault(e.file, e.line, Designation(e.brand, e.part), o.cause));
                continue;
            }
            const Entry& root = slots_.constFind(o.root)->entry;
            SheetLayout l = root.layout;
            l.brand = e.brand;
            l.part = e.part;
            l.description = e.description.isEmpty() ? root.description : e.description;
            l.equivalentOf = root.part;
            l.name = BaseName(l) + QStringLiteral(", same as ") + root.brand + QLatin1Char(' ') +
                     root.part;
            set.layouts.append(std::move(l));
        }
        std::sort(set.layouts.begin(), set.layouts.end(),
                  [](const SheetLayout& a, const SheetLayout& b) {
                      const int c = a.name.compare(b.name, Qt::CaseInsensitive);
                      return c != 0 ? c < 0 : a.name < b.name;
                  });
        // Brand and part are unique, but "A B"+"C" and "A"+"B C" read alike.
        QSet<QString> names;
        for (SheetLayout& l : set.layouts) {
            const QString base = l.name;
            for (int n = 2; names.contains(l.name); ++n)
                l.name = base + QStringLiteral(" (%1)").arg(n);
            names.insert(l.name);
        }
        set.faults = std::move(faults);
        return set;
    }

private:
    // A template that is read or an alias, and the folder it came from.
    struct Slot {
        int folder = 0;
        Entry entry;
    };
    struct Outcome {
        enum Kind { Root, Silent, Failed } kind = Silent;
        QString root;   // the key of the template with a label of its own
        QString cause;  // for a fault
    };

    // Where an alias leads, remembered for every alias on the way so that long chains
    // cost their length once.
    Outcome Follow(const QString& start) {
        QList<QString> path{start};
        QSet<QString> onPath{start};
        Outcome result;
        for (QString key = start;;) {
            const Entry& e = slots_.constFind(key)->entry;
            const QString target = Key(e.brand, e.equiv);
            if (auto done = outcomes_.constFind(target); done != outcomes_.constEnd()) {
                result = *done;
                break;
            }
            const auto it = slots_.constFind(target);
            if (it == slots_.constEnd() && others_.contains(target))
                break;  // the same stock as a label of another shape
            if (it == slots_.constEnd()) {
                result = {Outcome::Failed,
                          {},
                          faulty_.contains(target)
                              ? QStringLiteral("it is the same stock as %1 %2, which is skipped")
                                    .arg(e.brand, e.equiv)
                              : QStringLiteral("it is the same stock as %1 %2, which no template "
                                               "file defines")
                                    .arg(e.brand, e.equiv)};
                break;
            }
            if (it->entry.equiv.isEmpty()) {
                result = {Outcome::Root, target, {}};
                break;
            }
            if (onPath.contains(target)) {
                QStringList loop;
                for (qsizetype i = path.indexOf(target); i < path.size(); ++i)
                    loop.append(slots_.constFind(path[i])->entry.part);
                loop.append(it->entry.part);
                result = {Outcome::Failed,
                          {},
                          QStringLiteral("its aliases run in a loop (%1)")
                              .arg(loop.join(QStringLiteral(" \u2192 ")))};
                break;
            }
            path.append(target);
            onPath.insert(target);
            key = target;
        }
        for (const QString& key : std::as_const(path)) outcomes_.insert(key, result);
        return result;
    }

    QHash<QString, Slot> slots_;
    QHash<QString, int> others_;  // templates of other shapes, by the folder they came from
    QSet<QString> faulty_;
    QHash<QString, Outcome> outcomes_;
};

QByteArray ReadFileBytes(const QString& path, QStringList& faults) {
    try {
        return basics::ReadRegularFile(path, MaxFileBytes, basics::err::InvalidFileFormat,
                                       QStringLiteral("a label template file"));
    } catch (const basics::RuntimeError& e) {
        faults.append(OneLine(e.Description()));
        return {};
    }
}

// Each file is read on its own, on every core (the XML reader's tokens are most of the
// time), and taken in order afterwards, so that what wins and the faults' order do not
// depend on which thread finished first.
QList<FileTemplates> ReadTemplateFiles(const QStringList& paths, const PaperSizes& papers) {
    QList<FileTemplates> read(paths.size());
    FileTemplates* out = read.data();
    std::atomic<qsizetype> next{0};
    auto work = [&] {
        for (qsizetype i = next++; i < paths.size(); i = next++) {
            const QByteArray bytes = ReadFileBytes(paths[i], out[i].faults);
            if (!bytes.isNull()) out[i] = ReadTemplateFile(bytes, paths[i], papers);
        }
    };
    const qsizetype threads =
        std::min<qsizetype>({paths.size(), std::max(1u, std::thread::hardware_concurrency()), 8});
    std::vector<std::thread> helpers;
    try {
        for (qsizetype i = 1; i < threads; ++i) helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // No thread to be had: fewer hands do the same work.
    }
    work();
    for (std::thread& t : helpers) t.join();
    return read;
}

QStringList PathList(const QString& text) {
    QStringList folders;
    // Relative entries are not meant to be there and would depend on the current folder.
    for (const QString& f : text.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(f)) folders.append(QDir::cleanPath(f));
    return folders;
}

PaperSizes MakeBuiltInPaperSizes() {
    PaperSizes papers;
    auto add = [&](const char* id, const char* name, double w, double h) {
        papers.insert(QString::fromLatin1(id), PaperSize{QString::fromLatin1(name), QSizeF(w, h)});
    };
    add("A4", "A4", 210, 297);
    add("US-Letter", "US Letter", 8.5 * 25.4, 11 * 25.4);
    add("US-Legal", "US Legal", 8.5 * 25.4, 14 * 25.4);
    add("US-Executive", "US Executive", 7.25 * 25.4, 10.5 * 25.4);
    // ISO 216: each size is the one before halved across its long side, in whole millimetres.
    auto series = [&](char letter, int width, int height) {
        for (int i = 0; i <= 10; ++i) {
            const QString id = QLatin1Char(letter) + QString::number(i);
            papers.insert(id, PaperSize{id, QSizeF(width, height)});
            const int halved = height / 2;
            height = width;
            width = halved;
        }
    };
    series('A', 841, 1189);
    series('B', 1000, 1414);
    return papers;
}

bool IsNumber(QStringView word) {
    int dots = 0, digits = 0;
    for (QChar c : word) {
        if (c == QLatin1Char('.')) {
            ++dots;
        } else if (IsAsciiDigit(c)) {
            ++digits;
        } else {
            return false;
        }
    }
    return digits > 0 && dots <= 1;
}

// A number within a text counts where it begins a run of digits, so that 604 finds L6043
// while 3 does not.
bool NumberInText(const QString& text, const QString& number) {
    for (qsizetype at = text.indexOf(number); at >= 0; at = text.indexOf(number, at + 1))
        if (at == 0 || !IsAsciiDigit(text[at - 1])) return true;
    return false;
}

// Whole millimetres find the diameters that begin with them or round to them (117 finds
// 117.4 and 116.6 mm); with decimals, the diameter as shown to that many (117.5 finds
// 117.475 mm, 117.4 does not).
bool DiameterMatches(double diameter, const QString& number) {
    const qsizetype dot = number.indexOf(QLatin1Char('.'));
    const qsizetype decimals = dot < 0 ? 0 : number.size() - dot - 1;
    if (decimals > 3 || diameter <= 0) return false;
    const double scale = std::pow(10.0, double(decimals));
    const double wanted = std::round(number.toDouble() * scale);
    const double scaled = diameter * scale;
    return std::round(scaled) == wanted || (decimals == 0 && std::floor(scaled) == wanted);
}

bool MatchesWord(const SheetLayout& layout, QString word) {
    // The program's own layouts and the user's have a name only: it says the same things.
    static const QString none;
    const QString* texts[] = {&layout.brand, &layout.part, &layout.description, &layout.paperName,
                              layout.part.isEmpty() ? &layout.name : &none};
    QString number = word;
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    if (number.endsWith(QLatin1String("mm"), Qt::CaseInsensitive)) number.chop(2);
    if (!IsNumber(number)) {
        for (const QString* text : texts)
            if (text->contains(word, Qt::CaseInsensitive)) return true;
        return false;
    }
    if (!number.contains(QLatin1Char('.')) && number.size() <= 6 &&
        number.toInt() == layout.Positions())
        return true;
    if (layout.IsRound() && DiameterMatches(layout.diameterMm, number)) return true;
    if (layout.kind == LabelKind::DiscTray && DiameterMatches(layout.discMm, number)) return true;
    if (layout.IsCaseStock() && (DiameterMatches(layout.labelMm.width(), number) ||
                                 DiameterMatches(layout.labelMm.height(), number)))
        return true;
    for (const QString* text : texts)
        if (NumberInText(*text, word)) return true;
    return false;
}

}  // namespace

const PaperSizes& BuiltInPaperSizes() {
    static const PaperSizes papers = MakeBuiltInPaperSizes();
    return papers;
}

void ParsePaperSizes(const QByteArray& bytes, const QString& fileName, PaperSizes& papers,
                     QStringList& faults) {
    QXmlStreamReader xml(bytes);
    if (xml.readNextStartElement()) {
        if (!Ours(xml) || xml.name() != QLatin1String("Glabels-paper-sizes")) {
            faults.append(OneLine(QStringLiteral("%1: not read: it is no gLabels paper list (it "
                                                 "begins with <%2>)")
                                      .arg(fileName, xml.qualifiedName().toString())));
            return;
        }
        while (xml.readNextStartElement()) {
            if (Ours(xml) && xml.name() == QLatin1String("Paper-size")) {
                const QXmlStreamAttributes a = xml.attributes();
                const QString id = Attribute(a, QLatin1String("id")).trimmed();
                QString name = Text(a, QLatin1String("name"));
                if (name.isEmpty()) name = Text(a, QLatin1String("_name"));
                if (name.isEmpty()) name = OneLine(id).simplified();
                const int line = static_cast<int>(xml.lineNumber());
                try {
                    if (id.isEmpty()) throw Fault{QStringLiteral("it has no id")};
                    const QString width = Attribute(a, QLatin1String("width"));
                    const QString height = Attribute(a, QLatin1String("height"));
                    if (width.isNull() || height.isNull())
                        throw Fault{QStringLiteral("it needs a width and a height")};
                    const QSizeF mm(LengthMm(width, QStringLiteral("the width")),
                                    LengthMm(height, QStringLiteral("the height")));
                    if (!(mm.width() >= MinPaperMm && mm.width() <= MaxPaperMm &&
                          mm.height() >= MinPaperMm && mm.height() <= MaxPaperMm))
                        throw Fault{QStringLiteral("it must measure %1 to %2 mm a side")
                                        .arg(MinPaperMm)
                                        .arg(MaxPaperMm)};
                    papers.insert(id, PaperSize{name, mm});
                } catch (const Fault& f) {
                    faults.append(
                        OneLine(QStringLiteral("%1:%2: paper %3 skipped: %4")
                                    .arg(fileName, QString::number(line), Quoted(id), f.cause)));
                }
            }
            xml.skipCurrentElement();
        }
        while (!xml.atEnd()) xml.readNext();
    }
    if (xml.hasError())
        faults.append(
            OneLine(QStringLiteral("%1:%2: not well-formed XML (%3); the file is read "
                                   "no further")
                        .arg(fileName, QString::number(xml.lineNumber()), xml.errorString())));
}

LabelTemplateSet ParseLabelTemplates(const QByteArray& bytes, const QString& fileName,
                                     const PaperSizes& papers) {
    Collection collection;
    QStringList faults;
    collection.Add(ReadTemplateFile(bytes, fileName, papers), 0, faults);
    return collection.Resolve(std::move(faults));
}

QStringList LabelTemplateFolders() {
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList dataFolders = PathList(dataDirs);
    // The first folder of XDG_DATA_DIRS is the most important: it is read last and wins.
    std::reverse(dataFolders.begin(), dataFolders.end());
    QStringList folders;
    for (const QString& d : std::as_const(dataFolders))
        folders << d + QStringLiteral("/libglabels-3.0/templates")
                << d + QStringLiteral("/glabels-qt/templates");
    const QString home = QDir::homePath();
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(config)) config = home + QStringLiteral("/.config");
    folders << home + QStringLiteral("/.glabels")
            << QDir::cleanPath(config) + QStringLiteral("/libglabels/templates");
    // A folder named twice counts where it is most important.
    QStringList once;
    for (qsizetype i = folders.size() - 1; i >= 0; --i)
        if (!once.contains(folders[i])) once.prepend(folders[i]);
    return once;
}

LabelTemplateSet ReadLabelTemplates(const QStringList& folders) {
    QStringList faults;
    PaperSizes papers = BuiltInPaperSizes();
    for (const QString& folder : folders) {
        const QString file = QDir(folder).filePath(QStringLiteral("paper-sizes.xml"));
        if (!QFileInfo(file).isSymLink() && !QFileInfo::exists(file)) continue;
        const QByteArray bytes = ReadFileBytes(file, faults);
        if (!bytes.isNull()) ParsePaperSizes(bytes, file, papers, faults);
    }
    QStringList paths;
    QList<int> folderOf;
    const QStringList patterns{QStringLiteral("*-templates.xml"), QStringLiteral("*.template")};
    for (int i = 0; i < folders.size(); ++i) {
        // System entries too (a pipe, a dangling or looping link): each gets its line.
        const QFileInfoList files =
            QDir(folders[i]).entryInfoList(patterns, QDir::Files | QDir::System, QDir::Name);
        for (const QFileInfo& f : files) {
            paths.append(f.filePath());
            folderOf.append(i);
        }
    }
    QList<FileTemplates> read = ReadTemplateFiles(paths, papers);
    Collection collection;
    for (qsizetype i = 0; i < read.size(); ++i)
        collection.Add(std::move(read[i]), folderOf[i], faults);
    return collection.Resolve(std::move(faults));
}

LabelTemplateSet LoadLabelTemplates(const QStringList& folders, std::FILE* errorOutput) {
    LabelTemplateSet set = ReadLabelTemplates(folders);
    if (errorOutput) {
        for (const QString& line : std::as_const(set.faults))
            std::fprintf(errorOutput, "%s\n", line.toUtf8().constData());
        std::fflush(errorOutput);
    }
    return set;
}

SheetLayoutSet LoadAllSheetLayouts(const QString& userFile, const QStringList& folders,
                                   std::FILE* errorOutput) {
    SheetLayoutSet set = LoadSheetLayouts(userFile);
    LabelTemplateSet templates = LoadLabelTemplates(folders, errorOutput);
    set.layouts.append(std::move(templates.layouts));
    set.templateFaults = std::move(templates.faults);
    return set;
}

bool MatchesSearch(const SheetLayout& layout, const QString& query) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList words = query.split(space, Qt::SkipEmptyParts);
    return std::all_of(words.begin(), words.end(),
                       [&](const QString& word) { return MatchesWord(layout, word); });
}

QList<SheetLayout> SearchSheetLayouts(const QList<SheetLayout>& layouts, const QString& query) {
    QList<SheetLayout> found;
    for (const SheetLayout& l : layouts)
        if (MatchesSearch(l, query)) found.append(l);
    return found;
}

}  // namespace output
