// gLabels' label template files: every disc template becomes a sheet whose labels sit where
// the stock has them, whatever unit or namespace the file uses; a template with an impossible
// value, a broken file or a file that is no file at all costs one line naming it and the
// cause, and the rest still loads; a user finds the stock by the words on its pack.

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "output/LabelTemplates.h"
#include "output/SheetLayout.h"
#include "surface/LabelFormat.h"

using namespace output;

namespace {

// The committed fixture files are found in the source tree through the ORBELLINE_SOURCE_DIR macro.
const QString TemplatesDir = QStringLiteral(ORBELLINE_SOURCE_DIR "/tests/data/templates");
// The folder where installed templates are looked for; installedTemplates skips itself when this
// folder is absent.
const QString InstalledDir = QStringLiteral("/usr/share/libglabels-3.0/templates");
// Millimetres per point: an inch is 25.4 mm and 72 points, so 1 pt is about 0.3528 mm and 9 pt is
// 3.175 mm.
constexpr double Pt = 25.4 / 72;

// Reads a whole file. A missing fixture ends the whole run through qFatal, so no row runs on a
// file it cannot see.
QByteArray Read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

// Replaces any earlier content of the file. A failed open or a short write ends the run.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A committed fixture, read once.
const LabelTemplateSet& Fixture(const QString& name) {
    // A cache keyed by the file name and filled on the first request. The full path is passed as
    // the name, so fault lines begin with it, which impossibleValues relies on.
    static QHash<QString, LabelTemplateSet> read;
    if (!read.contains(name)) {
        const QString path = TemplatesDir + QLatin1Char('/') + name;
        read.insert(name, ParseLabelTemplates(Read(path), path));
    }
    return read[name];
}

// Returns the first layout with this brand and part, or nullptr; the tests QVERIFY the result
// before using it.
const SheetLayout* Find(const QList<SheetLayout>& layouts, const QString& brand,
                        const QString& part) {
    for (const SheetLayout& l : layouts)
        if (l.brand == brand && l.part == part) return &l;
    return nullptr;
}

// Returns sorted part numbers, so comparisons ignore load order while still showing duplicates.
QStringList Parts(const QList<SheetLayout>& layouts) {
    QStringList parts;
    for (const SheetLayout& l : layouts) parts.append(l.part);
    parts.sort();
    return parts;
}

// The lines that name a template as skipped.
QStringList LinesAbout(const QStringList& faults, const QString& designation) {
    QStringList lines;
    // Matches ": designation skipped: " inside a line of the form "path:line: designation skipped:
    // cause". Because " skipped" must follow the designation directly, "Test LOOP-A" never matches
    // a line about "Test LOOP-AB".
    for (const QString& f : faults)
        if (f.contains(QLatin1String(": ") + designation + QLatin1String(" skipped: ")))
            lines.append(f);
    return lines;
}

// Returns an empty string when the lists have the same length and every centre matches within the
// tolerance in both x and y. Otherwise it returns a message about the count, or about the first
// centre that is off (numbered from 1), for use in QVERIFY2.
QString Differs(const QList<QPointF>& got, const QList<QPointF>& want, double tolerance = 1e-6) {
    if (got.size() != want.size())
        return QStringLiteral("%1 centres, expected %2").arg(got.size()).arg(want.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        const QPointF d = got[i] - want[i];
        if (std::abs(d.x()) > tolerance || std::abs(d.y()) > tolerance)
            return QStringLiteral("centre %1 is (%2, %3), expected (%4, %5)")
                .arg(i + 1)
                .arg(got[i].x())
                .arg(got[i].y())
                .arg(want[i].x())
                .arg(want[i].y());
    }
    return {};
}

// One A4 disc template with part OK-1: a radius of 58.5 mm gives a 117 mm disc, two to the sheet.
// It is used whole, or spliced into documents, as the template that must load.
const QByteArray Good =
    "<Template brand=\"Test\" part=\"OK-1\" size=\"A4\" _description=\"Good\">"
    "<Label-cd id=\"0\" radius=\"58.5mm\" hole=\"20mm\">"
    "<Layout nx=\"1\" ny=\"2\" x0=\"46mm\" y0=\"20mm\" dy=\"140mm\"/></Label-cd></Template>\n";

// Sets or clears environment variables for the life of the object.
class Environment {
public:
    // Saves a variable's original value, or its absence, only on the first Set of that name. The
    // destructor then restores the state from before the object, however often the name was set. A
    // null value unsets the variable.
    void Set(const char* name, const QString& value) {
        if (!saved_.contains(name))
            saved_.insert(name, qEnvironmentVariableIsSet(name)
                                    ? std::optional<QByteArray>(qgetenv(name))
                                    : std::nullopt);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    // Puts every touched variable back: the saved value where there was one, otherwise unset.
    ~Environment() {
        for (auto it = saved_.cbegin(); it != saved_.cend(); ++it)
            if (*it)
                qputenv(it.key().constData(), **it);
            else
                qunsetenv(it.key().constData());
    }

private:
    // nullopt records a variable that was not set before.
    QHash<QByteArray, std::optional<QByteArray>> saved_;
};

// Builds a layout directly, without parsing, for the search test. Only the brand, part,
// description, paper, diameter, alias and number of centres matter, so the centres are simply
// stacked in a column.
SheetLayout Stock(const char* brand, const char* part, const char* description, const char* paper,
                  double diameter, int discs, const char* equivalentOf = "") {
    SheetLayout l;
    l.brand = QString::fromUtf8(brand);
    l.part = QString::fromUtf8(part);
    l.description = QString::fromUtf8(description);
    l.paperName = QString::fromUtf8(paper);
    l.diameterMm = diameter;
    l.equivalentOf = QString::fromUtf8(equivalentOf);
    for (int i = 0; i < discs; ++i) l.centresMm.append(QPointF(60, 60 + i * 10));
    return l;
}

}  // namespace

class TestLabelTemplates : public QObject {
    Q_OBJECT

private slots:
    // Each row names a part of units-templates.xml. Every part must give the same geometry, and
    // only the pt part's waste is non-zero: 9 pt = 3.175 mm.
    void units_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<double>("waste");  // mm; a template that names none allows none
        for (const char* part : {"none", "pt", "in", "mm", "cm", "pc", "spaced"})
            QTest::newRow(part) << QString::fromLatin1(part)
                                << (QLatin1String(part) == QLatin1String("pt") ? 9 * Pt : 0.0);
    }
    void units() {
        QFETCH(QString, part);
        QFETCH(double, waste);
        const LabelTemplateSet& set = Fixture(QStringLiteral("units-templates.xml"));
        QVERIFY2(set.faults.isEmpty(), qPrintable(set.faults.join(QLatin1Char('\n'))));
        const SheetLayout* l = Find(set.layouts, QStringLiteral("Units"), part);
        QVERIFY(l);
        QCOMPARE(l->kind, LabelKind::Disc);
        QCOMPARE(l->paperName, QStringLiteral("A4"));
        QCOMPARE(l->paperMm, QSizeF(210, 297));
        // The expected values are exact inch measures: 114.3 mm = 4.5 in, a hole of 38.1 mm = 1.5
        // in, and centres of 82.55 and 69.85 mm = 3.25 and 2.75 in. So every unit's conversion
        // must agree within 1e-9.
        QVERIFY2(qAbs(l->diameterMm - 114.3) < 1e-9, qPrintable(QString::number(l->diameterMm)));
        QVERIFY2(qAbs(l->holeMm - 38.1) < 1e-9, qPrintable(QString::number(l->holeMm)));
        const QString centres = Differs(l->centresMm, {{82.55, 69.85}, {82.55, 146.05}}, 1e-9);
        QVERIFY2(centres.isEmpty(), qPrintable(centres));
        // No clip: the whole disc is the label.
        QVERIFY(l->clipMm.isEmpty());
        // wasteMm is optional, yet it is set for every part here, as 0 where none is given.
        QVERIFY(l->wasteMm);
        QVERIFY2(qAbs(*l->wasteMm - waste) < 1e-9, qPrintable(QString::number(*l->wasteMm)));
    }

