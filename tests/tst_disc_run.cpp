// A run of discs: captions of every shape filled from each disc's record, the discs placed on
// label sheets in reading order sheet after sheet, one page or one picture a disc, and
// nothing written when a field has no value.

#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "basics/RuntimeError.h"
#include "design/Document.h"
#include "design/TrackListControl.h"
#include "forms/FaceFont.h"
#include "merge/DataTable.h"
#include "merge/Run.h"
#include "output/DiscRun.h"
#include "output/Render.h"
#include "output/SheetLayout.h"
#include "surface/LabelGeometry.h"
#include "surface/SurfaceGeometry.h"

using imaging::TextShape;
using merge::Record;

// Tests build small documents with AddText and AddTracks, then check the disc-run output in three
// ways. Draw renders documents to bitmaps that are compared pixel for pixel. PdfWords reads word
// positions back from exported PDFs through pdftotext. The output functions' file names and counts
// are checked directly. Each caption test draws a template with a record and compares it against
// the same document typed out literally and drawn without one, so any difference in filling shows
// up as changed pixels.
Q_DECLARE_METATYPE(imaging::TextShape)

namespace {

constexpr double PointsPerMm = 72 / 25.4;

// Places the label at index `index` with a fixed font size and auto size, so two documents built
// from the same arguments draw identically. Each index sits 600 lower than the one before: index 1
// at 2100, index 2 at 2700.
forms::Label& AddText(design::Document& doc, int16_t index, const QString& caption,
                      const TextShape& shape = {}) {
    forms::Label& l = doc.lblCD.Load(index);
    l.SetAutoSize(true);
    l.SetCaption(caption);
    l.SetFontSize(16);
    l.Move(2200, 1500 + 600 * index);
    l.SetShape(shape);
    l.SetVisible(true);
    // Keeps the next free index beyond the highest one used; after adding index 2 it is 3.
    doc.State.NextLabelIndex = int16_t(std::max<int>(doc.State.NextLabelIndex, index + 1));
    return l;
}

// A track list whose heading is `album` and `performer`, in a box or the ring.
design::TrackListControl& AddTracks(design::Document& doc, const QString& album, bool ring,
                                    const QString& performer = QStringLiteral("${artist}")) {
    // The track list is always index 1, which is why the next free index is set to 2 below.
    design::TrackListControl& l = doc.lstTracks.Load(1);
    tracks::TrackList list;
    list.album = album;
    list.performer = performer;
    for (int i = 1; i <= 6; ++i) {
        tracks::Track t;
        t.number = i;
        t.title = QStringLiteral("Track %1").arg(i);
        // Track i lasts 180 s plus i seconds, so the six rows run from 181000 to 186000 ms.
        t.lengthMs = 180000 + i * 1000;
        list.rows.push_back(t);
    }
    l.SetList(list);
    l.SetFont(QFont(QStringLiteral("Tahoma"), 10));
    // The box and the ring are both set on every list, so the box and ring rows of a test differ
    // only by the layout switch.
    l.SetBox(QRectF(1500, 4000, 4500, 2500));
    l.SetLayout(ring ? design::TrackListLayout::Ring : design::TrackListLayout::Box);
    // The ring follows the document's disc format, so the ring layout has a centre, outer edge and
    // hub to place the heading on.
    const design::RingGeometry g = design::RingOf(doc.Format);
    l.SetRing(g.centre, g.outer, g.hub);
    l.SetVisible(true);
    doc.State.NextTrackListIndex = 2;
    return l;
}

// Draws the whole surface onto white, so untouched pixels match between two images. A null record
// draws captions as typed, with their field names.
QImage Draw(const design::Document& doc, const Record* disc) {
    QImage image(surface::SurfaceRect.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    output::Render(painter, doc, surface::SurfaceRect,
                   {.target = imaging::RenderTarget::Bitmap, .record = disc});
    return image;
}

// The title contains a comma, and the artist non-ASCII letters, so filling must keep values whole
// and in UTF-8. With disc 4 of 12 and the date below, `${disc:03}/${discs}, ${date}` becomes
// "004/12, 14/12/2026" under the locale set in initTestCase.
Record Concert() {
    Record r;
    r.fileName = QStringLiteral("concerts.csv");
    r.line = 3;
    r.fields = QStringList{"artist", "title"};
    r.values = QStringList{QString::fromUtf8("Renée Lefèvre"), "Live, in Paris"};
    r.disc = 4;
    r.discs = 12;
    r.date = QDate(2026, 12, 14);
    return r;
}

// Returns an empty string when the tool is not on the path; the PDF tests skip on that.
QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Each page's words with their centres in millimetres, as pdftotext places them.
struct Word {
    QString text;
    QPointF centreMm;
    // The left edge is kept apart from the centre because captions are placed by where they start,
    // not by their middle.
    double leftMm;
};
// Runs `pdftotext -bbox` with output on stdout and collects each page's words. A timeout of 60 s
// or a non-zero exit gives an empty list, so the page count check fails instead of reading
// garbage.
QList<QList<Word>> PdfWords(const QString& pdf) {
    QProcess p;
    p.start(Tool("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)"
        "</word>"));
    QList<QList<Word>> pages;
    // Splitting on "<page" leaves the header before the first page as element 0, which mid(1)
    // drops.
    for (const QString& page : html.split(QStringLiteral("<page")).mid(1)) {
        QList<Word> words;
        for (auto it = word.globalMatch(page); it.hasNext();) {
            const auto m = it.next();
            // Coordinates are in points. A word with xMin 100 and xMax 200 has its centre at 150
            // pt, about 52.9 mm after dividing by PointsPerMm.
            const QPointF centre((m.captured(1).toDouble() + m.captured(3).toDouble()) / 2,
                                 (m.captured(2).toDouble() + m.captured(4).toDouble()) / 2);
            words.append(
                {m.captured(5), centre / PointsPerMm, m.captured(1).toDouble() / PointsPerMm});
        }
        pages.append(words);
    }
    return pages;
}

const output::SheetLayout& TwoDiscSheet() {
    // Static, so the layouts are loaded once and the returned reference, which points into this
    // list, stays valid for the whole run.
    static const QList<output::SheetLayout> layouts = output::LoadSheetLayouts(QString()).layouts;
    const output::SheetLayout* l =
        output::FindSheetLayout(layouts, QStringLiteral("A4, 2 discs of 117.4 mm"));
    // Without this layout the sheet test cannot place anything, so the whole run stops.
    if (!l) qFatal("no two-disc sheet");
    return *l;
}

}  // namespace

// Each private slot is one test case; a slot ending in _data supplies rows to the slot of the same
// name.
class TestDiscRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Registering the font used by AddTracks makes drawn text identical across runs. The UK
        // locale gives the day/month/year date that the expected strings spell out.
        forms::RegisterTahoma();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    // A caption with fields, drawn for a disc, is the caption with the values typed in, in
    // each shape, and so is a track list's heading in a box or in the ring; what has no value
    // stays as written.
    void captionsFilled_data() {
        QTest::addColumn<TextShape>("shape");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("filled");
        QTest::addColumn<QString>("element");  // "" a caption; "box", "ring": a track list
        // Covers each text shape, so filling is checked on turned and arched captions as well as
        // straight ones.
        const TextShape turned = TextShape::Turned(30);
        TextShape arched;
        arched.kind = TextShape::Kind::Arched;
        arched.angle = 20;
        arched.radius = 1500;
        const QString title = QStringLiteral("${title} (${artist}) ${disc:03}/${discs}, ${date}");
        const QString done = QString::fromUtf8("Live, in Paris (Renée Lefèvre) 004/12, 14/12/2026");
        QTest::newRow("straight") << TextShape() << title << done << "";
        QTest::newRow("turned") << turned << title << done << "";
        QTest::newRow("arched") << arched << title << done << "";
        // Concert has no "venue" field, so the field text must stay exactly as written.
        QTest::newRow("straight, no value") << TextShape() << "${venue}!"
                                            << "${venue}!"
                                            << "";
        QTest::newRow("arched, no value") << arched << "${venue}!"
                                          << "${venue}!"
                                          << "";
        QTest::newRow("track list heading in a box") << TextShape() << title << done << "box";
        QTest::newRow("track list heading in the ring") << TextShape() << title << done << "ring";
    }
    void captionsFilled() {
        QFETCH(TextShape, shape);
        QFETCH(QString, caption);
        QFETCH(QString, filled);
        QFETCH(QString, element);
        design::Document withFields, typed;
        if (element.isEmpty()) {
            AddText(withFields, 1, caption, shape);
            AddText(typed, 1, filled, shape);
        } else {
            const bool ring = element == QLatin1String("ring");
            AddTracks(withFields, caption, ring);
            // The typed copy also gets the artist's name as its performer, so its heading holds no
            // fields left to fill.
            AddTracks(typed, filled, ring, Concert().values[0]);
        }
        const Record disc = Concert();
        const QImage got = Draw(withFields, &disc);
        QVERIFY(got == Draw(typed, nullptr));
        // Without a disc the caption shows what was typed, field names and all.
        QCOMPARE(Draw(withFields, nullptr) == got, caption == filled);
        // Drawing for a disc must leave the stored caption as a template.
        if (element.isEmpty()) QCOMPARE(withFields.lblCD(1).Caption(), caption);
    }

