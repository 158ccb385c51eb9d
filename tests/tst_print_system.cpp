// Printing through a real print system: the window prints through Qt's own print dialog to
// the queues of a private CUPS scheduler (tests/cups/private_cups.sh, started by CTest around
// this test), and what CUPS received is read back: the job's attributes over IPP, the PDF it
// spooled and what the queue's driver wrote to its file device.

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <cmath>
#include <functional>
#include <optional>

#include "design/Document.h"
#include "forms/QtDialogService.h"
#include "kit/TestSupport.h"
#include "sheettab/LabelSheetTab.h"

using forms::CommonDialog;

namespace {

// The queues the private scheduler has (tests/cups/private_cups.sh).
const QString DiscTray = QStringLiteral("DiscTray");
const QString OfficeA4 = QStringLiteral("OfficeA4");
const QString OfficeLetter = QStringLiteral("OfficeLetter");
// A queue the tests add and take away themselves.
const QString Leaving = QStringLiteral("Leaving");
const QString PdfModel = QStringLiteral("lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd");

const QString TrayLayout = QStringLiteral("Printable disc, 120 mm (disc tray)");
const QString A4Sheet = QStringLiteral("A4, 2 discs of 117.4 mm");
const QString LetterSheet = QStringLiteral("Letter, 2 discs of 117.5 mm");

constexpr double MmPerInch = 25.4;
constexpr double PointsPerMm = 72 / MmPerInch;
// Fine enough for a centre found from a whole disc of pixels to a hundredth of a millimetre.
constexpr int MeasureDpi = 100;
constexpr double Precision = 0.1;  // mm
// A job through Ghostscript and Gutenprint on a busy machine.
constexpr int JobTimeoutMs = 180000;

struct SheetFacts {
    QSizeF paperPt;            // as pdfinfo reads it, whole points
    QList<QPointF> centresMm;  // the labels' centres
};
SheetFacts Facts(const QString& layout) {
    if (layout == A4Sheet) return {{595, 842}, {{104.7, 80.5}, {104.7, 217.5}}};
    return {{612, 792}, {{107.95, 76.2}, {107.95, 203.2}}};
}

QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                           QStringLiteral("/sbin"), QStringLiteral("/bin")});
}

// Runs a tool to its end; its standard output, or nothing (and a warning naming the
// command and what it said) when it fails.
std::optional<QString> Run(const char* tool, const QStringList& args) {
    QProcess p;
    p.start(Tool(tool), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s %s failed: %s", tool, qPrintable(args.join(QLatin1Char(' '))),
                 p.readAllStandardError().constData());
        return std::nullopt;
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The private scheduler: the folder it lies in and its socket.
struct PrivateCups {
    QString base;
    QString socket;
    QString Out(const QString& file) const { return base + QStringLiteral("/out/") + file; }
    QString Spooled(int job) const {
        return base + QStringLiteral("/spool/d%1-001").arg(job, 5, 10, QLatin1Char('0'));
    }
};
PrivateCups Cups;

// The jobs a queue has had, finished or not.
QList<int> Jobs(const QString& queue) {
    QList<int> ids;
    const auto out =
        Run("lpstat", {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue});
    static const QRegularExpression line(QStringLiteral("^(\\S+)-(\\d+)\\s"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(out.value_or(QString())); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) == queue) ids.append(m.captured(2).toInt());
    }
    return ids;
}

// Every job of the queues the scheduler starts with.
QList<int> JobsOfFixedQueues() {
    QList<int> jobs;
    for (const QString& queue : {DiscTray, OfficeA4, OfficeLetter}) jobs += Jobs(queue);
    return jobs;
}

