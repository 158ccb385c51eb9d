// The program run from a shell: exports with no window and no lock, the sheet list, help,
// version, and one line on the error output with a non-zero status for anything wrong.

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <cmath>

#include "app/Startup.h"
#include "design/DesignFile.h"
#include "design/Document.h"
#include "forms/FaceFont.h"
#include "kit/ElementTestKit.h"
#include "output/Export.h"
#include "output/LabelTemplates.h"
#include "output/Render.h"
#include "output/SheetLayout.h"
#include "tracks/TrackSource.h"

namespace {

// Outcome of one run. The status stays -1 when the run timed out and becomes -2 when the program
// did not exit normally; otherwise it is the exit code.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The real program with a private runtime and configuration folder. `environment` entries
// "NAME=value" are added, "NAME" alone is removed.
Run Program(const QStringList& arguments, const QString& folder,
            const QStringList& environment = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Runs use the offscreen platform by default, so they need no display. One test removes this
    // setting again through `environment`.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Pointing the runtime and configuration folders at the test folder keeps lock files and user
    // templates out of the real account. It also lets initTestCase place templates where each run
    // looks.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder);
    for (const QString& entry : environment) {
        // "NAME=" with nothing after the sign sets an empty value. Only an entry with no sign at
        // all is removed.
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq < 0)
            env.remove(entry);
        else
            env.insert(entry.left(eq), entry.mid(eq + 1));
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(ORBELLINE_BINARY), arguments);
    Run run;
    // Each run gets one minute. A hung program is killed and the run comes back with status -1 and
    // no output, which fails every status check.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash is reported as -2 so that it cannot pass for any exit code the tests expect.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A design with something of everything: format, colour, a text and a picture.
design::DesignData Sample(const QTemporaryDir& dir) {
    // Called again wherever an expected image is needed, so it must give the same design each
    // time. It rewrites dot.png in the same folder.
    design::DesignData d;
    d.format = surface::LabelFormat::Standard;
    d.backColor = basics::OleColor(0x80FF80);
    design::TextItem t;
    t.index = 1;
    t.caption = QStringLiteral("Exported");
    t.font = QFont(QStringLiteral("Tahoma"), 14);
    t.frame = QRectF(2000, 1500, 2000, 450);
    d.items.push_back(t);
    design::PictureItem p;
    p.index = 1;
    p.picture =
        imaging::Picture::LoadPicture(kit::Png(dir, QStringLiteral("dot.png"), {30, 30}, Qt::blue));
    p.frame = QRectF(3000, 3000, 450, 450);
    d.items.push_back(p);
    // The next indices follow the one text and the one picture, each numbered 1.
    d.state.NextLabelIndex = 2;
    d.state.NextImageIndex = 2;
    return d;
}

}  // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        forms::RegisterTahoma();  // as the program does, so that texts draw alike
        design_ = dir_.filePath(QStringLiteral("sample.orbl"));
        design::WriteDesignFile(design_, Sample(dir_));
        // Same items with another back colour, so that two designs on one sheet can be told apart.
        design::DesignData other = Sample(dir_);
        other.backColor = basics::OleColor(0x2040C0);
        other_ = dir_.filePath(QStringLiteral("other.orbl"));
        design::WriteDesignFile(other_, other);
        // insert and tray share other's content but take the case formats, for the layouts that
        // accept or refuse a format.
        other.format = surface::LabelFormat::JewelCase;
        insert_ = dir_.filePath(QStringLiteral("insert.orbl"));
        design::WriteDesignFile(insert_, other);
        design::DesignData tray = other;
        tray.format = surface::LabelFormat::TrayCard;
        tray_ = dir_.filePath(QStringLiteral("tray.orbl"));
        design::WriteDesignFile(tray_, tray);
        // A design whose caption has fields, and data files for runs of discs.
        design::DesignData fields = Sample(dir_);
        std::get<design::TextItem>(fields.items[0]).caption =
            QStringLiteral("${title} ${disc:03}/${discs}");
        fields_ = dir_.filePath(QStringLiteral("fields.orbl"));
        design::WriteDesignFile(fields_, fields);
        // titles.csv has three records, the first with a quoted comma inside its title. years.csv
        // has no title field, and ragged.csv's third line is one field short.
        kit::Write(dir_, QStringLiteral("titles.csv"),
                   "title,year\n\"Live, in Paris\",1999\nDemo,2001\nThird,2002\n");
        kit::Write(dir_, QStringLiteral("years.csv"), "year,place\n1999,Paris\n2001,Lyon\n");
        kit::Write(dir_, QStringLiteral("ragged.csv"), "title,year\nA,1\nB\n");
        // A case insert with two track lists, the first (index 1) stacked above the second.
        {
            design::DesignData listed = other;
            // Index 2 is added before index 1, so "the first list" must be found by its index, not
            // by its place among the items. Index 2 is also moved 1500 down to sit below.
            for (int16_t index : {int16_t(2), int16_t(1)}) {
                design::TrackListItem t = design::DefaultTrackList(listed.format);
                t.index = index;
                t.list.rows.push_back({});
                t.list.rows.back().title = QStringLiteral("Old row %1").arg(index);
                if (index == 2) t.frame.translate(0, 1500);
                listed.items.push_back(t);
            }
            listed.state.NextTrackListIndex = 3;
            lists_ = dir_.filePath(QStringLiteral("lists.orbl"));
            design::WriteDesignFile(lists_, listed);
        }
        // The user's own label templates, where the program looks for them with the
        // configuration folder each run is given.
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("libglabels/templates")));
        // TWO gives a sheet of two positions. SAME is a part that two brands share, which feeds
        // the ambiguity error below.
        kit::Write(dir_, QStringLiteral("libglabels/templates/mine-templates.xml"), R"(
            <Glabels-templates>
              <Template brand="Mine" part="TWO" size="A4" description="Two discs">
                <Label-cd radius="58.5mm" hole="20mm">
                  <Layout nx="1" ny="2" x0="46mm" y0="20mm" dy="138mm"/></Label-cd></Template>
              <Template brand="Mine" part="SAME" size="A4"><Label-cd radius="58.5mm" hole="20mm">
                  <Layout nx="1" ny="1" x0="46mm" y0="20mm"/></Label-cd></Template>
              <Template brand="Yours" part="SAME" size="A4"><Label-cd radius="58.5mm" hole="20mm">
                  <Layout nx="1" ny="1" x0="46mm" y0="20mm"/></Label-cd></Template>
            </Glabels-templates>)");
    }

    // Each type by its extension, through the render routine the window saves with.
    void exportByExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("extra");
        QTest::newRow("bmp") << "out.bmp" << QStringList();
        QTest::newRow("bmp, upper case") << "OUT2.BMP" << QStringList();
        // The dpi value sits at index 1 of `extra`, where the png branch reads it back.
        QTest::newRow("png at 192 dpi") << "out.png" << QStringList{"--dpi", "192"};
        QTest::newRow("png at 600 dpi") << "out600.png" << QStringList{"--dpi", "600"};
        QTest::newRow("pdf") << "out.pdf" << QStringList();
    }
    void exportByExtension() {
        QFETCH(QString, name);
        QFETCH(QStringList, extra);
        const QString out = dir_.filePath(name);
        // A successful export is silent: status 0 and nothing on either output.
        const Run run = Program(QStringList{"--export", out, design_} + extra, dir_.path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, QByteArray());

        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The expected image is rendered in this process from the same design, with the font
        // registered in initTestCase.
        design::Document document;
        document.Assign(Sample(dir_));
        const QImage expected = output::RenderDesign(document);
        // A PDF is checked only for its header and its end marker.
        if (name.endsWith(QLatin1String("pdf"), Qt::CaseInsensitive)) {
            QVERIFY(bytes.startsWith("%PDF-"));
            QVERIFY(bytes.trimmed().endsWith("%%EOF"));
            return;
        }
        QImage image;
        QVERIFY(image.loadFromData(bytes));
        if (name.endsWith(QLatin1String("png"))) {
            QVERIFY(bytes.startsWith("\x89PNG"));
            const int dpi = extra.value(1).toInt();
            // Sizes are scaled from the 96 dpi render and rounded up. For example, a render 101
            // pixels wide must become 202 at 192 dpi, and ceil(631.25) = 632 at 600 dpi.
            const double scale = dpi / 96.0;
            QCOMPARE(image.size(), QSize(int(std::ceil(expected.width() * scale)),
                                         int(std::ceil(expected.height() * scale))));
            // Dots per metre times 0.0254 metres per inch gives back the dpi stored in the file.
            QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), dpi);
            // The text is there, however large its glyphs are in device pixels.
            const QRect frame = QRectF(2000 / 15.0 * scale, 1500 / 15.0 * scale,
                                       2000 / 15.0 * scale, 450 / 15.0 * scale)
                                    .toRect();
            int dark = 0;
            for (int y = frame.top(); y <= frame.bottom(); ++y)
                for (int x = frame.left(); x <= frame.right(); ++x)
                    dark += qGray(image.pixel(x, y)) < 80;
            // More than one pixel in fifty of that frame must be dark (grey below 80). Text drawn
            // at any glyph size passes this, and an empty frame fails it.
            QVERIFY2(dark > frame.width() * frame.height() / 50, qPrintable(QString::number(dark)));
        } else {
            QVERIFY(bytes.startsWith("BM"));
            // A bitmap must match the render pixel for pixel.
            QCOMPARE(image.convertToFormat(QImage::Format_RGB32), expected);
        }
    }

    // A sheet layout onto a PDF, with or without a choice of positions, named in full or by
    // brand and part, with one design or one for each position.
    void exportSheet_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QStringList>("extra");
        const QString builtIn = QStringLiteral("A4, 2 discs of 117.4 mm");
        QTest::newRow("every position") << builtIn << QStringList();
        QTest::newRow("position 2") << builtIn << QStringList{"--positions", "2"};
        // "mine two" and "TWO" show that brand and part match without regard to case, and that the
        // part alone is enough when only one brand uses it.
        QTest::newRow("a template by brand and part") << "mine two" << QStringList();
        QTest::newRow("a template by its part") << "TWO" << QStringList();
        QTest::newRow("a printable disc") << "Printable disc, 120 mm (disc tray)" << QStringList();
        // With two designs and no --positions, one design goes on each of the two positions. The
        // next row ties them to positions 1 and 2 by name.
        QTest::newRow("two designs") << builtIn << QStringList{other_};
        QTest::newRow("two designs, positions named")
            << builtIn << QStringList{other_, "--positions", "1-2"};
        QTest::newRow("one design of two positions")
            << "Mine TWO" << QStringList{"--positions", "2"};
    }
    void exportSheet() {
        QFETCH(QString, sheet);
        QFETCH(QStringList, extra);
        const QString out = dir_.filePath(QStringLiteral("sheet.pdf"));
        // Removing any old file first makes its presence afterwards proof that this run wrote it.
        QFile::remove(out);
        const Run run =
            Program(QStringList{"--export", out, "--sheet", sheet, design_} + extra, dir_.path());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF-"));
    }

    // Case stock of the installed template library by its brand and part: a tray card goes
    // on the tray card's stock; a layout the design's format cannot use is refused, naming
    // the design's format and the layout, and nothing is written.
    void caseStockSheets_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("design");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("mentions");
        QTest::newRow("a tray card on its stock") << "Hama 50432-2" << tray_ << 0 << QStringList();
        QTest::newRow("a tray card on its stock, by the part")
            << "VM-5513-2" << tray_ << 0 << QStringList();
        QTest::newRow("a tray card on DVD stock")
            << "Hama 50435" << tray_ << 1 << QStringList{"Tray Card", "Hama 50435"};
        QTest::newRow("a disc on tray card stock")
            << "Hama 50432-2" << design_ << 1 << QStringList{"Standard", "Hama 50432-2"};
        QTest::newRow("a case insert on tray card stock")
            << "Hama 50432-2" << insert_ << 1 << QStringList{"Jewel Case", "Hama 50432-2"};
        QTest::newRow("a tray card on disc stock")
            << "Avery L6043" << tray_ << 1 << QStringList{"Tray Card", "Avery L6043"};
    }
    void caseStockSheets() {
        QFETCH(QString, sheet);
        QFETCH(QString, design);
        QFETCH(int, status);
        QFETCH(QStringList, mentions);
        // These sheets come only from the system template library, so the test is skipped where
        // that library is absent.
        if (!QDir(QStringLiteral("/usr/share/libglabels-3.0/templates")).exists())
            QSKIP("glabels-data is not installed (scripts/deps.sh installs it)");
        const QString out = dir_.filePath(QStringLiteral("stock.pdf"));
        QFile::remove(out);
        const Run run = Program({"--export", out, "--sheet", sheet, design}, dir_.path());
        QCOMPARE(run.status, status);
        QCOMPARE(run.out, QByteArray());
        if (status == 0) {
            QCOMPARE(run.err, QByteArray());
            QFile file(out);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll().startsWith("%PDF-"));
            return;
        }
        // A refusal is one line naming both the design's format and the layout, and it leaves no
        // file behind.
        QCOMPARE(run.err.count('\n'), 1);
        for (const QString& m : mentions)
            QVERIFY2(QString::fromUtf8(run.err).contains(m), run.err.constData());
        QVERIFY(!QFile::exists(out));
    }

    // --tracks: the design's first track list gets the source's rows, a design without one
    // gets one in its format's default layout and place; with a sheet, every design does.
    void exportWithTracks_data() {
        QTest::addColumn<QString>("designFile");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("extra");
        const QString sheet = QStringLiteral("A4, 2 discs of 117.4 mm");
        QTest::newRow("a design without a list") << design_ << "tracks.bmp" << QStringList();
        QTest::newRow("the first of two lists") << lists_ << "lists.bmp" << QStringList();
        QTest::newRow("pdf") << design_ << "tracks.pdf" << QStringList();
        QTest::newRow("png") << lists_ << "tracks.png" << QStringList{"--dpi", "96"};
        QTest::newRow("two designs on a sheet")
            << design_ << "tracks-sheet.pdf" << QStringList{"--sheet", sheet, other_};
    }
    void exportWithTracks() {
        QFETCH(QString, designFile);
        QFETCH(QString, output);
        QFETCH(QStringList, extra);
        // A cue sheet of two tracks. The audio file it names does not exist, and the export must
        // not need it.
        const QString source = kit::Write(dir_, QStringLiteral("album.cue"), R"(PERFORMER "Band"
TITLE "Album"
FILE "gone.flac" WAVE
  TRACK 01 AUDIO
    TITLE "Opening"
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    TITLE "Closing"
    INDEX 01 03:15:00
)");
        const QString out = dir_.filePath(output);
        QFile::remove(out);
        const Run run = Program(
            QStringList{"--export", out, "--tracks", source, designFile} + extra, dir_.path());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (output.endsWith(QLatin1String(".pdf"))) {
            QVERIFY(bytes.startsWith("%PDF-"));
            return;
        }
        // What the window would draw with the rows put in by hand.
        const design::DesignData read = design::ReadDesignFile(designFile);
        // The expected design is built by hand. The list with index 1 gets the rows, or a default
        // list is added as index 1 when the design has none, which advances NextTrackListIndex to
        // 2.
        design::DesignData expected = read;
        const tracks::TrackList rows = tracks::ReadTrackSource(source);
        auto first = std::find_if(expected.items.begin(), expected.items.end(), [](auto& item) {
            const auto* t = std::get_if<design::TrackListItem>(&item);
            return t && t->index == 1;
        });
        if (first != expected.items.end()) {
            std::get<design::TrackListItem>(*first).list = rows;
        } else {
            design::TrackListItem added = design::DefaultTrackList(expected.format);
            added.index = 1;
            added.list = rows;
            expected.items.push_back(added);
            expected.state.NextTrackListIndex = 2;
        }
        design::Document document, without;
        document.Assign(expected);
        without.Assign(read);
        const QImage image = output::RenderDesign(document);
        // The rows must change the picture at all; otherwise the final comparison would also pass
        // with the option ignored.
        QVERIFY(image != output::RenderDesign(without));
        QImage written;
        QVERIFY(written.loadFromData(bytes));
        // Both images are brought to one pixel format, so only their pixels are compared.
        QCOMPARE(written.convertToFormat(QImage::Format_RGB32),
                 image.convertToFormat(QImage::Format_RGB32));
    }

    // Every layout: the program's own, then the installed and the user's templates.
    // A run of discs from a data file or a series: a page a sheet, a page or a picture a disc.
    void exportRun_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("files");  // with the pages of each PDF: "name:pages"
        const QString sheet = QStringLiteral("A4, 2 discs of 117.4 mm");
        const QString titles = dir_.filePath(QStringLiteral("titles.csv"));
        // Three records on sheets of two positions fill two pages.
        QTest::newRow("records on sheets")
            << QStringList{"--export", "run.pdf", "--sheet", sheet, "--data", titles, fields_}
            << QStringList{"run.pdf:2"};
        // Records 1 and 3, starting at position 2, put the first in the second position of page
        // one and the other on page two.
        QTest::newRow("chosen records, from position 2")
            << QStringList{"--export",  "chosen.pdf", "--sheet", sheet, "--data", titles,
                           "--records", "1,3",        "--start", "2",   fields_}
            << QStringList{"chosen.pdf:2"};
        // Without a sheet, each disc is a page. Three copies of record 2 therefore give three
        // pages, numbered through the series 10 to 20.
        QTest::newRow("copies, numbered through a series")
            << QStringList{"--export", "copies.pdf", "--data",   titles,  "--records", "2",
                           "--copies", "3",          "--series", "10-20", fields_}
            << QStringList{"copies.pdf:3"};
        // 1 to 5 in steps of 2 gives 1, 3 and 5. Each becomes its own picture, named after the
        // output with a three-digit number.
        QTest::newRow("a series alone, pictures")
            << QStringList{"--export", "series.png", "--dpi", "48", "--series", "1-5:2", design_}
            << QStringList{"series-001.png", "series-002.png", "series-003.png"};
    }
    void exportRun() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, files);
        const Run run = Program(arguments, dir_.path());
        QVERIFY2(run.status == 0, run.err.constData());
        QCOMPARE(run.err, QByteArray());
        for (const QString& file : files) {
            const QString name = dir_.filePath(file.section(QLatin1Char(':'), 0, 0));
            QVERIFY2(QFile::exists(name), qPrintable(name));
            // An entry without a page count is only checked to exist.
            if (!file.contains(QLatin1Char(':'))) continue;
            QProcess info;
            info.start(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {name});
            // waitForFinished also returns false when the program cannot be started, so a missing
            // pdfinfo skips the test instead of failing it.
            if (!info.waitForFinished(30000)) QSKIP("pdfinfo (poppler-utils) is not installed");
            QVERIFY2(info.readAllStandardOutput().contains(
                         "Pages:           " + file.section(QLatin1Char(':'), 1).toLatin1()),
                     qPrintable(file));
        }
    }

    void listSheets() {
        const Run run = Program({"--list-sheets"}, dir_.path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QByteArray());
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        // The test process borrows the runs' configuration folder just long enough to ask for the
        // same template folders, then restores its own value.
        qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
        const QStringList folders = output::LabelTemplateFolders();
        qputenv("XDG_CONFIG_HOME", config);
        const QStringList names = output::SheetLayoutNames(
            output::LoadAllSheetLayouts(QString(), folders, nullptr).layouts);
        QVERIFY(
            names.contains(QStringLiteral("Mine TWO \u2014 Two discs (A4, 2 discs of 117.0 mm)")));
        // The listing must be exactly the layout names, one to a line, each line ended by a
        // newline.
        QCOMPARE(QString::fromUtf8(run.out), names.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    void helpAndVersion() {
        const Run help = Program({"--help"}, dir_.path());
        QCOMPARE(help.status, 0);
        for (const char* option : {"--export", "--dpi", "--sheet", "--positions", "--list-sheets"})
            QVERIFY2(help.out.contains(option), option);
        const Run version = Program({"--version"}, dir_.path());
        QCOMPARE(version.status, 0);
        // The expected version line is built from the build's own version numbers.
        QCOMPARE(QString::fromUtf8(version.out), QStringLiteral("Quennard Orbelline %1.%2.%3\n")
                                                     .arg(ORBELLINE_VERSION_MAJOR)
                                                     .arg(ORBELLINE_VERSION_MINOR)
                                                     .arg(ORBELLINE_VERSION_PATCH));
    }

    // An export takes no lock (it runs beside a running copy, and leaves no lock behind)
    // and needs no display at all.
    void exportBesideRunningCopyWithoutDisplay() {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const QString lockName = runtime.filePath(QStringLiteral("quennard-orbelline.lock"));
        const QString out = runtime.filePath(QStringLiteral("beside.bmp"));
        {
            // A lock held by this process stands for a running copy. tryLock(0) must succeed at
            // once in the fresh folder.
            QLockFile held(lockName);
            QVERIFY(held.tryLock(0));
            const Run run = Program({"--export", out, design_}, runtime.path());
            QCOMPARE(run.status, 0);
            QVERIFY(QFile::exists(out));
        }
        // Once the held lock is released, no lock file may be left, so the export never created
        // one of its own.
        QVERIFY(!QFile::exists(lockName));
        QFile::remove(out);
        const Run bare = Program({"--export", out, design_}, runtime.path(),
                                 {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"});
        QCOMPARE(bare.err, QByteArray());
        QCOMPARE(bare.status, 0);
        QVERIFY(QFile::exists(out));
        QVERIFY(!QFile::exists(lockName));
    }

    // The resolution is checked against the range the export itself takes: a value outside it
    // is a wrong argument (status 2) that names the one true range, in help as in the error.
    void dpiRange_data() {
        QTest::addColumn<QString>("dpi");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("status");
        QTest::newRow("10") << "10"
                            << "dpi.png" << 2;
        // 24 and 2400 are the bounds. 23 and 2401, just outside them, must be refused.
        QTest::newRow("23, just below") << "23"
                                        << "dpi.png" << 2;
        QTest::newRow("24, the lowest") << "24"
                                        << "dpi.png" << 0;
        QTest::newRow("25") << "25"
                            << "dpi.png" << 0;
        // A bitmap ignores the resolution, so the highest is taken without drawing 150 Mpx.
        QTest::newRow("2400, the highest") << "2400"
                                           << "dpi.bmp" << 0;
        QTest::newRow("2401, just above") << "2401"
                                          << "dpi.png" << 2;
    }
    void dpiRange() {
        QFETCH(QString, dpi);
        QFETCH(QString, output);
        QFETCH(int, status);
        const QString out = dir_.filePath(output);
        QFile::remove(out);
        const Run run = Program({"--export", out, "--dpi", dpi, design_}, dir_.path());
        QCOMPARE(run.status, status);
        if (status == 0) {
            QCOMPARE(run.err, QByteArray());
            QImage image(out);
            QVERIFY(!image.isNull());
            if (output.endsWith(QLatin1String(".png")))
                QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), dpi.toInt());
            return;
        }
        // The refusal text is compared exactly, naming the value given and the range.
        QCOMPARE(run.err, QStringLiteral("orbelline: --dpi '%1': a whole number from 24 to 2400 is "
                                         "needed.\n")
                              .arg(dpi)
                              .toUtf8());
        QVERIFY(!QFile::exists(out));
        const Run help = Program({"--help"}, dir_.path());
        // simplified() folds the help's line breaks and padding, so the range is found even if the
        // help wraps it.
        QVERIFY2(help.out.simplified().contains("(24 to 2400, default 600)"), help.out.constData());
    }

    // Wrong arguments (status 2) and failed work (status 1): one line on the error output
    // naming what is wrong, nothing else written.
    void failures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("mentions");
        const QString good = dir_.filePath(QStringLiteral("sample.orbl"));
        const QString out = dir_.filePath(QStringLiteral("failed.png"));
        const QString pdf = dir_.filePath(QStringLiteral("failed.pdf"));
        const QString sheet = QStringLiteral("A4, 2 discs of 117.4 mm");
        // Status 2 rows are mistakes in the arguments; status 1 rows fail while reading or writing
        // files.
        QTest::newRow("unknown option")
            << QStringList{"--export", out, "--frobnicate", good} << 2 << "frobnicate";
        QTest::newRow("no design") << QStringList{"--export", out} << 2 << "design";
        QTest::newRow("two designs") << QStringList{"--export", out, good, good} << 2 << "2";
        QTest::newRow("unknown type")
            << QStringList{"--export", dir_.filePath("out.tiff"), good} << 2 << "out.tiff";
        QTest::newRow("design as output")
            << QStringList{"--export", dir_.filePath("copy.orbl"), good} << 2 << "copy.orbl";
        QTest::newRow("dpi zero") << QStringList{"--export", out, "--dpi", "0", good} << 2 << "0";
        QTest::newRow("dpi not a number")
            << QStringList{"--export", out, "--dpi", "high", good} << 2 << "high";
        QTest::newRow("dpi too high")
            << QStringList{"--export", out, "--dpi", "99999", good} << 2 << "99999";
        QTest::newRow("dpi without export") << QStringList{"--dpi", "300", good} << 2 << "--export";
        QTest::newRow("positions without sheet")
            << QStringList{"--export", pdf, "--positions", "1", good} << 2 << "--sheet";
        QTest::newRow("sheet onto png")
            << QStringList{"--export", out, "--sheet", sheet, good} << 2 << "failed.png";
        QTest::newRow("sheet with dpi")
            << QStringList{"--export", pdf, "--sheet", sheet, "--dpi", "300", good} << 2 << "--dpi";
        QTest::newRow("unknown sheet")
            << QStringList{"--export", pdf, "--sheet", "Napkin", good} << 2 << "Napkin";
        QTest::newRow("a part two brands have")
            << QStringList{"--export", pdf, "--sheet", "same", good} << 2
            << "'same' is not unique: it may be \"Mine SAME (A4, 1 disc of 117.0 mm)\"";
        QTest::newRow("more designs than positions")
            << QStringList{"--export", pdf, "--sheet", sheet, good, good, good} << 2
            << "3 designs do not fit the 2 positions";
        // "--positions 2" gives one position for the two designs.
        QTest::newRow("designs and positions differ")
            << QStringList{"--export", pdf, "--sheet", sheet, "--positions", "2", good, good} << 2
            << "2 designs for 1 positions";
        QTest::newRow("two designs, no sheet")
            << QStringList{"--export", pdf, good, good} << 2 << "one design file at a time";
        QTest::newRow("a design the sheet does not take")
            << QStringList{"--export", pdf, "--sheet", sheet, good, insert_} << 1 << insert_;
        QTest::newRow("a missing design among several")
            << QStringList{"--export", pdf, "--sheet", sheet, good, dir_.filePath("absent.orbl")}
            << 1 << "absent.orbl";
        QTest::newRow("position beyond the sheet")
            << QStringList{"--export", pdf, "--sheet", sheet, "--positions", "3", good} << 2 << "3";
        const QString titles = dir_.filePath(QStringLiteral("titles.csv"));
        QTest::newRow("records without data")
            << QStringList{"--export", pdf, "--records", "1", good} << 2 << "--data";
        QTest::newRow("data without export")
            << QStringList{"--data", titles, good} << 2 << "--export";
        QTest::newRow("records not understood")
            << QStringList{"--export", pdf, "--data", titles, "--records", "1..2", good} << 2
            << "1..2";
        // Records 2 to 4 are asked of a file with three records, and the first missing record is
        // named.
        QTest::newRow("a record the file lacks")
            << QStringList{"--export", pdf, "--data", titles, "--records", "2-4", good} << 2
            << "Record 4 does not exist: the data file has 3.";
        QTest::newRow("series backwards")
            << QStringList{"--export", pdf, "--series", "9-1", good} << 2 << "runs backwards";
        // The two numbers of the series 1-2 cannot number the data file's three records.
        QTest::newRow("series too short for the records")
            << QStringList{"--export", pdf, "--data", titles, "--series", "1-2", good} << 2
            << "numbers 2 discs; the run has 3";
        QTest::newRow("copies zero")
            << QStringList{"--export", pdf, "--series", "1-2", "--copies", "0", good} << 2
            << "--copies";
        QTest::newRow("start without sheet")
            << QStringList{"--export", pdf, "--series", "1-2", "--start", "2", good} << 2
            << "--sheet";
        QTest::newRow("start beyond the sheet")
            << QStringList{"--export", pdf,       "--sheet", sheet, "--series",
                           "1-2",      "--start", "3",       good}
            << 2 << "has 2 positions";
        QTest::newRow("a run to a bitmap")
            << QStringList{"--export", dir_.filePath("failed.bmp"), "--series", "1-2", good} << 2
            << "PDF or as PNG files";
        QTest::newRow("a data file that is not there")
            << QStringList{"--export", pdf, "--data", dir_.filePath("absent.csv"), good} << 1
            << "absent.csv";
        QTest::newRow("a ragged data file")
            << QStringList{"--export", pdf, "--data", dir_.filePath("ragged.csv"), good} << 1
            << QStringLiteral("'%1' as a data file: line 3 has 1 fields where the first line has 2")
                   .arg(dir_.filePath(QStringLiteral("ragged.csv")));
        // years.csv lacks the title field that the caption uses. The error names the record by its
        // line, 2 for the first record after the header.
        QTest::newRow("a field the data file lacks")
            << QStringList{"--export", pdf, "--sheet", sheet, "--data", dir_.filePath("years.csv"),
                           fields_}
            << 1
            << QStringLiteral(
                   "${title} has no value: '%1' has no field \"title\" (the record on "
                   "line 2)")
                   .arg(dir_.filePath(QStringLiteral("years.csv")));
        QTest::newRow("a field without a data file, as pictures")
            << QStringList{"--export", out, "--series", "1-3", fields_} << 1 << "${title}";
        QTest::newRow("bleed on a disc")
            << QStringList{"--export", pdf, "--bleed", good} << 1 << "Standard label";
        QTest::newRow("bleed on a bitmap")
            << QStringList{"--export", dir_.filePath("failed.bmp"), "--bleed", good} << 2
            << "failed.bmp";
        QTest::newRow("bleed on a sheet")
            << QStringList{"--export", pdf, "--sheet", sheet, "--bleed", good} << 2 << "--bleed";
        QTest::newRow("bleed without export") << QStringList{"--bleed", good} << 2 << "--export";
        QTest::newRow("bleed on a run of discs")
            << QStringList{"--export", pdf, "--series", "1-2", "--bleed", good} << 1
            << "Standard label";
        const QString gone = dir_.filePath(QStringLiteral("gone.cue"));
        QTest::newRow("tracks without export")
            << QStringList{"--tracks", gone, good} << 2 << "--tracks belongs to an export";
        // "--tracks=" gives the option an empty value, unlike leaving the option out.
        QTest::newRow("tracks without a source")
            << QStringList{"--export", out, "--tracks=", good} << 2 << "--tracks needs";
        QTest::newRow("a missing track source")
            << QStringList{"--export", out, "--tracks", gone, good} << 1 << "gone.cue";
        QTest::newRow("a track source that is not a cue sheet")
            << QStringList{"--export", out, "--tracks",
                           kit::Write(dir_, QStringLiteral("photo.cue"),
                                      QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
                           good}
            << 1 << "photo.cue";
        QTest::newRow("a missing track source onto a sheet")
            << QStringList{"--export", pdf, "--sheet", sheet, "--tracks", gone, good} << 1
            << "gone.cue";
        QTest::newRow("list with a design")
            << QStringList{"--list-sheets", good} << 2 << "--list-sheets";
        QTest::newRow("missing design")
            << QStringList{"--export", out, dir_.filePath("absent.orbl")} << 1 << "absent.orbl";
        QTest::newRow("not a design")
            << QStringList{"--export", out,
                           kit::Write(dir_, QStringLiteral("notes.orbl"), "{ \"version\": ")}
            << 1 << "notes.orbl";
        QTest::newRow("a picture as the design")
            << QStringList{"--export", out, kit::Png(dir_, QStringLiteral("photo.png"), {8, 8})}
            << 1
            << QStringLiteral("'%1' is a PNG picture, not a design file.")
                   .arg(dir_.filePath(QStringLiteral("photo.png")));
        // The label the program exported, given back to it as the design.
        const QString exported = dir_.filePath(QStringLiteral("label.bmp"));
        {
            design::Document document;
            document.Assign(Sample(dir_));
            // Written by the export routine in this process, so the program is handed one of its
            // own outputs as the design.
            output::ExportDesign(document, exported, output::ExportKind::Bitmap);
        }
        QTest::newRow("an exported bitmap as the design")
            << QStringList{"--export", out, exported} << 1
            << QStringLiteral("'%1' is a BMP picture, not a design file.").arg(exported);
        QTest::newRow("unwritable output")
            << QStringList{"--export", dir_.filePath("no/such/folder/out.png"), good} << 1
            << "out.png";
    }
    void failures() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, mentions);
        const Run run = Program(arguments, dir_.path());
        QCOMPARE(run.status, status);
        QCOMPARE(run.out, QByteArray());
        // Exactly one line: the error output holds one newline, at its end.
        QVERIFY2(run.err.endsWith('\n') && run.err.count('\n') == 1, run.err.constData());
        QVERIFY2(run.err.startsWith("orbelline: "), run.err.constData());
        QVERIFY2(QString::fromUtf8(run.err).contains(mentions), run.err.constData());
        // No output may exist under any name a failing run could write, including the first
        // numbered picture of a run.
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("failed.png"))));
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("failed.pdf"))));
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("failed-001.png"))));
    }

private:
    // One folder for the whole test, holding designs, data files, templates and outputs. Every run
    // also uses it as its working, runtime and configuration folder.
    QTemporaryDir dir_;
    // Paths of the designs written in initTestCase.
    QString design_, other_, insert_, lists_, fields_, tray_;
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