    void namespaces_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("fault");
        // The gLabels namespace is bound to a prefix instead of being the default. It must load
        // like the unprefixed form, while a foreign namespace with the same local names must not.
        const QByteArray prefixed =
            "<g:Glabels-templates xmlns:g=\"http://glabels.org/xmlns/3.0/\">"
            "<g:Template brand=\"Test\" part=\"OK-1\" size=\"A4\"><g:Label-cd id=\"0\" "
            "radius=\"58.5mm\" hole=\"20mm\"><g:Layout nx=\"1\" ny=\"1\" x0=\"46mm\" "
            "y0=\"20mm\"/></g:Label-cd></g:Template></g:Glabels-templates>";
        QTest::newRow("no namespace")
            << "<?xml version=\"1.0\"?>\n<Glabels-templates>\n" + Good + "</Glabels-templates>\n"
            << QStringList{"OK-1"} << QString();
        QTest::newRow("gLabels namespace")
            << "<Glabels-templates xmlns=\"http://glabels.org/xmlns/3.0/\">" + Good +
                   "</Glabels-templates>"
            << QStringList{"OK-1"} << QString();
        QTest::newRow("gLabels namespace with a prefix")
            << prefixed << QStringList{"OK-1"} << QString();
        // A root in a foreign namespace is rejected as a whole with one fault, even though the
        // Template inside it is valid.
        QTest::newRow("another namespace")
            << "<Glabels-templates xmlns=\"http://example.org/labels\">" + Good +
                   "</Glabels-templates>"
            << QStringList() << QStringLiteral("it is no gLabels template file");
        // Templates of a foreign namespace inside a gLabels root are passed over silently: FOREIGN
        // is neither loaded nor reported, and only the second Good loads.
        QTest::newRow("templates of another namespace inside")
            << "<Glabels-templates xmlns=\"http://glabels.org/xmlns/3.0/\" "
               "xmlns:o=\"http://example.org/labels\">" +
                   QByteArray(Good)
                       .replace("<Template", "<o:Template")
                       .replace("</Template", "</o:Template")
                       .replace("OK-1", "FOREIGN") +
                   Good + "</Glabels-templates>"
            << QStringList{"OK-1"} << QString();
    }
    void namespaces() {
        QFETCH(QByteArray, document);
        QFETCH(QStringList, parts);
        QFETCH(QString, fault);
        const LabelTemplateSet set = ParseLabelTemplates(document, QStringLiteral("ns.template"));
        QCOMPARE(Parts(set.layouts), parts);
        if (fault.isEmpty()) {
            QVERIFY2(set.faults.isEmpty(), qPrintable(set.faults.join(QLatin1Char('\n'))));
        } else {
            // A fault about the whole file begins with the file name and ": ", with no line
            // number.
            QCOMPARE(set.faults.size(), 1);
            QVERIFY2(set.faults[0].startsWith(QLatin1String("ns.template: ")) &&
                         set.faults[0].contains(fault),
                     qPrintable(set.faults[0]));
        }
    }

    // Positions are numbered as a person reads the sheet, whatever order the layouts take.
    void readingOrder_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QList<QPointF>>("centres");
        // The templates are listed bottom first, yet the expected order starts at the top row and
        // runs left to right within a row.
        QTest::newRow("staggered three, listed bottom first")
            << QStringLiteral("STAGGER-3")
            << QList<QPointF>{{68.5, 73.5}, {153.5, 143.5}, {68.5, 213.5}};
        // The left disc sits 0.3 mm lower than the right one, yet it comes first. The 0.3 mm
        // counts as the same row, so the order falls to x.
        QTest::newRow("one row 0.3 mm out of level")
            << QStringLiteral("ROW") << QList<QPointF>{{50, 60.3}, {150, 60}};
        QTest::newRow("grid of two by two")
            << QStringLiteral("LEGAL")
            << QList<QPointF>{{63.5, 63.5}, {152.4, 63.5}, {63.5, 165.1}, {152.4, 165.1}};
    }
    void readingOrder() {
        QFETCH(QString, part);
        QFETCH(QList<QPointF>, centres);
        const LabelTemplateSet& set = Fixture(QStringLiteral("namespaced-templates.xml"));
        QVERIFY2(set.faults.isEmpty(), qPrintable(set.faults.join(QLatin1Char('\n'))));
        const SheetLayout* l = Find(set.layouts, QStringLiteral("Test"), part);
        QVERIFY(l);
        const QString differs = Differs(l->centresMm, centres);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // A business-card disc: the box of width by height is centred on the disc, and x0/y0 is
    // that box's corner.
    void clippedDiscs_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QSizeF>("clip");
        QTest::addColumn<QPointF>("first");
        QTest::addColumn<QPointF>("last");
        QTest::addColumn<int>("positions");
        // With no height given, the box takes the disc's diameter, so 216 pt is the diameter here.
        // The nine positions run from (122, 162) pt to (491, 630) pt.
        QTest::newRow("width given, height the disc's")
            << QStringLiteral("CARD") << QSizeF(171 * Pt, 216 * Pt) << QPointF(122 * Pt, 162 * Pt)
            << QPointF(491 * Pt, 630 * Pt) << 9;
        // Two positions on one row, with centres 70 mm apart in x.
        QTest::newRow("width and height given") << QStringLiteral("CARD-WH") << QSizeF(56, 40)
                                                << QPointF(48, 50) << QPointF(118, 50) << 2;
        // TRAY has no clip: the row gives an empty QSizeF, and clipMm must be empty too.
        QTest::newRow("whole disc") << QStringLiteral("TRAY") << QSizeF() << QPointF(64.6, 117.5)
                                    << QPointF(64.6, 117.5) << 1;
    }
    void clippedDiscs() {
        QFETCH(QString, part);
        QFETCH(QSizeF, clip);
        QFETCH(QPointF, first);
        QFETCH(QPointF, last);
        QFETCH(int, positions);
        const LabelTemplateSet& set = Fixture(QStringLiteral("namespaced-templates.xml"));
        const SheetLayout* l = Find(set.layouts, QStringLiteral("Test"), part);
        QVERIFY(l);
        // Positions() is the number of places on the sheet.
        QCOMPARE(l->Positions(), positions);
        QCOMPARE(l->clipMm.isEmpty(), clip.isEmpty());
        if (!clip.isEmpty()) {
            QVERIFY(qAbs(l->clipMm.width() - clip.width()) < 1e-9);
            QVERIFY(qAbs(l->clipMm.height() - clip.height()) < 1e-9);
        }
        // Only the first and last centres are checked; Differs runs a second time to build the
        // failure message.
        QVERIFY2(Differs({l->centresMm.first(), l->centresMm.last()}, {first, last}).isEmpty(),
                 qPrintable(Differs({l->centresMm.first(), l->centresMm.last()}, {first, last})));
    }

    void names_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("name");
        const QString ns = QStringLiteral("namespaced-templates.xml");
        // A name reads "brand part — description (paper, count discs of diameter mm)", with the
        // diameter to one decimal: a radius of 58.5 mm shows as 117.0 mm.
        QTest::newRow("letter")
            << ns << QStringLiteral("STAGGER-3")
            << QStringLiteral(
                   "Test STAGGER-3 \u2014 Staggered CD labels (US Letter, 3 discs of 117.0 mm)");
        // A paper without a known name is shown by its size in millimetres.
        QTest::newRow("paper of its own")
            << ns << QStringLiteral("TRAY")
            << QStringLiteral("Test TRAY \u2014 CD tray (135 \u00d7 295 mm, 1 disc of 118.0 mm)");
        // Without a description, the dash and the description are both left out.
        QTest::newRow("no description")
            << ns << QStringLiteral("BARE") << QStringLiteral("Test BARE (A4, 1 disc of 80.0 mm)");
        QTest::newRow("alias")
            << QStringLiteral("aliases-templates.xml") << QStringLiteral("ALIAS")
            << QStringLiteral(
                   "Test ALIAS \u2014 CD/DVD labels (A4, 2 discs of 117.4 mm), same "
                   "as Test ROOT");
        // An alias of an alias names the stock at the end of the chain, ROOT, and not the alias in
        // between.
        QTest::newRow("alias of an alias")
            << QStringLiteral("aliases-templates.xml") << QStringLiteral("CHAINED")
            << QStringLiteral(
                   "Test CHAINED \u2014 CD/DVD labels (A4, 2 discs of 117.4 mm), same "
                   "as Test ROOT");
    }
    void names() {
        QFETCH(QString, file);
        QFETCH(QString, part);
        QFETCH(QString, name);
        const SheetLayout* l = Find(Fixture(file).layouts, QStringLiteral("Test"), part);
        QVERIFY(l);
        QCOMPARE(l->name, name);
    }

    // Rectangle templates of a case piece's size, either way round and within 2 mm, are case
    // stock: their label, corners, waste and fold lines read in any unit, for the pieces they
    // fit and no other format. Other rectangles, their aliases and other shapes are passed
    // over without a word, even with a value that is no length.
    void caseStock_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QSizeF>("label");
        QTest::addColumn<double>("corner");
        QTest::addColumn<double>("waste");
        QTest::addColumn<QList<QLineF>>("folds");
        QTest::addColumn<QList<QPointF>>("centres");
        QTest::addColumn<int>("format");  // the one piece it is offered for
        QTest::addColumn<QString>("name");
        // The tray card's two fold lines run the label's full height, 6.5 mm in from each side:
        // 151 − 144.5 = 6.5.
        const QList<QLineF> tray = {{6.5, 0, 6.5, 117.5}, {144.5, 0, 144.5, 117.5}};
        // 151 × 117.5 mm is 0.5 mm short of the 151 × 118 tray card size that installedTemplates
        // lists, well inside the 2 mm allowed.
        QTest::newRow("millimetres, a tray card")
            << "TRAY-MM" << QSizeF(151, 117.5) << 0.0 << 0.5 << tray
            << QList<QPointF>{{105.5, 218.75}} << int(surface::LabelFormat::TrayCard)
            << QStringLiteral(
                   "Case TRAY-MM \u2014 Tray card in millimetres (A4, 1 label of "
                   "151.0 \u00d7 117.5 mm)");
        // The alias is case stock too, and its name ends with the stock it stands for.
        QTest::newRow("an alias")
            << "SAME-TRAY" << QSizeF(151, 117.5) << 0.0 << 0.5 << tray
            << QList<QPointF>{{105.5, 218.75}} << int(surface::LabelFormat::TrayCard)
            << QStringLiteral(
                   "Case SAME-TRAY \u2014 Tray card in millimetres (A4, 1 label of "
                   "151.0 \u00d7 117.5 mm), same as Case TRAY-MM");
        // 4.75 × 9.5 in is 120.65 × 241.3 mm, the 242 × 120 booklet turned upright, off by 0.65
        // and 0.7 mm. The corner is 0.125 in = 3.175 mm and the waste 0.05 in = 1.27 mm.
        QTest::newRow("inches, a booklet standing")
            << "BOOKLET-IN" << QSizeF(120.65, 241.3) << 3.175 << 1.27
            << QList<QLineF>{{0, 120.65, 120.65, 120.65}} << QList<QPointF>{{107.95, 139.7}}
            << int(surface::LabelFormat::Booklet)
            << QStringLiteral(
                   "Case BOOKLET-IN \u2014 Booklet in inches, standing (US Letter, 1 "
                   "label of 120.7 \u00d7 241.3 mm)");
        // 275 × 184 mm is 2 mm over the DVD cover's 273 and 1 mm over its 183, at the edge of the
        // allowance. The fold line at 368.5 pt lies about 130 mm in.
        QTest::newRow("centimetres and points, 2 mm over")
            << "DVD-CM" << QSizeF(275, 184) << 0.0 << 0.0
            << QList<QLineF>{{368.5 * Pt, 0, 368.5 * Pt, 184}} << QList<QPointF>{{147.5, 102}}
            << int(surface::LabelFormat::DvdCover)
            << QStringLiteral(
                   "Case DVD-CM \u2014 DVD cover in centimetres and points (A3, 1 "
                   "label of 275.0 \u00d7 184.0 mm)");
        // 264 mm is 2 mm short of the slim cover's 266 mm: two labels on a 300 × 400 mm paper,
        // with a 4 mm waste and no fold lines.
        QTest::newRow("two on a paper of its own, 2 mm short")
            << "SLIM-TWO" << QSizeF(264, 184) << 0.0 << 4.0 << QList<QLineF>{}
            << QList<QPointF>{{150, 102}, {150, 289}} << int(surface::LabelFormat::SlimDvdCover)
            << QStringLiteral(
                   "Case SLIM-TWO \u2014 Two slim DVD covers (300 \u00d7 400 mm, 2 "
                   "labels of 264.0 \u00d7 184.0 mm)");
    }
    void caseStock() {
        QFETCH(QString, part);
        QFETCH(QSizeF, label);
        QFETCH(double, corner);
        QFETCH(double, waste);
        QFETCH(QList<QLineF>, folds);
        QFETCH(QList<QPointF>, centres);
        QFETCH(int, format);
        QFETCH(QString, name);
        const LabelTemplateSet& set = Fixture(QStringLiteral("case-stock-templates.xml"));
        QVERIFY2(set.faults.isEmpty(), qPrintable(set.faults.join(QLatin1Char('\n'))));
        // Only these five load. The file's other rectangles and shapes leave no layout and, by the
        // check above, no fault line.
        QCOMPARE(Parts(set.layouts),
                 (QStringList{"BOOKLET-IN", "DVD-CM", "SAME-TRAY", "SLIM-TWO", "TRAY-MM"}));
        const SheetLayout* l = Find(set.layouts, QStringLiteral("Case"), part);
        QVERIFY(l);
        QCOMPARE(l->name, name);
        QCOMPARE(l->kind, LabelKind::Piece);
        // Case stock is of kind Piece and has no crop marks.
        QVERIFY(l->IsCaseStock() && !l->cropMarks);
        const auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
        QVERIFY2(
            near(l->labelMm.width(), label.width()) && near(l->labelMm.height(), label.height()),
            qPrintable(QStringLiteral("%1 x %2").arg(l->labelMm.width()).arg(l->labelMm.height())));
        QVERIFY(near(l->cornerMm, corner));
        QVERIFY(l->wasteMm && near(*l->wasteMm, waste));
        QCOMPARE(l->foldLinesMm.size(), folds.size());
        for (qsizetype i = 0; i < folds.size(); ++i)
            QVERIFY2(near(l->foldLinesMm[i].x1(), folds[i].x1()) &&
                         near(l->foldLinesMm[i].y1(), folds[i].y1()) &&
                         near(l->foldLinesMm[i].x2(), folds[i].x2()) &&
                         near(l->foldLinesMm[i].y2(), folds[i].y2()),
                     qPrintable(QString::number(i)));
        const QString off = Differs(l->centresMm, centres, 1e-9);
        QVERIFY2(off.isEmpty(), qPrintable(off));
        // Each case stock is offered for exactly one format: LayoutFitsFormat holds only for the
        // row's format and fails for every other.
        for (const surface::LabelFormat f : surface::AllLabelFormats)
            QCOMPARE(LayoutFitsFormat(*l, f), int(f) == format);
    }

    void aliases_data() {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("fault");
        const QString t = QStringLiteral("Test");
        const QString cd = QStringLiteral("CD/DVD labels");
        QTest::newRow("the stock itself") << t << QStringLiteral("ROOT") << true << cd << QString();
        QTest::newRow("alias") << t << QStringLiteral("ALIAS") << true << cd << QString();
        QTest::newRow("alias of an alias")
            << t << QStringLiteral("CHAINED") << true << cd << QString();
        // The alias comes before its stock in the file yet resolves, so aliases are resolved only
        // after the whole file has been read.
        QTest::newRow("alias before its stock")
            << t << QStringLiteral("EARLY") << true << cd << QString();
        // An alias may keep a description of its own; its geometry still comes from ROOT.
        QTest::newRow("alias with its own description")
            << t << QStringLiteral("OWN-WORDS") << true << QStringLiteral("Glossy disc labels")
            << QString();
        // An alias of a rectangle that is not case stock is passed over like the rectangle itself:
        // no layout and no fault.
        QTest::newRow("alias of a rectangle")
            << t << QStringLiteral("RECT-ALIAS") << false << QString() << QString();
        QTest::newRow("alias of a missing part")
            << t << QStringLiteral("MISSING") << false << QString()
            << QStringLiteral("same stock as Test NOWHERE, which no template file defines");
        // The alias is looked up under its own brand, Elsewhere, so Test ROOT does not satisfy it.
        QTest::newRow("alias of another brand's part")
            << QStringLiteral("Elsewhere") << QStringLiteral("OTHER-BRAND") << false << QString()
            << QStringLiteral("same stock as Elsewhere ROOT, which no template file defines");
        // The first template of a loop gets the whole cycle in its fault. Each member of the loop
        // gets one line of its own.
        QTest::newRow("loop, first") << t << QStringLiteral("LOOP-A") << false << QString()
                                     << QStringLiteral(
                                            "aliases run in a loop (LOOP-A \u2192 "
                                            "LOOP-B \u2192 LOOP-A)");
        QTest::newRow("loop, second") << t << QStringLiteral("LOOP-B") << false << QString()
                                      << QStringLiteral("aliases run in a loop");
        // A template outside the loop that leads into it is skipped with the same cause.
        QTest::newRow("alias leading into a loop")
            << t << QStringLiteral("INTO-LOOP") << false << QString()
            << QStringLiteral("aliases run in a loop");
        QTest::newRow("alias of itself") << t << QStringLiteral("SELF") << false << QString()
                                         << QStringLiteral("loop (SELF \u2192 SELF)");
        // An alias whose stock is itself skipped is skipped too, and its fault names that stock.
        QTest::newRow("alias of a skipped template")
            << t << QStringLiteral("OF-BROKEN") << false << QString()
            << QStringLiteral("same stock as Test BROKEN, which is skipped");
    }
    void aliases() {
        QFETCH(QString, brand);
        QFETCH(QString, part);
        QFETCH(bool, loaded);
        QFETCH(QString, description);
        QFETCH(QString, fault);
        const LabelTemplateSet& set = Fixture(QStringLiteral("aliases-templates.xml"));
        const SheetLayout* l = Find(set.layouts, brand, part);
        QCOMPARE(l != nullptr, loaded);
        const QStringList lines = LinesAbout(set.faults, brand + QLatin1Char(' ') + part);
        if (fault.isEmpty()) {
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].contains(fault), qPrintable(lines[0]));
        }
        // The remaining checks apply only to layouts that loaded.
        if (!l) return;
        const SheetLayout* root = Find(set.layouts, QStringLiteral("Test"), QStringLiteral("ROOT"));
        QVERIFY(root);
        QCOMPARE(l->description, description);
        // equivalentOf names the resolved stock: "ROOT" for every loaded alias, the chained one
        // included, and empty for ROOT itself.
        QCOMPARE(l->equivalentOf,
                 part == QLatin1String("ROOT") ? QString() : QStringLiteral("ROOT"));
        // Every loaded alias shares ROOT's centres, disc, hole and paper exactly.
        QCOMPARE(l->centresMm, root->centresMm);
        QCOMPARE(l->diameterMm, root->diameterMm);
        QCOMPARE(l->holeMm, root->holeMm);
        QCOMPARE(l->paperMm, root->paperMm);
    }

    // Each template of brand "Bad" in the file has one impossible value.
    void impossibleValues_data() {
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("marker");  // the text that finds its start tag's line
        QTest::addColumn<QString>("cause");
        auto bad = [](const char* part, const char* cause) {
            // A row's designation is "Bad PART", and its marker is the description attribute,
            // which the fixture sets to the part name so the template's start line can be found.
            QTest::newRow(part) << QStringLiteral("Bad ") + QLatin1String(part)
                                << QStringLiteral("_description=\"%1\"").arg(QLatin1String(part))
                                << QString::fromUtf8(cause);
        };
        bad("ZERO-RADIUS", "the disc's radius (0 mm) must be greater than 0");
        bad("NEGATIVE-RADIUS", "the disc's radius (-5 mm) must be greater than 0");
        bad("NO-RADIUS", "its disc has no radius");
        bad("HOLE-TOO-BIG", "the hole (radius 58.5 mm) is not smaller than the disc");
        bad("NEGATIVE-HOLE", "the hole's radius (-1 mm) must not be negative");
        bad("NEGATIVE-WASTE", "the waste (-1 mm) must not be negative");
        bad("WASTE-WORD", "the waste \"some\" is not a length");
        bad("OFF-RIGHT", "label 1 (centre 153.5 mm, 78.5 mm) does not lie on the paper");
        bad("OFF-TOP", "label 1 (centre 104.5 mm, 57.5 mm) does not lie on the paper");
        bad("OFF-BELOW", "label 2 (centre 104.5 mm, 263.5 mm) does not lie on the paper");
        bad("NX-ZERO", "nx \"0\" must be a whole number from 1 to 100");
        bad("NY-NEGATIVE", "ny \"-1\" must be a whole number from 1 to 100");
        bad("NX-HUGE", "nx \"100000\" must be a whole number from 1 to 100");
        bad("NX-FRACTION", "nx \"2.5\" must be a whole number");
        bad("NX-MISSING", "nx \"\" must be a whole number");
        bad("TOO-MANY", "it has more than 500 labels");
        bad("RADIUS-WORD", "the radius \"wide\" is not a length");
        bad("RADIUS-UNIT", "the radius \"58furlong\" is not a length");
        // 1e400 overflows a double already when parsed; the largest double is about 1.8e308.
        bad("RADIUS-HUGE", "the radius \"1e400mm\" is not a length");
        // 1e307 parses, but 1e307 in × 25.4 = 2.54e308 mm overflows on conversion, so this length
        // is rejected as well.
        bad("RADIUS-OVERFLOW", "the radius \"1e307in\" is not a length");
        bad("RADIUS-NAN", "the radius \"nan\" is not a length");
        bad("RADIUS-INF", "the radius \"inf\" is not a length");
        // A long value is quoted cut short and ended with an ellipsis.
        bad("RADIUS-LONG", "the radius \"1111111111111111111111111111111111111111\u2026\" is not");
        bad("PITCH-WORD", "dy \"twice\" is not a length");
        bad("UNKNOWN-PAPER", "its paper size \"A4-ish\" is not known");
        bad("NO-PAPER", "it names no paper size");
        bad("ROLL", "it is printed on a roll, not on sheets");
        bad("OTHER-NO-SIZE", "needs a width and a height");
        bad("PAPER-TOO-BIG", "must measure 10 to 2000 mm a side");
        bad("NO-LAYOUT", "its disc has no Layout");
        bad("ON-TOP", "labels 1 and 2 lie on top of each other");
        bad("ON-TOP-LAYOUTS", "labels 1 and 2 lie on top of each other");
        bad("CLIP-NARROW", "the label's box (40 mm by 117 mm) leaves nothing around its hole");
        bad("NEGATIVE-CLIP", "must not be negative");
        // Case stock: a tray card's size, one value wrong.
        bad("TRAY-LINE-WORD", "fold line 2's x1 \"fold\" is not a length");
        bad("TRAY-WIDTH-WORD", "the label's width \"wide\" is not a length");
        bad("TRAY-NO-HEIGHT", "its label needs a width and a height");
        // The waste can be given across and down separately, and each part is checked on its own.
        bad("TRAY-NEGATIVE-WASTE", "the waste (1 mm across, -1 mm down) must not be negative");
        bad("TRAY-ROUND-BIG", "the corners' radius (60 mm) must be from 0 to half");
        bad("TRAY-OFF-PAPER", "label 1 (centre 145.5 mm, 218.75 mm) does not lie on the paper");
        bad("TRAY-NO-LAYOUT", "its label has no Layout");
        // With no brand, the designation names the part instead; with no part, it names the brand
        // followed by "(no part)".
        QTest::newRow("no brand") << QStringLiteral("the template without brand, part NO-BRAND")
                                  << QStringLiteral("_description=\"NO-BRAND\"")
                                  << QStringLiteral("it has no brand");
        QTest::newRow("no part") << QStringLiteral("Bad (no part)")
                                 << QStringLiteral("_description=\"no part\"")
                                 << QStringLiteral("it has no part number");
        // GOOD-1 appears twice: the first loads and the second is the fault. lastIndexOf below
        // finds the second definition's line, the one the fault names.
        QTest::newRow("defined twice")
            << QStringLiteral("Good GOOD-1") << QStringLiteral("_description=\"GOOD-1\"")
            << QStringLiteral("defined earlier in the file");
    }
    void impossibleValues() {
        QFETCH(QString, designation);
        QFETCH(QString, marker);
        QFETCH(QString, cause);
        const QString path = TemplatesDir + QStringLiteral("/faults-templates.xml");
        const LabelTemplateSet& set = Fixture(QStringLiteral("faults-templates.xml"));
        // The good stock around the bad loads, and nothing of the bad.
        QCOMPARE(Parts(set.layouts), (QStringList{"GOOD-1", "GOOD-2"}));
        const QStringList lines = LinesAbout(set.faults, designation);
        QCOMPARE(lines.size(), 1);
        const QString text = QString::fromUtf8(Read(path));
        // The marker's line, counted from 1: the number of newlines before its last occurrence,
        // plus one.
        const int line = text.left(text.lastIndexOf(marker)).count(QLatin1Char('\n')) + 1;
        // Each line begins "path:line: " with the full path that Fixture passed as the name.
        QVERIFY2(lines[0].startsWith(QStringLiteral("%1:%2: ").arg(path).arg(line)),
                 qPrintable(lines[0]));
        QVERIFY2(lines[0].contains(cause), qPrintable(lines[0]));
    }

    // Templates complete before the fault load; one line says where the file broke.
    void notWellFormed_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("fault");
        const QByteArray head = "<?xml version=\"1.0\"?>\n<Glabels-templates>\n";
        const QString xml = QStringLiteral("not well-formed XML");
        // CUT's Label-cd is never closed. The break costs CUT, and nothing after it loads: Parts
        // lists one OK-1 although Good appears twice.
        QTest::newRow("tags that do not match")
            << head + Good +
                   "<Template brand=\"Test\" part=\"CUT\" size=\"A4\"><Label-cd radius=\"1in\">"
                   "<Layout nx=\"1\" ny=\"1\"/></Template>\n" +
                   Good + "</Glabels-templates>\n"
            << QStringList{"OK-1"} << QStringLiteral("so Test CUT is skipped");
        // The document ends inside an attribute value.
        QTest::newRow("cut off") << head + Good + "<Template brand=\"Test\" part=\"CUT\" size=\"A"
                                 << QStringList{"OK-1"} << xml;
        // Without the root's end tag, the XML reader's own "Premature end of document" is the
        // fault. The complete template before it still loads.
        QTest::newRow("no end of the root")
            << head + Good << QStringList{"OK-1"} << QStringLiteral("Premature end of document");
        QTest::newRow("content after the root")
            << head + Good + "</Glabels-templates>\n<Template/>\n"
            << QStringList{"OK-1"} << xml;
        QTest::newRow("undeclared entity")
            << head + Good + "<Template brand=\"&acme;\" part=\"X\"/></Glabels-templates>"
            << QStringList{"OK-1"} << xml;
        // Each entity from b to k holds ten references to the one before it, so k would expand to
        // 10^10 copies of a's text. Reading must stop with a fault, while OK-1, complete before
        // the entity is used, still loads.
        QByteArray laughs =
            "<?xml version=\"1.0\"?>\n<!DOCTYPE Glabels-templates [\n"
            "<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n";
        for (char e = 'b'; e <= 'k'; ++e) {
            const QByteArray reference = QByteArray("&") + char(e - 1) + ';';
            laughs += "<!ENTITY " + QByteArray(1, e) + " \"" + reference.repeated(10) + "\">\n";
        }
        laughs += "]>\n<Glabels-templates>" + Good +
                  "<Template brand=\"&k;\" part=\"X\"/></Glabels-templates>";
        QTest::newRow("entities that expand without end") << laughs << QStringList{"OK-1"} << xml;
        // Bytes that are not XML give no layouts and one fault.
        QTest::newRow("not XML") << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj")
                                 << QStringList() << xml;
        QTest::newRow("empty") << QByteArray() << QStringList() << xml;
        // A well-formed gLabels file of another kind is named by its root element in the fault.
        QTest::newRow("another kind of gLabels file")
            << QByteArray("<?xml version=\"1.0\"?><Glabels-paper-sizes/>") << QStringList()
            << QStringLiteral(
                   "not read: it is no gLabels template file (it begins with "
                   "<Glabels-paper-sizes>)");
    }
    void notWellFormed() {
        QFETCH(QByteArray, document);
        QFETCH(QStringList, parts);
        QFETCH(QString, fault);
        // A path with folders, to show that the fault line begins with the name exactly as given.
        const QString name = QStringLiteral("/home/ann/.glabels/mine.template");
        const LabelTemplateSet set = ParseLabelTemplates(document, name);
        QCOMPARE(Parts(set.layouts), parts);
        QCOMPARE(set.faults.size(), 1);
        QVERIFY2(set.faults[0].startsWith(name + QLatin1Char(':')), qPrintable(set.faults[0]));
        QVERIFY2(set.faults[0].contains(fault), qPrintable(set.faults[0]));
        // Each case produces exactly one fault line, with no line break inside it.
        QVERIFY(!set.faults[0].contains(QLatin1Char('\n')));
    }

    // Names and fault lines are one line of plain text whatever the file holds: line breaks
    // and the control characters that XML lets through (U+007F, U+0080 to U+009F) become
    // spaces, and a "%1" in a name stays as written.
    void oddTexts_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("text");  // the fault line's beginning, or the name
        QTest::newRow("line breaks and per cent signs in a fault line")
            << QStringLiteral("odd\nname %1.template")
            << QByteArray(
                   "<Glabels-templates><Template brand=\"Line&#10;break %2\" "
                   "part=\"P&#13;1\" size=\"A4\"><Label-cd radius=\"0\"><Layout nx=\"1\" "
                   "ny=\"1\"/></Label-cd></Template></Glabels-templates>")
            << QStringLiteral("odd name %1.template:1: Line break %2 P 1 skipped: ");
        // The literal is split after \x7f because a hex escape would otherwise swallow the
        // following 3 as another digit. The escaped bytes in the part and the description must
        // come out as spaces in the name.
        QTest::newRow("control characters in a name")
            << QStringLiteral("odd.template")
            << QByteArray(
                   "<Glabels-templates><Template brand=\"Acme %1\" part=\"09\x7f"
                   "3\" "
                   "size=\"A4\" description=\"CD\xc2\x85labels\"><Label-cd "
                   "radius=\"58.5mm\"><Layout nx=\"1\" ny=\"1\" x0=\"46mm\" y0=\"20mm\"/>"
                   "</Label-cd></Template></Glabels-templates>")
            << QStringLiteral("Acme %1 09 3 \u2014 CD labels (A4, 1 disc of 117.0 mm)");
    }
    void oddTexts() {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, document);
        QFETCH(QString, text);
        const LabelTemplateSet set = ParseLabelTemplates(document, fileName);
        // Each document yields exactly one result, either a fault or a layout, and the text of
        // that one is checked.
        QCOMPARE(set.faults.size() + set.layouts.size(), 1);
        const QString got = set.faults.isEmpty() ? set.layouts[0].name : set.faults[0];
        QVERIFY2(got.startsWith(text), qPrintable(got));
    }

    void builtInPapers_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSizeF>("mm");
        QTest::newRow("A4") << QStringLiteral("A4") << QStringLiteral("A4") << QSizeF(210, 297);
        // The id and the displayed name can differ: "US-Letter" is shown as "US Letter". 215.9 ×
        // 279.4 mm is 8.5 × 11 in.
        QTest::newRow("US-Letter")
            << QStringLiteral("US-Letter") << QStringLiteral("US Letter") << QSizeF(215.9, 279.4);
        QTest::newRow("US-Legal") << QStringLiteral("US-Legal") << QStringLiteral("US Legal")
                                  << QSizeF(215.9, 355.6);
        QTest::newRow("A3") << QStringLiteral("A3") << QStringLiteral("A3") << QSizeF(297, 420);
        QTest::newRow("A5") << QStringLiteral("A5") << QStringLiteral("A5") << QSizeF(148, 210);
        QTest::newRow("A10") << QStringLiteral("A10") << QStringLiteral("A10") << QSizeF(26, 37);
        QTest::newRow("B5") << QStringLiteral("B5") << QStringLiteral("B5") << QSizeF(176, 250);
    }
    void builtInPapers() {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QSizeF, mm);
        const PaperSizes& papers = BuiltInPaperSizes();
        QVERIFY(papers.contains(id));
        QCOMPARE(papers[id].name, name);
        QVERIFY(qAbs(papers[id].mm.width() - mm.width()) < 1e-9);
        QVERIFY(qAbs(papers[id].mm.height() - mm.height()) < 1e-9);
    }

    void folders_data() {
        QTest::addColumn<QString>("dataDirs");  // null: unset
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<QStringList>("folders");
        const QString lib = QStringLiteral("/libglabels-3.0/templates");
        const QString qt = QStringLiteral("/glabels-qt/templates");
        const QStringList user{QStringLiteral("/home/ann/.glabels"),
                               QStringLiteral("/home/ann/.config/libglabels/templates")};
        // By default the list is /usr/share, then /usr/local/share, each with its libglabels-3.0
        // and glabels-qt folders, then the two user folders under HOME.
        QTest::newRow("defaults") << QString() << QString()
                                  << QStringList{"/usr/share" + lib, "/usr/share" + qt,
                                                 "/usr/local/share" + lib,
                                                 "/usr/local/share" + qt} +
                                         user;
        // Folders are listed in reading order, with later folders winning, so XDG_DATA_DIRS comes
        // out reversed. The trailing slash of /opt/b/share/ is dropped.
        QTest::newRow("the first data folder last, so that it wins")
            << QStringLiteral("/opt/a/share:/opt/b/share/") << QString()
            << QStringList{"/opt/b/share" + lib, "/opt/b/share" + qt, "/opt/a/share" + lib,
                           "/opt/a/share" + qt} +
                   user;
        // Only absolute entries count: "share" and the empty entries leave nothing.
        QTest::newRow("relative and empty entries left out")
            << QStringLiteral("share::/opt/a/share:") << QString()
            << QStringList{"/opt/a/share" + lib, "/opt/a/share" + qt} + user;
        // /usr/share, listed first and third, keeps the place of its first listing, which is read
        // last: /opt/x comes first, then /usr/share.
        QTest::newRow("a folder named twice counts where it matters most")
            << QStringLiteral("/usr/share:/opt/x:/usr/share") << QString()
            << QStringList{"/opt/x" + lib, "/opt/x" + qt, "/usr/share" + lib, "/usr/share" + qt} +
                   user;
        // XDG_CONFIG_HOME replaces HOME/.config in the second user folder, while HOME/.glabels
        // stays.
        QTest::newRow("configuration folder")
            << QStringLiteral("/usr/share") << QStringLiteral("/srv/cfg")
            << QStringList{"/usr/share" + lib, "/usr/share" + qt, user[0],
                           "/srv/cfg/libglabels/templates"};
        // A relative XDG_CONFIG_HOME falls back to HOME/.config, as in the defaults.
        QTest::newRow("relative configuration folder left out")
            << QStringLiteral("/usr/share") << QStringLiteral("cfg")
            << QStringList{"/usr/share" + lib, "/usr/share" + qt} + user;
    }
    void folders() {
        QFETCH(QString, dataDirs);
        QFETCH(QString, configHome);
        QFETCH(QStringList, folders);
        // Environment puts HOME and both XDG variables back when the row ends. A null dataDirs or
        // configHome unsets its variable.
        Environment env;
        env.Set("HOME", QStringLiteral("/home/ann"));
        env.Set("XDG_DATA_DIRS", dataDirs);
        env.Set("XDG_CONFIG_HOME", configHome);
        QCOMPARE(LabelTemplateFolders(), folders);
    }

    // A system folder and a user folder: the user's template of the same brand and part
    // wins (a round label in place of a disc too), an alias may name another folder's stock, a
    // folder's paper list is used, and a part defined twice within one folder is a fault.
    void foldersMerge() {
        QTemporaryDir dir;
        const QString system = dir.filePath(QStringLiteral("system"));
        const QString user = dir.filePath(QStringLiteral("user"));
        QVERIFY(QDir().mkpath(system) && QDir().mkpath(user));
        Write(system + QStringLiteral("/paper-sizes.xml"),
              "<Glabels-paper-sizes>"
              "<Paper-size id=\"Half\" _name=\"Half sheet\" width=\"140mm\" height=\"210mm\"/>\n"
              "<Paper-size id=\"Tiny\" _name=\"Tiny\" width=\"1mm\" height=\"210mm\"/>\n"
              "</Glabels-paper-sizes>");
        auto disc = [](const char* part, const char* paper, const char* radius) {
            return QByteArray("<Template brand=\"Acme\" part=\"") + part + "\" size=\"" + paper +
                   "\" _description=\"Discs\"><Label-cd id=\"0\" radius=\"" + radius +
                   "\" hole=\"10mm\"><Layout nx=\"1\" ny=\"1\" x0=\"5mm\" y0=\"5mm\"/>"
                   "</Label-cd></Template>\n";
        };
        Write(system + QStringLiteral("/acme-templates.xml"),
              "<Glabels-templates>" + disc("SHARED", "A4", "58mm") + disc("HALF", "Half", "60mm") +
                  disc("RELABELLED", "A4", "58mm") + "</Glabels-templates>");
        // HALF is defined again in the same folder: that is a fault, and acme-templates.xml's HALF
        // stays.
        Write(system + QStringLiteral("/zz-templates.xml"),
              "<Glabels-templates>\n" + disc("HALF", "A4", "40mm") + "</Glabels-templates>");
        // The user folder redefines SHARED with a 60 mm radius, adds MY-HALF as an alias of the
        // system folder's HALF, and replaces RELABELLED with a round label.
        Write(user + QStringLiteral("/mine.template"),
              "<Glabels-templates>" + disc("SHARED", "A4", "60mm") +
                  "<Template brand=\"Acme\" part=\"MY-HALF\" equiv=\"HALF\"/>"
                  "<Template brand=\"Acme\" part=\"RELABELLED\" size=\"A4\">"
                  "<Label-round id=\"0\" radius=\"20mm\"><Layout nx=\"1\" ny=\"1\"/>"
                  "</Label-round></Template></Glabels-templates>");
        // Neither a template file nor a paper list by its name.
        Write(user + QStringLiteral("/notes.xml"), "<Glabels-templates>oops");

        const LabelTemplateSet set = ReadLabelTemplates({system, user});
        // RELABELLED is gone: the user's round label replaces the system disc, is not loaded
        // itself, and leaves no fault.
        QCOMPARE(Parts(set.layouts), (QStringList{"HALF", "MY-HALF", "SHARED"}));
        const SheetLayout* shared =
            Find(set.layouts, QStringLiteral("Acme"), QStringLiteral("SHARED"));
        // 120 mm comes from the user's 60 mm radius, not the system's 58 mm.
        QCOMPARE(shared->diameterMm, 120.0);
        const SheetLayout* half = Find(set.layouts, QStringLiteral("Acme"), QStringLiteral("HALF"));
        // The paper's name and size come from the system folder's paper list.
        QCOMPARE(half->paperName, QStringLiteral("Half sheet"));
        QCOMPARE(half->paperMm, QSizeF(140, 210));
        QCOMPARE(half->diameterMm, 120.0);
        const SheetLayout* mine =
            Find(set.layouts, QStringLiteral("Acme"), QStringLiteral("MY-HALF"));
        QCOMPARE(mine->equivalentOf, QStringLiteral("HALF"));
        QCOMPARE(mine->paperMm, QSizeF(140, 210));

        // Only Tiny and the repeated HALF are faults; notes.xml adds none.
        QCOMPARE(set.faults.size(), 2);
        QVERIFY2(set.faults[0].startsWith(system + QStringLiteral("/paper-sizes.xml:2: paper "
                                                                  "\"Tiny\" skipped: ")),
                 qPrintable(set.faults[0]));
        QVERIFY2(set.faults[1].startsWith(system +
                                          QStringLiteral("/zz-templates.xml:2: Acme HALF "
                                                         "skipped: this brand and part "
                                                         "is defined already in ") +
                                          system + QStringLiteral("/acme-templates.xml line 2")),
                 qPrintable(set.faults[1]));
    }

    // Whatever sits in a template folder under a template's name, reading ends at once
    // with one line about it and the good file beside it loads.
    void unsafeFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fault");
        QTest::newRow("larger than 4 MiB")
            << QStringLiteral("large") << QStringLiteral("the file is too large (more than 4 MiB)");
        QTest::newRow("named pipe")
            << QStringLiteral("fifo") << QStringLiteral("it is a named pipe, not a regular file");
        QTest::newRow("device") << QStringLiteral("device")
                                << QStringLiteral("it is a device, not a regular file");
        QTest::newRow("link loop")
            << QStringLiteral("loop") << QStringLiteral("too many levels of symbolic links");
        QTest::newRow("dangling link")
            << QStringLiteral("dangling") << QStringLiteral("File not found");
        QTest::newRow("folder with a template's name") << QStringLiteral("folder") << QString();
    }
    void unsafeFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, fault);
        QTemporaryDir dir;
        Write(dir.filePath(QStringLiteral("good.template")),
              "<Glabels-templates>" + Good + "</Glabels-templates>");
        const QString bad = dir.filePath(QStringLiteral("bad.template"));
        const QByteArray badName = QFile::encodeName(bad);
        // Each kind puts a different thing at bad.template, beside a good template file.
        if (kind == QLatin1String("large")) {
            QFile f(bad);
            // Resizing to 4 MiB plus one byte puts the file just over the limit without writing
            // its content.
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize((qint64(4) << 20) + 1));
        } else if (kind == QLatin1String("fifo")) {
            // Opening a FIFO for reading blocks until a writer appears.
            QCOMPARE(::mkfifo(badName.constData(), 0600), 0);
        } else if (kind == QLatin1String("device")) {
            // A link to /dev/zero, a device whose reads never come to an end.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), bad));
        } else if (kind == QLatin1String("loop")) {
            const QString other = dir.filePath(QStringLiteral("other"));
            // Two links that point at each other.
            QVERIFY(QFile::link(other, bad) && QFile::link(bad, other));
        } else if (kind == QLatin1String("dangling")) {
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), bad));
        } else {
            // A folder under a template's name is passed over with no fault.
            QVERIFY(QDir().mkdir(bad));
        }

        // LoadLabelTemplates also writes its faults to this stream, which is read back below.
        std::FILE* output = std::tmpfile();
        QVERIFY(output);
        const LabelTemplateSet set = LoadLabelTemplates({dir.path()}, output);
        QCOMPARE(Parts(set.layouts), QStringList{"OK-1"});
        QCOMPARE(set.faults.size(), fault.isEmpty() ? 0 : 1);
        if (!fault.isEmpty()) {
            QVERIFY2(set.faults[0].contains(bad) && set.faults[0].contains(fault),
                     qPrintable(set.faults[0]));
        }
        // The same lines went to the error output.
        std::rewind(output);
        QByteArray written(4096, '\0');
        // Reads back at most 4096 bytes, enough for the one line expected, and cuts the buffer to
        // what was read.
        written.resize(qsizetype(std::fread(written.data(), 1, size_t(written.size()), output)));
        std::fclose(output);
        // Each fault appears on its own line with a closing newline, and nothing appears when
        // there is no fault.
        QCOMPARE(QString::fromUtf8(written),
                 set.faults.isEmpty() ? QString() : set.faults.join(QLatin1Char('\n')) + '\n');
    }

    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("parts");
        // An empty query lists all five layouts.
        QTest::newRow("empty") << QString()
                               << QStringList{"J8676", "L6043", "OL5575", "SL113", "X3"};
        QTest::newRow("brand, any case")
            << QStringLiteral("avery") << QStringList{"J8676", "L6043"};
        QTest::newRow("part, any case") << QStringLiteral("l6043") << QStringList{"L6043"};
        // The alias is found by its own part, and its stock L6043 is not returned along with it.
        QTest::newRow("an alias by its own part")
            << QStringLiteral("J8676") << QStringList{"J8676"};
        QTest::newRow("start of a part's number") << QStringLiteral("604") << QStringList{"L6043"};
        // Diameters match by whole millimetres: SL113's 333 pt is 117.475 mm and the Avery pair's
        // is 117.4 mm, while X3's 118 mm does not match.
        QTest::newRow("diameter, whole millimetres")
            << QStringLiteral("117") << QStringList{"J8676", "L6043", "SL113"};
        QTest::newRow("diameter with its unit")
            << QStringLiteral("117mm") << QStringList{"J8676", "L6043", "SL113"};
        // SL113's 117.475 mm is shown as 117.5, which only it has.
        QTest::newRow("diameter as shown") << QStringLiteral("117.5") << QStringList{"SL113"};
        QTest::newRow("diameter, decimal comma")
            << QStringLiteral("117,4") << QStringList{"J8676", "L6043"};
        // Words combine: A4 and 3 discs together leave only X3.
        QTest::newRow("paper and count") << QStringLiteral("a4 3") << QStringList{"X3"};
        QTest::newRow("count") << QStringLiteral("9") << QStringList{"OL5575"};
        QTest::newRow("paper name") << QStringLiteral("letter") << QStringList{"OL5575", "SL113"};
        // Extra spaces are ignored, and every word must match the same layout.
        QTest::newRow("every word must match")
            << QStringLiteral("  US   letter business ") << QStringList{"OL5575"};
        QTest::newRow("description")
            << QStringLiteral("cd/dvd") << QStringList{"J8676", "L6043", "SL113"};
        // A single unmatched word empties the result.
        QTest::newRow("one word matches nothing") << QStringLiteral("avery zzz") << QStringList();
    }
    void search() {
        QFETCH(QString, query);
        QFETCH(QStringList, parts);
        const QList<SheetLayout> stock{
            Stock("Avery", "L6043", "CD/DVD labels", "A4", 117.4, 2),
            Stock("Avery", "J8676", "CD/DVD labels", "A4", 117.4, 2, "L6043"),
            Stock("SheetLabels", "SL113", "CD/DVD Labels", "US Letter", 333 * Pt, 3),
            Stock("Online Labels", "OL5575", "Business card CD labels", "US Letter", 77.76, 9),
            Stock("Acme", "X3", "Three discs", "A4", 118, 3),
        };
        QCOMPARE(Parts(SearchSheetLayouts(stock, query)), parts);
    }

    // Every disc template that glabels-data installs loads, once, and every rectangle
    // template whose label is within 2 mm of a case piece's size either way round, as a
    // second reading of the files with regular expressions counts them.
    void installedTemplates() {
        if (!QDir(InstalledDir).exists())
            QSKIP("glabels-data is not installed (scripts/deps.sh installs it)");
        const LabelTemplateSet set = ReadLabelTemplates({InstalledDir});
        QVERIFY2(set.faults.isEmpty(), qPrintable(set.faults.join(QLatin1Char('\n'))));

        // brand + part -> (equiv, is a disc or case stock), read with regular expressions.
        struct Seen {
            // The equiv attribute, empty when the template is not an alias.
            QString equiv;
            bool disc = false;
            bool caseStock = false;
        };
        // Tray card, booklet, DVD cover, slim DVD cover.
        const QList<QSizeF> pieces = {{151, 118}, {242, 120}, {273, 183}, {266, 183}};
        // Captures a Label-rectangle's width and height with an optional unit. No unit counts as
        // points in mm() below, and other units fail to match, so such a rectangle is not case
        // stock.
        static const QRegularExpression rectangle(
            QStringLiteral("<Label-rectangle\\b[^>]*\\bwidth=\"([0-9.]+)(mm|in|pt)?\"[^>]*"
                           "\\bheight=\"([0-9.]+)(mm|in|pt)?\""));
        auto isCaseStock = [&](const QString& label) {
            const QRegularExpressionMatch m = rectangle.match(label);
            if (!m.hasMatch()) return false;
            auto mm = [](const QString& number, const QString& unit) {
                return number.toDouble() * (unit == QLatin1String("mm")   ? 1.0
                                            : unit == QLatin1String("in") ? 25.4
                                                                          : Pt);
            };
            const QSizeF size(mm(m.captured(1), m.captured(2)), mm(m.captured(3), m.captured(4)));
            // The size must be within 2 mm on both sides, either way round, with 1e-6 allowed for
            // rounding. For example, 275 × 184 against 273 × 183 matches.
            return std::any_of(pieces.begin(), pieces.end(), [&](const QSizeF& p) {
                for (const QSizeF& q : {p, p.transposed()})
                    if (std::abs(q.width() - size.width()) <= 2 + 1e-6 &&
                        std::abs(q.height() - size.height()) <= 2 + 1e-6)
                        return true;
                return false;
            });
        };
        QHash<QString, Seen> templates;
        // Matches each Template element, self-closing or with a body up to its end tag: group 1
        // holds the attributes and group 3 the body.
        static const QRegularExpression element(
            QStringLiteral("<Template\\b([^>]*?)(/>|>(.*?)</Template>)"),
            QRegularExpression::DotMatchesEverythingOption);
        auto attribute = [](const QString& tag, const char* name) {
            const QRegularExpression a(
                QStringLiteral("\\b%1=\"([^\"]*)\"").arg(QLatin1String(name)));
            return a.match(tag).captured(1);
        };
        const QStringList files =
            QDir(InstalledDir).entryList({QStringLiteral("*-templates.xml")}, QDir::Files);
        for (const QString& file : files) {
            QString text = QString::fromUtf8(Read(InstalledDir + QLatin1Char('/') + file));
            // Comments are removed first, so templates inside them are not counted.
            text.remove(QRegularExpression(QStringLiteral("<!--.*?-->"),
                                           QRegularExpression::DotMatchesEverythingOption));
            for (auto it = element.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const QString key = attribute(m.captured(1), "brand") + QLatin1Char('|') +
                                    attribute(m.captured(1), "part");
                // A brand and part may appear only once across all the installed files.
                QVERIFY2(!templates.contains(key), qPrintable(key));
                templates.insert(key, {attribute(m.captured(1), "equiv"),
                                       m.captured(3).contains(QLatin1String("<Label-cd")),
                                       isCaseStock(m.captured(3))});
            }
        }
        int discs = 0, caseStock = 0, aliases = 0;
        for (auto it = templates.cbegin(); it != templates.cend(); ++it) {
            if (it->disc) ++discs;
            if (it->caseStock) ++caseStock;
            QString brand = it.key().section(QLatin1Char('|'), 0, 0);
            const Seen* s = &*it;
            // Follows equiv within the same brand for at most 10 steps, so a loop comes to an end;
            // s becomes null when a link is missing.
            for (int steps = 0; s && !s->equiv.isEmpty() && steps < 10; ++steps) {
                const auto next = templates.constFind(brand + QLatin1Char('|') + s->equiv);
                s = next == templates.cend() ? nullptr : &*next;
            }
            // An alias counts only when its chain ends at a disc or at case stock.
            if (!it->equiv.isEmpty() && s && (s->disc || s->caseStock)) ++aliases;
        }
        qInfo(
            "%d disc templates, %d rectangle templates of a case piece's size, %d aliases of "
            "them",
            discs, caseStock, aliases);

        int readAliases = 0;
        QSet<QString> keys, names;
        for (const SheetLayout& l : set.layouts) {
            if (!l.equivalentOf.isEmpty()) {
                ++readAliases;
                QVERIFY(Find(set.layouts, l.brand, l.equivalentOf));
            }
            keys.insert(l.brand + QLatin1Char('|') + l.part);
            names.insert(l.name);
        }
        // The layouts that are not aliases must equal the discs plus the case stock counted from
        // the text.
        QCOMPARE(set.layouts.size() - readAliases, discs + caseStock);
        int readCaseStock = 0;
        for (const SheetLayout& l : set.layouts)
            readCaseStock += l.IsCaseStock() && l.equivalentOf.isEmpty();
        QCOMPARE(readCaseStock, caseStock);
        // The case stock on the packs users own, for the piece it is made for.
        const struct {
            const char* brand;
            const char* part;
            surface::LabelFormat piece;
        } packs[] = {{"Hama", "50432-2", surface::LabelFormat::TrayCard},
                     {"PEARL", "VM-5513-2", surface::LabelFormat::TrayCard},
                     {"Neato", "69143", surface::LabelFormat::Booklet},
                     {"Hama", "50435", surface::LabelFormat::DvdCover}};
        // Each pack fits only the piece it is made for.
        for (const auto& pack : packs) {
            const SheetLayout* l =
                Find(set.layouts, QString::fromLatin1(pack.brand), QString::fromLatin1(pack.part));
            QVERIFY2(l, pack.part);
            for (const surface::LabelFormat f : surface::AllLabelFormats)
                QCOMPARE(LayoutFitsFormat(*l, f), f == pack.piece);
        }
        QCOMPARE(readAliases, aliases);
        // Every brand and part pair and every name must be unique among the loaded layouts.
        QCOMPARE(keys.size(), set.layouts.size());
        QCOMPARE(names.size(), set.layouts.size());

        // Stock that the program ships a layout of: gLabels agrees to the tenth of a mm.
        const SheetLayout* l6043 =
            Find(set.layouts, QStringLiteral("Avery"), QStringLiteral("L6043"));
        QVERIFY(l6043);
        QCOMPARE(l6043->name,
                 QStringLiteral("Avery L6043 \u2014 CD/DVD labels (A4, 2 discs of 117.4 mm)"));
        // Compared within 0.05 mm, which keeps the two layouts agreeing to the tenth of a
        // millimetre.
        const QList<SheetLayout> builtIn = LoadSheetLayouts(QString()).layouts;
        const SheetLayout* same =
            FindSheetLayout(builtIn, QStringLiteral("A4, 2 discs of 117.4 mm"));
        QVERIFY(same);
        QVERIFY2(Differs(l6043->centresMm, same->centresMm, 0.05).isEmpty(),
                 qPrintable(Differs(l6043->centresMm, same->centresMm, 0.05)));
        QVERIFY(qAbs(l6043->diameterMm - same->diameterMm) < 0.05);

        // A staggered sheet of three whose middle disc comes from a second layout.
        const SheetLayout* sl113 =
            Find(set.layouts, QStringLiteral("SheetLabels"), QStringLiteral("SL113"));
        QVERIFY(sl113);
        // A radius of 166.5 pt; each expected centre is its layout's corner offset plus the
        // radius.
        const double r = 166.5 * Pt;
        QVERIFY2(Differs(sl113->centresMm, {{7 + r, 7 + r}, {94 + r, 82.5 + r}, {7 + r, 158 + r}})
                     .isEmpty(),
                 qPrintable(Differs(sl113->centresMm,
                                    {{7 + r, 7 + r}, {94 + r, 82.5 + r}, {7 + r, 158 + r}})));

        // The built-in papers are the installed list's.
        PaperSizes installed;
        QStringList faults;
        ParsePaperSizes(Read(InstalledDir + QStringLiteral("/paper-sizes.xml")),
                        QStringLiteral("paper-sizes.xml"), installed, faults);
        QVERIFY(faults.isEmpty());
        const PaperSizes& builtInPapers = BuiltInPaperSizes();
        // Every built-in paper must appear in the installed list with the same name and size,
        // while the installed list may hold more.
        for (auto it = builtInPapers.cbegin(); it != builtInPapers.cend(); ++it) {
            QVERIFY2(installed.contains(it.key()), qPrintable(it.key()));
            QCOMPARE(it->name, installed[it.key()].name);
            QVERIFY2(qAbs(it->mm.width() - installed[it.key()].mm.width()) < 1e-9 &&
                         qAbs(it->mm.height() - installed[it.key()].mm.height()) < 1e-9,
                     qPrintable(it.key()));
        }
    }
};

QTEST_GUILESS_MAIN(TestLabelTemplates)
#include "tst_label_templates.moc"