// The words of a PDF page with the middle of each one's box, in millimetres from the paper's
// top-left corner (pdftotext -bbox).
QList<std::pair<QString, QPointF>> Words(const QString& pdf, int page) {
    QList<std::pair<QString, QPointF>> words;
    const auto out =
        Run("pdftotext", {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                          QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(out.value_or(QString())); it.hasNext();) {
        const auto m = it.next();
        const QPointF middle((m.captured(1).toDouble() + m.captured(3).toDouble()) / 2,
                             (m.captured(2).toDouble() + m.captured(4).toDouble()) / 2);
        words.append({m.captured(5), middle / PointsPerMm});
    }
    return words;
}

// A job's attributes as the scheduler reports them over IPP, by name (values as ipptool
// prints them).
QHash<QString, QString> JobAttributes(int job) {
    // Percent signs in the socket's path: no QString::arg after it.
    const QString uri = QStringLiteral("ipp://") +
                        QString::fromLatin1(QUrl::toPercentEncoding(Cups.socket)) +
                        QStringLiteral("/jobs/") + QString::number(job);
    QHash<QString, QString> attributes;
    const auto out =
        Run("ipptool", {QStringLiteral("-tv"), uri, QStringLiteral("get-job-attributes.test")});
    static const QRegularExpression line(QStringLiteral("^\\s+(\\S+) \\([^)]*\\) = (.*)$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(out.value_or(QString())); it.hasNext();) {
        const auto m = it.next();
        attributes.insert(m.captured(1), m.captured(2).trimmed());
    }
    return attributes;
}

// Waits for a job to leave the queue; its final state ("completed", "aborted", ...).
QString WaitForJob(int job) {
    QElapsedTimer clock;
    clock.start();
    QString state;
    while (clock.elapsed() < JobTimeoutMs) {
        state = JobAttributes(job).value(QStringLiteral("job-state"));
        if (state.isEmpty()) return QStringLiteral("unknown to the scheduler");
        if (state == QLatin1String("completed") || state == QLatin1String("aborted") ||
            state == QLatin1String("canceled"))
            return state;
        QTest::qWait(200);
    }
    return state + QStringLiteral(" (still, after %1 s)").arg(JobTimeoutMs / 1000);
}

struct PdfInfo {
    int pages = 0;
    QSizeF sizePt;
};
std::optional<PdfInfo> ReadPdfInfo(const QString& pdf) {
    const auto out = Run("pdfinfo", {pdf});
    if (!out) return std::nullopt;
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(*out);
    const auto size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(*out);
    if (!pages.hasMatch() || !size.hasMatch()) return std::nullopt;
    return PdfInfo{pages.captured(1).toInt(),
                   {size.captured(1).toDouble(), size.captured(2).toDouble()}};
}

// A page of a PDF in grey at MeasureDpi.
QImage RenderPage(const QString& pdf, int page = 1) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    if (!Run("pdftoppm",
             {QStringLiteral("-r"), QString::number(MeasureDpi), QStringLiteral("-gray"),
              QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
              QString::number(page), QStringLiteral("-singlefile"), pdf, prefix}))
        return {};
    return QImage(prefix + QStringLiteral(".pgm"));
}

int Px(double mm) {
    return int(std::floor(mm / MmPerInch * MeasureDpi));
}

// The middle of the dark pixels within `radiusMm` of `aroundMm` (weighted by darkness, so
// that the antialiased rim counts as much as it is covered); nothing when there are none.
std::optional<QPointF> DarkCentre(const QImage& page, QPointF aroundMm, double radiusMm) {
    double sx = 0, sy = 0, sw = 0;
    for (int y = Px(aroundMm.y() - radiusMm); y <= Px(aroundMm.y() + radiusMm); ++y)
        for (int x = Px(aroundMm.x() - radiusMm); x <= Px(aroundMm.x() + radiusMm); ++x) {
            if (!page.valid(x, y)) continue;
            const double w = 255 - qGray(page.pixel(x, y));
            sx += w * (x + 0.5);
            sy += w * (y + 0.5);
            sw += w;
        }
    if (sw < 255) return std::nullopt;
    return QPointF(sx / sw, sy / sw) * (MmPerInch / MeasureDpi);
}

QString Off(const std::optional<QPointF>& got, QPointF want, const QString& what) {
    if (!got)
        return QStringLiteral("%1: no print near (%2, %3) mm")
            .arg(what)
            .arg(want.x())
            .arg(want.y());
    const QPointF d = *got - want;
    if (std::hypot(d.x(), d.y()) <= Precision) return {};
    return QStringLiteral("%1: found (%2, %3) mm, expected (%4, %5) mm")
        .arg(what)
        .arg(got->x(), 0, 'f', 3)
        .arg(got->y(), 0, 'f', 3)
        .arg(want.x(), 0, 'f', 3)
        .arg(want.y(), 0, 'f', 3);
}

// What a person does in the print dialog before pressing Print.
struct DialogChoice {
    DialogChoice(QString printer_, QString layout_ = {})
        : printer(std::move(printer_)), layout(std::move(layout_)) {}
    QString printer;
    QString layout;  // empty: the Label sheet page as it comes up
    int copies = 1;
    int sheets = 1;
    std::optional<output::SheetCalibration> calibration;  // typed for the dialog's printer
    std::function<void()> beforePrint;                    // what else happens meanwhile
};

// Shows Qt's own print dialog where the window asks for its print dialog, works it as a
// person would and presses Print.
void AnswerWithRealDialog(LoadedWindow& lw, const DialogChoice& choice, bool* worked) {
    lw.dialogs().AnswerPrinter([choice, worked](CommonDialog& d, QPrinter& printer) {
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            timer.stop();
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
            auto* tab =
                d.OptionTabs.isEmpty() ? nullptr : dynamic_cast<LabelSheetTab*>(d.OptionTabs[0]);
            auto* layouts = dialog->findChild<QComboBox*>(QStringLiteral("cboLayout"));
            auto* sheets = dialog->findChild<QSpinBox*>(QStringLiteral("spnSheets"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            *worked = printers && copies && tab && layouts && sheets && buttons &&
                      printers->findText(choice.printer) >= 0;
            if (!*worked) {
                dialog->reject();
                return;
            }
            printers->setCurrentIndex(printers->findText(choice.printer));
            copies->setValue(choice.copies);
            if (!choice.layout.isEmpty())
                layouts->setCurrentIndex(layouts->findText(choice.layout));
            sheets->setValue(choice.sheets);
            if (choice.calibration) {
                // Typed into the calibration boxes: the tab's choice as it stands, with them.
                output::SheetChoice typed = tab->Choice().value();
                typed.calibration = *choice.calibration;
                tab->SetChoice(typed);
            }
            if (choice.beforePrint) choice.beforePrint();
            buttons->button(QDialogButtonBox::Ok)->click();
        });
        timer.start();
        forms::QtDialogService real;
        return real.ShowPrinter(d, printer);
    });
}

// Prints the window's design through the dialog; the new job's number, or 0 when no job
// reached the queue.
int PrintThroughDialog(LoadedWindow& lw, const DialogChoice& choice) {
    const QList<int> before = Jobs(choice.printer);
    bool worked = false;
    AnswerWithRealDialog(lw, choice, &worked);
    lw.w().OutputDesign(true);
    if (!worked)
        qWarning("the print dialog was not as expected (printer %s)", qPrintable(choice.printer));
    if (!QPrinterInfo::availablePrinterNames().contains(choice.printer)) return 0;
    for (int job : Jobs(choice.printer))
        if (!before.contains(job)) return job;
    return 0;
}

// A queue of the tests' own, on the A4 PDF printer's driver.
bool AddLeavingQueue() {
    QFile::remove(Cups.Out(Leaving + QStringLiteral(".pdf")));
    return Run("lpadmin",
               {QStringLiteral("-p"), Leaving, QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("file://") + Cups.Out(Leaving + QStringLiteral(".pdf")),
                QStringLiteral("-m"), PdfModel, QStringLiteral("-o"),
                QStringLiteral("PageSize=A4")})
        .has_value();
}

QStringList Messages(LoadedWindow& lw) {
    QStringList texts;
    for (const auto& call : lw.dialogs().CallsOf(QStringLiteral("MsgBox"))) texts << call.text;
    return texts;
}

}  // namespace