    void missingFieldStopsTheRun() {
        QTemporaryDir dir;
        design::Document doc;
        AddText(doc, 1, QStringLiteral("${artist}"));
        AddText(doc, 2, QStringLiteral("${venue}"));
        QList<Record> discs{Concert()};
        discs.first().fields.append(QStringLiteral("venue"));
        discs.first().values.append(QStringLiteral("Olympia"));
        discs.append(Concert());
        discs.last().line = 5;
        // Both the PDF and the picture path are run, and each must fail the same way.
        for (const QString& name : {QStringLiteral("run.pdf"), QStringLiteral("run.png")}) {
            const QString out = dir.filePath(name);
            try {
                output::ExportRun(doc, discs, out,
                                  output::ExportKindForFile(out, output::ExportKind::Pdf), 96);
                QFAIL("a disc without a value was printed");
            } catch (const basics::RuntimeError& e) {
                QVERIFY2(e.Description().contains(QLatin1String("${venue}")) &&
                             e.Description().contains(QLatin1String("concerts.csv")) &&
                             e.Description().contains(QLatin1String("line 5")),
                         qPrintable(e.Description()));
            }
            // No file may be left, not even for the first disc, which had every value: fields are
            // checked before anything is written.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        }
        // A hidden caption prints nothing, and asks for nothing.
        doc.lblCD(2).SetVisible(false);
        output::CheckRunFields(doc, discs);
        // A track list's heading asks for its fields as a caption does, while it is shown.
        AddTracks(doc, QStringLiteral("${label}"), false);
        QVERIFY_THROWS_EXCEPTION(basics::RuntimeError, output::CheckRunFields(doc, discs));
        doc.lstTracks(1).SetShowsHeading(false);
        output::CheckRunFields(doc, discs);
    }

    void placesInReadingOrder_data() {
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("discs");
        // Sheets count from 0 and positions from 1. For {2, 4, 5} starting at 3, sheet 0 skips 2
        // and takes 4 and 5, and sheet 1 starts again at 2, giving "0:4 0:5 1:2 1:4".
        QTest::addColumn<QString>("places");  // sheet:position

        QTest::newRow("two-up, five discs") << QList<int>{1, 2} << 1 << 5 << "0:1 0:2 1:1 1:2 2:1";
        QTest::newRow("starting at 2") << QList<int>{1, 2} << 2 << 3 << "0:2 1:1 1:2";
        QTest::newRow("chosen positions") << QList<int>{2, 4, 5} << 3 << 4 << "0:4 0:5 1:2 1:4";
        // No chosen position is at or after 3, so sheet 0 gets no disc and the first one goes to
        // sheet 1.
        QTest::newRow("start after every chosen one") << QList<int>{1, 2} << 3 << 1 << "1:1";
    }
    void placesInReadingOrder() {
        QFETCH(QList<int>, positions);
        QFETCH(int, start);
        QFETCH(int, discs);
        QStringList got;
        for (const output::RunPlace& p : output::PlaceRun(positions, start, discs))
            got.append(QStringLiteral("%1:%2").arg(p.sheet).arg(p.position));
        QTEST(got.join(QLatin1Char(' ')), "places");
    }

    // Five records on a sheet of two discs: three pages, each record's caption on the disc
    // it was given, measured in the PDF.
    void fiveRecordsOnTwoDiscSheets() {
        if (Tool("pdftotext").isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
        QTemporaryDir dir;
        // The quoted "One, two" must stay one value, or the rows would not line up with their two
        // columns.
        const merge::DataTable table = merge::ParseDataTable(
            "name,title\nAnna,\"One, two\"\nBruno,B\nClara,C\nDavid,D\nEmma,E\n",
            QStringLiteral("five.csv"));
        merge::RunSettings settings;
        settings.dataFile = QStringLiteral("five.csv");
        const QList<Record> discs = merge::MakeRun(settings, &table, QDate(2026, 12, 14));
        QCOMPARE(discs.size(), 5);
        design::Document doc;
        forms::Label& caption = AddText(doc, 1, QStringLiteral("${name}"));
        // The caption's frame from the label's centre across, at its height.
        const QPointF centre = surface::LabelCentre(doc.Format);
        // The caption's left edge is put on the label's centre and its middle on the centre's
        // height, which is what the PDF check below measures.
        caption.Move(basics::PixelsToTwips(centre.x()),
                     basics::PixelsToTwips(centre.y()) - caption.Height() / 2);
        const QString pdf = dir.filePath(QStringLiteral("run.pdf"));
        const output::SheetLayout& sheet = TwoDiscSheet();
        output::ExportRunSheets(doc, discs, pdf, sheet, {});
        const QList<QList<Word>> pages = PdfWords(pdf);
        QCOMPARE(pages.size(), 3);
        const QStringList names{"Anna", "Bruno", "Clara", "David", "Emma"};
        for (int d = 0; d < 5; ++d) {
            // Two discs a sheet: disc d is on page d / 2 at position d % 2, so Emma (d = 4) is
            // page 2, first disc.
            const QList<Word>& words = pages[d / 2];
            const auto it = std::find_if(words.begin(), words.end(),
                                         [&](const Word& w) { return w.text == names[d]; });
            QVERIFY2(it != words.end(), qPrintable(names[d]));
            // The word begins at the disc's centre, its middle at the centre's height.
            const QPointF want = sheet.centresMm[d % 2];
            // A distance of up to 1.5 mm between the word and the disc's centre is allowed.
            QVERIFY2(std::hypot(it->leftMm - want.x(), it->centreMm.y() - want.y()) < 1.5,
                     qPrintable(QStringLiteral("%1 from (%2, %3) mm, its disc's centre (%4, %5)")
                                    .arg(names[d])
                                    .arg(it->leftMm)
                                    .arg(it->centreMm.y())
                                    .arg(want.x())
                                    .arg(want.y())));
        }
        QCOMPARE(pages[2].size(), 1);  // the last sheet's second disc is left blank
    }

    void seriesWithLeadingZeros() {
        if (Tool("pdftotext").isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
        QTemporaryDir dir;
        design::Document doc;
        AddText(doc, 1, QStringLiteral("Backup ${disc:03} of ${discs}"));
        merge::RunSettings settings;
        // 8 to 12 in steps of 2 gives three discs, 8, 10 and 12, so `${discs}` is 3 while
        // `${disc:03}` pads each number to three digits.
        settings.series = merge::ParseSeries(QStringLiteral("8-12:2"), nullptr);
        const QList<Record> discs = merge::MakeRun(settings, nullptr, QDate(2026, 12, 14));
        const QString pdf = dir.filePath(QStringLiteral("series.pdf"));
        output::ExportRun(doc, discs, pdf, output::ExportKind::Pdf);
        QStringList pages;
        // Each page's words are joined with single spaces so a whole page compares as one string.
        for (const QList<Word>& words : PdfWords(pdf)) {
            QStringList texts;
            for (const Word& w : words) texts.append(w.text);
            pages.append(texts.join(QLatin1Char(' ')));
        }
        QCOMPARE(pages, (QStringList{"Backup 008 of 3", "Backup 010 of 3", "Backup 012 of 3"}));
    }

    void onePictureADisc() {
        QTemporaryDir dir;
        design::Document doc;
        AddText(doc, 1, QStringLiteral("${disc}"));
        merge::RunSettings settings;
        settings.series = merge::Series{1, 3, 1};
        const QList<Record> discs = merge::MakeRun(settings, nullptr, {});
        // A picture run writes one file a disc, named after the given path with a number added.
        output::ExportRun(doc, discs, dir.filePath(QStringLiteral("disc.png")),
                          output::ExportKind::Png, 48);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{"disc-001.png", "disc-002.png", "disc-003.png"}));
        const QImage first(dir.filePath(QStringLiteral("disc-001.png")));
        const QImage second(dir.filePath(QStringLiteral("disc-002.png")));
        // The captions differ, so two same-sized images must still differ in their pixels.
        QVERIFY(!first.isNull() && first.size() == second.size() && first != second);
        // Index 41 becomes number 42, and a count of 1200 widens the padding to four digits, where
        // the three-disc run above used three.
        QCOMPARE(output::RunFileName(QStringLiteral("/a/b.png"), 41, 1200),
                 QStringLiteral("/a/b-0042.png"));
    }
};

// QTEST_MAIN creates the application object that the painting and fonts in these tests need, then
// runs every slot.
QTEST_MAIN(TestDiscRun)
#include "tst_disc_run.moc"