class TestPrintSystem : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void discTrayPageSize_data();
    void discTrayPageSize();
    void sheetPaperSize_data();
    void sheetPaperSize();
    void copiesAndSheets_data();
    void copiesAndSheets();
    void calibrationPerPrinter_data();
    void calibrationPerPrinter();
    void printerGoesAway_data();
    void printerGoesAway();
    void runOfDiscs_data();
    void runOfDiscs();
};

void TestPrintSystem::initTestCase() {
    const QString dir = qEnvironmentVariable("ORBELLINE_CUPS_DIR");
    if (dir.isEmpty())
        QSKIP("No private CUPS: run this test through CTest, which starts one around it.");
    QFile base(dir + QStringLiteral("/base"));
    if (!base.open(QIODevice::ReadOnly))
        QSKIP("No CUPS on this machine (cupsd, lpadmin or ipptool missing): nothing to print to.");
    Cups.base = QString::fromLocal8Bit(base.readAll()).trimmed();
    Cups.socket = Cups.base + QStringLiteral("/sock/cups.sock");
    for (const char* tool :
         {"lpstat", "lpadmin", "ipptool", "cupsdisable", "cupsenable", "pdfinfo", "pdftoppm"})
        QVERIFY2(!Tool(tool).isEmpty(), tool);
    // Qt's printing and the CUPS tools find the scheduler here, never the machine's.
    qputenv("CUPS_SERVER", Cups.socket.toLocal8Bit());
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    for (const QString& queue : {DiscTray, OfficeA4, OfficeLetter})
        QVERIFY2(printers.contains(queue), qPrintable(printers.join(QLatin1Char(' '))));
    // Pages of this size are larger than Qt reads by default.
    QImageReader::setAllocationLimit(512);
}

void TestPrintSystem::init() {
    // Each test starts from no remembered sheet and no calibration.
    QSettings().remove(QStringLiteral("LabelSheet"));
}

// The disc-tray layout takes the tray's own page where the printer's driver has one, and a
// square of the disc's size elsewhere; either way the disc's centre is the page's.
void TestPrintSystem::discTrayPageSize_data() {
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("media");  // empty: a custom size
    QTest::addColumn<double>("pagePt");  // the spooled page's side
    QTest::newRow("disc-tray printer") << DiscTray << QStringLiteral("CD5Inch") << 329.0;
    QTest::newRow("A4 printer") << OfficeA4 << QString() << 340.0;
    QTest::newRow("Letter printer") << OfficeLetter << QString() << 340.0;
}

void TestPrintSystem::discTrayPageSize() {
    QFETCH(QString, printer);
    QFETCH(QString, media);
    QFETCH(double, pagePt);
    LoadedWindow lw;
    lw.w().picBG->SetBackColor(0x000000);  // the printable ring all black
    const int job = PrintThroughDialog(lw, {printer, TrayLayout});
    QVERIFY2(Messages(lw).isEmpty(), qPrintable(Messages(lw).join(QLatin1Char('\n'))));
    QVERIFY2(job > 0, "no job reached the queue");
    QCOMPARE(WaitForJob(job), QStringLiteral("completed"));

    const QHash<QString, QString> attributes = JobAttributes(job);
    if (media.isEmpty())
        QVERIFY2(attributes.value(QStringLiteral("media")).startsWith(QLatin1String("Custom.")),
                 qPrintable(attributes.value(QStringLiteral("media"))));
    else
        QCOMPARE(attributes.value(QStringLiteral("media")), media);

    const QString spooled = Cups.Spooled(job);
    const auto info = ReadPdfInfo(spooled);
    QVERIFY(info);
    QCOMPARE(info->pages, 1);
    QCOMPARE(info->sizePt, QSizeF(pagePt, pagePt));
    const QImage page = RenderPage(spooled);
    QVERIFY(!page.isNull());
    const double centre = pagePt / PointsPerMm / 2;
    const QString off =
        Off(DarkCentre(page, {centre, centre}, 70), {centre, centre}, QStringLiteral("ring"));
    QVERIFY2(off.isEmpty(), qPrintable(off));
    // The ring is printed, out to the disc's edge or the page's.
    QCOMPARE(qGray(page.pixel(Px(centre + 40), Px(centre))), 0);

    if (printer == DiscTray) {
        // The driver wrote the printer's own data: Epson's remote-mode preamble, then raster.
        QFile out(Cups.Out(QStringLiteral("DiscTray.prn")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray data = out.readAll();
        QVERIFY2(data.size() > 10000, qPrintable(QString::number(data.size())));
        QVERIFY(data.startsWith(QByteArray("\0\0\0\x1b\x01@EJL", 9)));
    }
}

// A label sheet goes out on its own paper, whatever the queue's paper, and its labels are
// where the sheet has them on what the queue wrote.
void TestPrintSystem::sheetPaperSize_data() {
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("media");
    QTest::newRow("A4 sheet, A4 printer") << OfficeA4 << A4Sheet << QStringLiteral("A4");
    QTest::newRow("Letter sheet, Letter printer")
        << OfficeLetter << LetterSheet << QStringLiteral("Letter");
    QTest::newRow("A4 sheet, Letter printer") << OfficeLetter << A4Sheet << QStringLiteral("A4");
    QTest::newRow("Letter sheet, A4 printer")
        << OfficeA4 << LetterSheet << QStringLiteral("Letter");
}

void TestPrintSystem::sheetPaperSize() {
    QFETCH(QString, printer);
    QFETCH(QString, layout);
    QFETCH(QString, media);
    const SheetFacts facts = Facts(layout);
    LoadedWindow lw;
    lw.w().picBG->SetBackColor(0x000000);
    const QString written = Cups.Out(printer + QStringLiteral(".pdf"));
    QFile::remove(written);
    const int job = PrintThroughDialog(lw, {printer, layout});
    QVERIFY2(Messages(lw).isEmpty(), qPrintable(Messages(lw).join(QLatin1Char('\n'))));
    QVERIFY2(job > 0, "no job reached the queue");
    QCOMPARE(WaitForJob(job), QStringLiteral("completed"));
    QCOMPARE(JobAttributes(job).value(QStringLiteral("media")), media);
    for (const QString& pdf : {Cups.Spooled(job), written}) {
        const auto info = ReadPdfInfo(pdf);
        QVERIFY2(info, qPrintable(pdf));
        QCOMPARE(info->sizePt, facts.paperPt);
        const QImage page = RenderPage(pdf);
        for (const QPointF& c : facts.centresMm) {
            const QString off = Off(DarkCentre(page, c, 62), c, QStringLiteral("label"));
            QVERIFY2(off.isEmpty(), qPrintable(pdf + QStringLiteral(": ") + off));
        }
    }
}

// The dialog's copies and the Label sheet page's sheets: the queue prints their product.
void TestPrintSystem::copiesAndSheets_data() {
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("sheets");
    QTest::newRow("1 copy of 3 sheets") << 1 << 3;
    QTest::newRow("2 copies of 1 sheet") << 2 << 1;
    QTest::newRow("2 copies of 3 sheets") << 2 << 3;
}

void TestPrintSystem::copiesAndSheets() {
    QFETCH(int, copies);
    QFETCH(int, sheets);
    LoadedWindow lw;
    lw.w().picBG->SetBackColor(0x000000);
    const QString written = Cups.Out(QStringLiteral("OfficeA4.pdf"));
    QFile::remove(written);
    DialogChoice choice(OfficeA4, A4Sheet);
    choice.copies = copies;
    choice.sheets = sheets;
    const int job = PrintThroughDialog(lw, choice);
    QVERIFY2(Messages(lw).isEmpty(), qPrintable(Messages(lw).join(QLatin1Char('\n'))));
    QVERIFY2(job > 0, "no job reached the queue");
    QCOMPARE(WaitForJob(job), QStringLiteral("completed"));
    const QHash<QString, QString> attributes = JobAttributes(job);
    QCOMPARE(attributes.value(QStringLiteral("copies"), QStringLiteral("1")).toInt(), copies);
    QCOMPARE(ReadPdfInfo(Cups.Spooled(job)).value_or(PdfInfo{}).pages, sheets);
    const auto out = ReadPdfInfo(written);
    QVERIFY(out);
    QCOMPARE(out->pages, copies * sheets);
    // Every page that came out is the sheet, the last as the first.
    const QImage last = RenderPage(written, out->pages);
    for (const QPointF& c : Facts(A4Sheet).centresMm)
        QVERIFY(Off(DarkCentre(last, c, 62), c, QStringLiteral("label")).isEmpty());
}

// A calibration typed for one printer moves the print on that printer's queue only, even
// where the printer is changed in the dialog without the Label sheet page ever shown.
void TestPrintSystem::calibrationPerPrinter_data() {
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QPointF>("offsetMm");
    QTest::newRow("the printer it was typed for") << OfficeA4 << QPointF(2.0, -1.5);
    QTest::newRow("another printer") << OfficeLetter << QPointF();
}

void TestPrintSystem::calibrationPerPrinter() {
    QFETCH(QString, printer);
    QFETCH(QPointF, offsetMm);
    LoadedWindow lw;
    lw.w().picBG->SetBackColor(0x000000);
    // First the calibration is typed in, for the A4 printer, with the sheet chosen.
    DialogChoice typing(OfficeA4, A4Sheet);
    typing.calibration = output::SheetCalibration{2.0, -1.5, 100};
    const int typedJob = PrintThroughDialog(lw, typing);
    QVERIFY(typedJob > 0);
    QCOMPARE(WaitForJob(typedJob), QStringLiteral("completed"));
    // Then the remembered sheet is printed, the printer picked and nothing else touched.
    const QString written = Cups.Out(printer + QStringLiteral(".pdf"));
    QFile::remove(written);
    const int job = PrintThroughDialog(lw, {printer});
    QVERIFY2(Messages(lw).isEmpty(), qPrintable(Messages(lw).join(QLatin1Char('\n'))));
    QVERIFY2(job > 0, "no job reached the queue");
    QCOMPARE(WaitForJob(job), QStringLiteral("completed"));
    const QImage page = RenderPage(written);
    QVERIFY(!page.isNull());
    for (const QPointF& c : Facts(A4Sheet).centresMm) {
        const QString off =
            Off(DarkCentre(page, c + offsetMm, 62), c + offsetMm, QStringLiteral("label"));
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }
}

// The printer goes away after it was chosen and before the print reaches it: one message
// that names it and says what became of the print, and nothing lost — the design, the
// remembered sheet, and (on a stopped queue) the job itself.
void TestPrintSystem::printerGoesAway_data() {
    QTest::addColumn<bool>("deleted");  // else stopped
    QTest::newRow("queue deleted") << true;
    QTest::newRow("queue stopped") << false;
}

void TestPrintSystem::printerGoesAway() {
    QFETCH(bool, deleted);
    QVERIFY(AddLeavingQueue());
    LoadedWindow lw;
    lw.w().picBG->SetBackColor(0x000000);
    lw.w().Saved = false;
    const QList<int> otherJobs = JobsOfFixedQueues();
    const QString written = Cups.Out(Leaving + QStringLiteral(".pdf"));
    DialogChoice choice(Leaving, A4Sheet);
    choice.beforePrint = [deleted] {
        if (deleted)
            Run("lpadmin", {QStringLiteral("-x"), Leaving});
        else
            Run("cupsdisable", {Leaving});
    };
    const int job = PrintThroughDialog(lw, choice);
    const QStringList messages = Messages(lw);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(QStringLiteral("'%1'").arg(Leaving)), qPrintable(messages[0]));
    QVERIFY(!lw.w().Saved);  // printing is no saving
    if (deleted) {
        QVERIFY2(messages[0].contains(QLatin1String("nothing was printed")),
                 qPrintable(messages[0]));
        // Nor did it go to another printer (the default one, say).
        QCOMPARE(JobsOfFixedQueues(), otherJobs);
        // Back again, the printer gets the remembered sheet with nothing chosen anew.
        QVERIFY(AddLeavingQueue());
        const int again = PrintThroughDialog(lw, {Leaving});
        QVERIFY(again > 0);
        QCOMPARE(WaitForJob(again), QStringLiteral("completed"));
        QCOMPARE(Messages(lw).size(), 1);
    } else {
        QVERIFY2(messages[0].contains(QLatin1String("waits")), qPrintable(messages[0]));
        // The job waits in the stopped queue and prints once the queue is started.
        QVERIFY(job > 0);
        QTest::qWait(500);
        QVERIFY(!QFile::exists(written));
        QVERIFY(Run("cupsenable", {Leaving}));
        QCOMPARE(WaitForJob(job), QStringLiteral("completed"));
    }
    const auto info = ReadPdfInfo(written);
    QVERIFY(info);
    QCOMPARE(info->sizePt, Facts(A4Sheet).paperPt);
    const QImage page = RenderPage(written);
    for (const QPointF& c : Facts(A4Sheet).centresMm)
        QVERIFY(Off(DarkCentre(page, c, 62), c, QStringLiteral("label")).isEmpty());
    Run("lpadmin", {QStringLiteral("-x"), Leaving});
}

// A run of five records on a sheet of two discs, its data file chosen in the real dialog's
// Label sheet page: three sheets, each record on its own label in reading order (on plain
// paper a page a record), the run kept with the design as one step. A caption whose field the data
// file lacks prints nothing and says which field, file and line.
void TestPrintSystem::runOfDiscs_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("layout");   // empty: the plain page, a page a disc
    QTest::addColumn<QString>("message");  // empty: printed
    QTest::newRow("5 records on 2-disc sheets") << "${title}" << A4Sheet << QString();
    QTest::newRow("5 records on plain pages") << "${title}" << QString() << QString();
    QTest::newRow("a field the data file lacks")
        << "${title} ${year}" << A4Sheet << "The field ${year} has no value";
}

void TestPrintSystem::runOfDiscs() {
    QFETCH(QString, caption);
    QFETCH(QString, layout);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("discs.csv"));
    {
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(
            "title,performer\nAlpha,Zoë\nBravo,Anaïs\nCharlie,Chloé\nDelta,Inês\n"
            "Echo,Bérénice\n");
    }
    LoadedWindow lw;
    frmLabel& w = lw.w();
    design::DesignData d;
    // A caption about the design's centre, which lands on the label's centre.
    d.items.push_back(design::TextItem{1, caption, QFont(QStringLiteral("DejaVu Sans"), 20),
                                       0x000000, QRectF(3000, 3500, 1500, 450), true});
    d.state = {2, 1, 1, 0};
    w.Doc.Assign(d);
    w.RecordStep();
    const int steps = w.History.Stack().count();

    const QString written = Cups.Out(QStringLiteral("OfficeA4.pdf"));
    QFile::remove(written);
    DialogChoice choice(OfficeA4, layout);
    choice.beforePrint = [&] {
        auto* file =
            QApplication::activeModalWidget()->findChild<QLineEdit*>(QStringLiteral("txtDataFile"));
        QVERIFY(file);
        file->setText(csv);
    };
    const int job = PrintThroughDialog(lw, choice);

    // Pressing Print keeps the run with the design, as one step.
    QCOMPARE(w.Doc.Run.dataFile, csv);
    QCOMPARE(w.History.Stack().count(), steps + 1);
    if (!message.isEmpty()) {
        QCOMPARE(job, 0);
        const QStringList said = Messages(lw);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(message) && said[0].contains(csv) &&
                     said[0].contains(QStringLiteral("line 2")),
                 qPrintable(said[0]));
        return;
    }
    QVERIFY2(Messages(lw).isEmpty(), qPrintable(Messages(lw).join(QLatin1Char('\n'))));
    QVERIFY2(job > 0, "no job reached the queue");
    QCOMPARE(WaitForJob(job), QStringLiteral("completed"));
    const QString spooled = Cups.Spooled(job);
    // Two records a sheet, the last sheet's second label left blank; or a page a disc, the
    // design from the page's corner as the program always printed it.
    const bool sheet = !layout.isEmpty();
    const int perPage = sheet ? 2 : 1;
    const int pages = sheet ? 3 : 5;
    QCOMPARE(ReadPdfInfo(spooled).value_or(PdfInfo{}).pages, pages);
    const QList<QPointF> centres =
        sheet ? Facts(A4Sheet).centresMm : QList<QPointF>{QPointF(251, 249) * MmPerInch / 96};
    const QStringList titles = {"Alpha", "Bravo", "Charlie", "Delta", "Echo"};
    for (int page = 1; page <= pages; ++page) {
        const auto words = Words(spooled, page);
        QCOMPARE(words.size(), std::min(perPage, int(titles.size()) - (page - 1) * perPage));
        for (int at = 0; at < words.size(); ++at) {
            QCOMPARE(words[at].first, titles[(page - 1) * perPage + at]);
            const QPointF off = words[at].second - centres[at];
            QVERIFY2(std::hypot(off.x(), off.y()) < 15,
                     qPrintable(QStringLiteral("%1 at (%2, %3) mm")
                                    .arg(words[at].first)
                                    .arg(words[at].second.x())
                                    .arg(words[at].second.y())));
        }
    }
    // Undo takes the run back.
    w.Undo();
    QVERIFY(!w.Doc.Run.IsRun());
}

QTEST_MAIN(TestPrintSystem)
#include "tst_print_system.moc"
