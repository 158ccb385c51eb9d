// Label sheets: the print must land on the labels of real stock, so each layout is printed
// to PDF, the PDF rendered, and the design's marks found where the labels are. A user's
// layout file with a fault must say what is wrong and leave the built-in layouts usable.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "design/DesignFile.h"
#include "design/Document.h"
#include "output/DiscRun.h"
#include "output/Export.h"
#include "output/LabelTemplates.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinter.h"
#include "sheettab/LabelSheetTab.h"
#include "sheettab/SheetPreview.h"
#include "sheettab/StockGuide.h"

using namespace output;

// Checks that label sheet layouts put print where real stock's labels are, and that the sheet tab,
// its remembered settings and the layout file reader behave. Each print test builds a small design
// of grey fill and black dots. It prints the design through PrintSheets or PrintCalibrationPage
// into a PDF and renders the first page to a grey image with pdftoppm. DarkCentre, Grey and Near
// then find the dots' centres and the grey's edges in millimetres. Tests that need pdftoppm,
// pdfinfo or the installed template library skip when these are absent. Tab tests drive
// LabelSheetTab through child widgets found by object name, each with a QSettings file in its own
// temporary folder; the two metatype declarations let SheetCalibration and PrintableRing be QTest
// data columns.
Q_DECLARE_METATYPE(output::SheetCalibration)
Q_DECLARE_METATYPE(output::PrintableRing)

namespace {

// Design pixels are at 96 per inch, so one is 25.4 / 96 ≈ 0.2646 mm on paper at true size, and the
// dots' 100 pixels are 26.458 mm.
constexpr double MmPerPixel = 25.4 / 96.0;
// Pages are rendered at 600 dots per inch, one pixel 0.0423 mm, so the 0.1 mm tolerance spans
// about 2.4 pixels. Px and DarkCentre convert with this value, so an image rendered at another
// resolution must be measured with its own pixel size, as inkOnlyOnTheLabel does.
constexpr int RenderDpi = 600;
// How far a found mark may be from where it is expected: a straight-line distance in Near, a
// per-axis difference where a test compares one coordinate.
constexpr double Precision = 0.1;  // mm

// The design frame's label centre and extent per format (0 Standard, 1 Jewel Case,
// 2 Mini Case, 3 Mini Disk).
struct FormatFrame {
    // The label's centre in design pixels.
    QPointF centrePx;
    // Width and height of the square label in design pixels: 452 px is about 119.6 mm, 300 px
    // about 79.4 mm.
    double sizePx;
};
// Indexed by the format number the tests pass to surface::LabelFormat, so the order has to follow
// the four formats listed above.
constexpr FormatFrame Frames[] = {
    {{251, 249}, 452}, {{250.5, 249.5}, 451}, {{251, 249}, 300}, {{251, 248}, 300}};

// The labels of the built-in layouts as the stock is sold, in millimetres.
struct KnownLayout {
    // Must equal the built-in layout's name exactly: BuiltIn looks it up by this text, and
    // builtInLayouts compares the whole list of names in order.
    const char* name;
    // Paper size in millimetres, compared with the loaded layout within 1e-6.
    double paperW, paperH;
    // A zero diameter marks an insert: builtInLayouts then expects LabelKind::Insert with crop
    // marks, and fitByFormat expects formats 1 and 2.
    double diameter, hole;  // 0 for inserts
    // Centres in millimetres from the paper's top left corner, in position order: index 0 is
    // position 1.
    QList<QPointF> centres;
};
// The order here is the order LoadSheetLayouts gives the built-ins; tests also pick entries by
// index (1, 3 and 4), so inserting an entry shifts what they test.
const QList<KnownLayout> Known = {
    {"Letter, 2 discs of 117.5 mm", 215.9, 279.4, 117.5, 41.3, {{107.95, 76.2}, {107.95, 203.2}}},
    {"A4, 2 discs of 117.4 mm", 210, 297, 117.4, 41.2, {{104.7, 80.5}, {104.7, 217.5}}},
    {"A4, 2 discs of 117.0 mm", 210, 297, 117.0, 41.0, {{105.0, 79.9}, {105.0, 216.9}}},
    {"A4, 6 discs of 78 mm",
     210,
     297,
     78,
     18,
     {{56, 60.5}, {154, 60.5}, {56, 148.5}, {154, 148.5}, {56, 236.5}, {154, 236.5}}},
    {"Letter, 6 discs of 76.2 mm",
     215.9,
     279.4,
     76.2,
     17,
     {{63.5, 57.15},
      {152.4, 57.15},
      {63.5, 139.7},
      {152.4, 139.7},
      {63.5, 222.25},
      {152.4, 222.25}}},
    {"A4, case insert", 210, 297, 0, 0, {{105, 148.5}}},
    {"Letter, case insert", 215.9, 279.4, 0, 0, {{107.95, 139.7}}},
};
// The case pieces' plain pages, which follow them in the file (measured in tst_formats).
const QStringList PiecePages = {QStringLiteral("A4 with crop marks"),
                                QStringLiteral("US Letter with crop marks")};

// The test design: the frame in mid grey (so the bleed and its limit show), a dot 100
// pixels left of the label's centre and one 100 pixels right of it (so the centre, true
// size and scale show), on the label, clear of any disc's hole.
constexpr int DotRadiusPx = 3;
// DotDistancePx times MmPerPixel is 26.458 mm on paper; with a calibration scale of 103 % the
// tests look for the dots 27.25 mm from the centre.
constexpr double DotDistancePx = 100;
// Offset from a label's centre to TestDesign's right dot; subtracting it gives the left dot.
const QPointF DotsRight(DotDistancePx* MmPerPixel, 0);  // on paper, at true size
// Offset from a label's centre to OtherDesign's lower dot; subtracting it gives the upper one.
const QPointF DotsDown(0, DotDistancePx* MmPerPixel);

// Builds the design for a format: centre and size come from Frames, and paint fills well past the
// label in grey 160 before drawing the two dots, so a point out to the bleed limit reads 160 and
// each dark pixel belongs to a dot. The lambda captures the centre by value, so the design stays
// usable after this function returns.
SheetDesign TestDesign(int format) {
    const FormatFrame f = Frames[format];
    SheetDesign design;
    design.centrePx = f.centrePx;
    design.labelSizePx = QSizeF(f.sizePx, f.sizePx);
    design.paint = [c = f.centrePx](QPainter& p, const imaging::RenderContext&) {
        // The fill covers the whole design frame, so where the grey stops on paper is decided by
        // the sheet code's clip and bleed; labelsLandOnTheirCentres expects it to stop at the
        // label's edge plus the bleed.
        p.fillRect(QRectF(0, 0, 501, 490), QColor(160, 160, 160));
        p.setPen(Qt::NoPen);
        // Black dots of radius 3 px, about 0.8 mm, on the horizontal line through the centre: one
        // 100 px left of it, one 100 px right.
        p.setBrush(Qt::black);
        for (const double side : {-1.0, 1.0})
            p.drawEllipse(c + QPointF(side * DotDistancePx, 0), DotRadiusPx, DotRadiusPx);
    };
    return design;
}

// The same design in another grey, its dots above and below the centre: which design a
// label got shows in both.
constexpr int OtherGrey = 90;

// Keeps TestDesign's centre and size and replaces only paint: grey 90 and the dots on the vertical
// line, so designPerPosition can tell which design landed where both by the fill and by the dots'
// direction.
SheetDesign OtherDesign(int format) {
    SheetDesign design = TestDesign(format);
    // The centre is captured by value from the copied design, not taken from Frames again, so both
    // designs share it.
    design.paint = [c = design.centrePx](QPainter& p, const imaging::RenderContext&) {
        p.fillRect(QRectF(0, 0, 501, 490), QColor(OtherGrey, OtherGrey, OtherGrey));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (const double side : {-1.0, 1.0})
            p.drawEllipse(c + QPointF(0, side * DotDistancePx), DotRadiusPx, DotRadiusPx);
    };
    return design;
}

// Test templates kept in the source tree, read by templatesLandOnTheirCentres, tabSearch and
// tabRemembersStockOutline.
const QString TemplatesDir = QStringLiteral(ORBELLINE_SOURCE_DIR "/tests/data/templates");
// The installed template library's folder; each test that reads it skips with a message when the
// folder is absent.
const QString InstalledDir = QStringLiteral("/usr/share/libglabels-3.0/templates");

// A disc template by brand and part from a folder's files; null when there is none.
std::optional<SheetLayout> Template(const QString& folder, const QString& brand,
                                    const QString& part) {
    // Reads every template file of the folder on each call and returns the first layout whose
    // brand and part both match exactly; read faults are not looked at here.
    for (const SheetLayout& l : ReadLabelTemplates({folder}).layouts)
        if (l.brand == brand && l.part == part) return l;
    return std::nullopt;
}

// Full path of a program on PATH, or an empty string when it is not found; tests check for empty
// and skip before calling RenderPdf or the pdfinfo helpers.
QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// The first page of a PDF in grey at `dpi`.
QImage RenderPdf(const QString& pdf, int dpi = RenderDpi) {
    // pdftoppm adds the image extension to this prefix; with -gray and -singlefile it writes one
    // file, the prefix plus .pgm, for page 1 only, next to the PDF in the test's temporary folder.
    const QString prefix = pdf + QStringLiteral(".page");
    QProcess p;
    p.start(Tool("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                               QStringLiteral("-singlefile"), pdf, prefix});
    // A run that takes over 60 s or exits non-zero gives a null image, which callers check with
    // isNull before measuring.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    // A page at this resolution is larger than Qt reads by default.
    QImageReader::setAllocationLimit(512);
    // An image file that is missing or unreadable also gives a null image.
    return QImage(prefix + QStringLiteral(".pgm"));
}

// The first page's size in points, as pdfinfo reads it.
QSizeF PdfPageSize(const QString& pdf) {
    // pdfinfo prints the first page's size as 'Page size: W x H pts'; a missing tool, a timeout or
    // an unmatched line gives an empty QSizeF. A 120 mm printable disc reads as 340 x 340.
    QProcess p;
    p.start(Tool("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                       .match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// Page count from pdfinfo's 'Pages:' line, or -1 when the line is not found, so a failed run never
// equals an expected count.
int PdfPages(const QString& pdf) {
    QProcess p;
    p.start(Tool("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Millimetres to a pixel index at RenderDpi, rounded down so the index is the pixel that contains
// the point: 10 mm is 236.2 pixels, pixel 236.
int Px(double mm) {
    return static_cast<int>(std::floor(mm / 25.4 * RenderDpi));
}

// Grey level from 0 to 255 of the one pixel containing the point; images from RenderPdf are grey,
// so qGray gives the rendered value.
int Grey(const QImage& page, QPointF mm) {
    return qGray(page.pixel(Px(mm.x()), Px(mm.y())));
}

// The centre of the pixels darker than `threshold` within `radiusMm` of `aroundMm`, in mm;
// nothing when there are none. Weighted by darkness, so thin antialiased lines count too.
std::optional<QPointF> DarkCentre(const QImage& page, QPointF aroundMm, double radiusMm,
                                  int threshold = 100) {
    // Sums of weighted pixel centres and of weights over the square, not a circle, that reaches
    // radiusMm each way from aroundMm.
    double sx = 0, sy = 0, sw = 0;
    for (int y = Px(aroundMm.y() - radiusMm); y <= Px(aroundMm.y() + radiusMm); ++y)
        for (int x = Px(aroundMm.x() - radiusMm); x <= Px(aroundMm.x() + radiusMm); ++x) {
            // A square that reaches past the page's edge is cut to the page instead of reading
            // outside it.
            if (!page.valid(x, y)) continue;
            const int v = qGray(page.pixel(x, y));
            // A pixel's weight is how far it lies below the threshold: with threshold 100 black
            // counts 100 and grey 90 counts 10, so a faint antialiased rim pulls the centre less
            // than a dot's core.
            if (v >= threshold) continue;
            const double w = threshold - v;
            // The +0.5 takes the pixel's centre: a single dark pixel at index 236 reports 236.5
            // px, 10.012 mm.
            sx += w * (x + 0.5);
            sy += w * (y + 0.5);
            sw += w;
        }
    // No pixel darker than the threshold; callers treat this as a missing mark and fail or expect
    // it.
    if (sw == 0) return std::nullopt;
    // Pixel coordinates back to millimetres at RenderDpi.
    return QPointF(sx / sw, sy / sw) * (25.4 / RenderDpi);
}

// Empty when got lies within Precision of want as a straight-line distance, otherwise a message
// with both points to three decimals, so a test passes on isEmpty and prints the message on
// failure. A miss of 0.06 mm across and 0.06 mm down is 0.085 mm and passes.
QString Near(QPointF got, QPointF want) {
    const QPointF d = got - want;
    if (std::hypot(d.x(), d.y()) <= Precision) return {};
    return QStringLiteral("found (%1, %2) mm, expected (%3, %4) mm")
        .arg(got.x(), 0, 'f', 3)
        .arg(got.y(), 0, 'f', 3)
        .arg(want.x(), 0, 'f', 3)
        .arg(want.y(), 0, 'f', 3);
}

// Loads the built-in layouts once, on first use, and keeps them for the whole run, so the returned
// reference stays valid; an unknown name ends the run with qFatal rather than failing one test,
// also when called from a _data function.
const SheetLayout& BuiltIn(const QString& name) {
    static const QList<SheetLayout> layouts = LoadSheetLayouts(QString()).layouts;
    const SheetLayout* l = FindSheetLayout(layouts, name);
    if (!l) qFatal("no built-in layout %s", qPrintable(name));
    return *l;
}

// Prints the chosen sheets through PrintSheets into dir/sheet.pdf on a high-resolution PDF printer
// with the printer render target, and returns that path; a second call in the same folder writes
// over the same file.
QString PrintToPdf(const QString& dir, const SheetLayout& layout, const SheetChoice& choice,
                   const SheetDesignSet& design) {
    const QString pdf = dir + QStringLiteral("/sheet.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    PrintSheets(printer, layout, choice, design, {.target = imaging::RenderTarget::Printer});
    return pdf;
}

// Opens with Truncate so a longer file written earlier at the same path leaves nothing behind; a
// failed open fails the test through QVERIFY.
void WriteFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

}  // namespace

// Each private slot is a test run by QTEST_MAIN; a slot ending in _data fills the rows that the
// slot of the same name then runs once each.
class TestSheets : public QObject {
    Q_OBJECT

private slots:
    void builtInLayouts();
    void labelsLandOnTheirCentres_data();
    void labelsLandOnTheirCentres();
    void chosenPositionsAndSheets();
    void previewShowsOutlines();
    void calibrationPage();
    void userFileAddsAndReplaces();
    void badUserFile_data();
    void badUserFile();
    void fitByFormat_data();
    void fitByFormat();
    void positionsText_data();
    void positionsText();
    void tabRemembersChoiceAndCalibration();
    void tabOffersFittingLayouts();
    void templatesLandOnTheirCentres_data();
    void templatesLandOnTheirCentres();
    void inkOnlyOnTheLabel_data();
    void inkOnlyOnTheLabel();
    void discTrayPages_data();
    void discTrayPages();
    void discTrayPageSize_data();
    void discTrayPageSize();
    void discTrayCalibrationPage();
    void designPerPosition();
    void designFilesOnASheet();
    void resolveByBrandAndPart_data();
    void resolveByBrandAndPart();
    void tabSearch_data();
    void tabSearch();
    void tabDesignPerPosition();
    void tabRingPerPrinter();
    void tabRemembersStockOutline_data();
    void tabRemembersStockOutline();
    void tabOffersCaseStock_data();
    void tabOffersCaseStock();
    void caseStockFoldLinesNeverPrint();
    void calibrationPageTurnsWithThePiece_data();
    void calibrationPageTurnsWithThePiece();
    void tabRun_data();
    void tabRun();
};

// Checks the built-in set: it loads without error, its names come in the order Known, then the two
// piece pages, then the 120 mm and 80 mm printable discs, and each Known entry's kind, crop marks,
// paper, diameter and hole match the stock.
void TestSheets::builtInLayouts() {
    const SheetLayoutSet set = LoadSheetLayouts(QString());
    QVERIFY2(set.error.isEmpty(), qPrintable(set.error));
    QStringList names;
    for (const KnownLayout& k : Known) names.append(QString::fromLatin1(k.name));
    names << PiecePages;
    names << QStringLiteral("Printable disc, 120 mm (disc tray)")
          << QStringLiteral("Printable disc, 80 mm (disc tray)");
    QCOMPARE(SheetLayoutNames(set.layouts), names);
    for (const KnownLayout& k : Known) {
        const SheetLayout& l = BuiltIn(QString::fromLatin1(k.name));
        // A layout with a diameter is a disc; the two inserts, with none, are inserts.
        QCOMPARE(l.kind, k.diameter > 0 ? LabelKind::Disc : LabelKind::Insert);
        // Crop marks are on exactly for the inserts and off for every disc sheet.
        QCOMPARE(l.cropMarks, l.kind == LabelKind::Insert);
        // Paper is compared within 1e-6 mm because Letter's 215.9 and 279.4 mm come from inches
        // and need not be exact in binary floating point.
        QVERIFY(qAbs(l.paperMm.width() - k.paperW) < 1e-6);
        QVERIFY(qAbs(l.paperMm.height() - k.paperH) < 1e-6);
        QCOMPARE(l.diameterMm, k.diameter);
        QCOMPARE(l.holeMm, k.hole);
    }
}

// One row for each built-in layout and each format it fits, plus a calibrated row of 1.5 mm right,
// 2 mm up and 103 % for its first fitting format. The five disc layouts fit one format each and
// the two inserts two, so there are 9 plain rows and 7 calibrated ones.
void TestSheets::labelsLandOnTheirCentres_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("format");
    QTest::addColumn<SheetCalibration>("calibration");
    for (int i = 0; i < Known.size(); ++i) {
        const SheetLayout& l = BuiltIn(QString::fromLatin1(Known[i].name));
        bool first = true;
        for (int format = 0; format < 4; ++format) {
            // Only formats 0 to 3: Frames knows the design frame for these four.
            if (!LayoutFitsFormat(l, surface::LabelFormat(format))) continue;
            QTest::addRow("%s, format %d", Known[i].name, format)
                << i << format << SheetCalibration{};
            // first is cleared after the first fitting format, so only that format gets a
            // calibrated row.
            if (first)
                QTest::addRow("%s, format %d, calibrated", Known[i].name, format)
                    << i << format << SheetCalibration{1.5, -2.0, 103.0};
            first = false;
        }
    }
}

// Prints one sheet with TestDesign, renders it and checks at each label: both dots at the centre
// plus the calibration offset, at the dot distance times the scale; grey just inside the label's
// edge plus the bleed and white just outside; and for inserts a crop mark beside the top right
// corner.
void TestSheets::labelsLandOnTheirCentres() {
    QFETCH(int, layout);
    QFETCH(int, format);
    QFETCH(SheetCalibration, calibration);
    if (Tool("pdftoppm").isEmpty()) QSKIP("pdftoppm (poppler-utils) is not installed");
    const KnownLayout& k = Known[layout];
    const SheetLayout& l = BuiltIn(QString::fromLatin1(k.name));
    QTemporaryDir dir;
    SheetChoice choice;
    choice.layoutName = l.name;
    choice.calibration = calibration;
    // The choice names no positions, and the test expects a design on every Known centre, so an
    // empty list prints all labels.
    const QImage page = RenderPdf(PrintToPdf(dir.path(), l, choice, TestDesign(format)));
    QVERIFY(!page.isNull());
    // The page in pixels must be within 2 of the paper at 600 dpi: A4's 210 mm is 4960.6 pixels.
    QVERIFY(qAbs(page.width() - k.paperW / 25.4 * RenderDpi) < 2);
    QVERIFY(qAbs(page.height() - k.paperH / 25.4 * RenderDpi) < 2);

    // Scale as a factor: 103 % is 1.03. The test expects the calibration to move each label's
    // centre by (dx, dy) unscaled and to scale distances from that centre, so the dots' offset is
    // multiplied by s.
    const double s = calibration.scalePercent / 100;
    const QPointF offset(calibration.dxMm, calibration.dyMm);
    // The bleed the sheet code allows beyond each label's edge for this layout.
    const double bleed = SheetBleedMm(l);
    // Half the label in millimetres: the disc's radius, or for an insert half the design frame,
    // 451 px giving 59.66 mm for the Jewel Case and 300 px giving 39.69 mm for the Mini Case.
    const double halfLabel =
        k.diameter > 0 ? k.diameter / 2 : Frames[format].sizePx * MmPerPixel / 2;
    for (const QPointF& c : k.centres) {
        const QPointF at = c + offset;
        for (const QPointF want : {at - DotsRight * s, at + DotsRight * s}) {
            // A 2 mm search square around each expected dot; the grey fill, at 160, is above the
            // default threshold of 100 and does not count.
            const auto got = DarkCentre(page, want, 2.0);
            QVERIFY2(
                got,
                qPrintable(QStringLiteral("no mark near (%1, %2) mm").arg(want.x()).arg(want.y())));
            const QString off = Near(*got, want);
            QVERIFY2(off.isEmpty(), qPrintable(off));
        }
        // The design prints as bleed up to its limit beyond the label's edge, not further.
        const double edge = (halfLabel + bleed) * s;
        // 0.4 mm inside the edge must still be the fill (160 within 2) and 0.4 mm outside bare
        // paper (255): for 78 mm discs with no calibration and a bleed b, that is 38.6 + b and
        // 39.4 + b mm left of the centre.
        QVERIFY(qAbs(Grey(page, at + QPointF(-(edge - 0.4), 0)) - 160) <= 2);
        QCOMPARE(Grey(page, at + QPointF(-(edge + 0.4), 0)), 255);
        if (l.cropMarks) {
            const double h = halfLabel * s;
            // The mark is expected (bleed + 3.5 mm) × scale to the right of the label's right
            // edge, level with its top edge, and is sought within 1 mm.
            const double gap = (bleed + 1.0 + 2.5) * s;
            const auto mark = DarkCentre(page, at + QPointF(h + gap, -h), 1.0);
            QVERIFY2(mark, "no crop mark beside the insert's top right corner");
            // Only the mark's height is checked: it must be on the line of the label's top edge.
            QVERIFY(qAbs(mark->y() - (at.y() - h)) < Precision);
        }
    }
}

// Prints positions 2 and 5 of the six-disc A4 sheet on three sheets: the PDF must have three
// pages, and on the first page only positions 2 and 5 carry the design while the others stay white
// and unmarked.
void TestSheets::chosenPositionsAndSheets() {
    if (Tool("pdftoppm").isEmpty() || Tool("pdfinfo").isEmpty())
        QSKIP("pdftoppm or pdfinfo (poppler-utils) is not installed");
    const KnownLayout& k = Known[3];  // six 78 mm discs
    const SheetLayout& l = BuiltIn(QString::fromLatin1(k.name));
    QTemporaryDir dir;
    SheetChoice choice;
    choice.layoutName = l.name;
    choice.positions = {2, 5};
    choice.sheets = 3;
    // Format 3, Mini Disk, the format the 78 mm discs fit.
    const QString pdf = PrintToPdf(dir.path(), l, choice, TestDesign(3));
    QCOMPARE(PdfPages(pdf), 3);
    const QImage page = RenderPdf(pdf);
    for (int p = 1; p <= 6; ++p) {
        const QPointF c = k.centres[p - 1];
        const bool chosen = choice.positions.contains(p);
        // 10 mm right and 10 mm down is 14.1 mm from the centre: outside the 9 mm hole radius,
        // inside the 39 mm disc, clear of both dots.
        QVERIFY(qAbs(Grey(page, c + QPointF(10, 10)) - (chosen ? 160 : 255)) <= 2);
        // Unused labels get nothing, not even an outline.
        QCOMPARE(DarkCentre(page, c, k.diameter / 2 + 1, 250).has_value(), chosen);
    }
}

// Renders the preview at 100 dpi with only position 1 used: the image is the paper's size at that
// resolution, the unused position 2 shows some non-white pixel in its 80 mm square, and the used
// label's right edge is blue-dominant over the grey bleed.
void TestSheets::previewShowsOutlines() {
    const SheetLayout& l = BuiltIn(QStringLiteral("A4, 6 discs of 78 mm"));
    SheetChoice choice;
    choice.layoutName = l.name;
    choice.positions = {1};
    const int dpi = 100;
    const QImage preview = RenderSheetPreview(l, choice, TestDesign(3), dpi);
    // A4 at 100 dpi is 826.77 by 1169.29 pixels, which toSize rounds to 827 by 1169.
    QCOMPARE(preview.size(), (l.paperMm * dpi / 25.4).toSize());
    // The unused label's die-cut edge is drawn on the white paper, the used one's over the
    // design's bleed.
    const QRect unused =
        QRectF((l.centresMm[1] - QPointF(40, 40)) * dpi / 25.4, QSizeF(80, 80) * dpi / 25.4)
            .toRect();
    // Pixels under 250 in the square around position 2; no design is drawn there, so the test
    // counts them as its outline.
    int drawn = 0;
    for (int y = unused.top(); y <= unused.bottom(); ++y)
        for (int x = unused.left(); x <= unused.right(); ++x)
            drawn += qGray(preview.pixel(x, y)) < 250;
    QVERIFY(drawn > 0);
    const QPointF edge = l.centresMm[0] + QPointF(l.diameterMm / 2, 0);
    // The pixel on position 1's die-cut edge, on the horizontal line through its centre, where the
    // bleed's grey alone would have equal channels.
    const QRgb onBleed = preview.pixel(QPointF(edge * dpi / 25.4).toPoint());
    // Blue above red by more than 40 marks the outlines' colour; the grey fill has equal channels
    // and cannot pass.
    QVERIFY(qBlue(onBleed) > qRed(onBleed) + 40);
}

// Prints the calibration page of the six 76.2 mm disc Letter sheet, moved 1.2 mm left and 0.8 mm
// down, and checks each label's cross-hair, its two dashed circles and the clear ring between
// them, and the 100 mm tick on the top ruler, all moved by the offset.
void TestSheets::calibrationPage() {
    if (Tool("pdftoppm").isEmpty()) QSKIP("pdftoppm (poppler-utils) is not installed");
    const KnownLayout& k = Known[4];  // six 76.2 mm discs on Letter
    const SheetLayout& l = BuiltIn(QString::fromLatin1(k.name));
    const SheetCalibration calibration{-1.2, 0.8, 100};
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("calibration.pdf"));
    {
        QPdfWriter writer(pdf);
        PrintCalibrationPage(writer, l, calibration, QStringLiteral("Office/Laser 2"));
    }
    const QImage page = RenderPdf(pdf);
    QVERIFY(!page.isNull());
    QVERIFY(qAbs(page.height() - k.paperH / 25.4 * RenderDpi) < 2);
    const QPointF offset(calibration.dxMm, calibration.dyMm);
    for (const QPointF& c : k.centres) {
        const QPointF at = c + offset;
        // The arms, read between two ticks: the vertical one below, the horizontal one left.
        const auto vertical = DarkCentre(page, at + QPointF(0, 5.5), 0.3, 200);
        const auto horizontal = DarkCentre(page, at + QPointF(-5.5, 0), 0.3, 200);
        QVERIFY(vertical && horizontal);
        QVERIFY2(qAbs(vertical->x() - at.x()) < Precision, qPrintable(Near(*vertical, at)));
        QVERIFY2(qAbs(horizontal->y() - at.y()) < Precision, qPrintable(Near(*horizontal, at)));
        // The label's edge and its hole's, dashed, seen up and left of the centre, and
        // nothing on the ring between them.
        const QPointF upLeft = QPointF(-1, -1) / std::sqrt(2.0);
        // Radii 38.1 mm and 8.5 mm for this sheet; each circle must show ink within 0.6 mm of the
        // point at 45 degrees.
        for (const double r : {k.diameter / 2, k.hole / 2})
            QVERIFY2(DarkCentre(page, at + upLeft * r, 0.6, 200), qPrintable(QString::number(r)));
        // Midway between the circles, (76.2 + 17) / 4 = 23.3 mm from the centre, nothing within 2
        // mm may be darker than 200.
        QVERIFY(!DarkCentre(page, at + upLeft * ((k.diameter + k.hole) / 4), 2.0, 200));
    }
    // The top ruler's tick for 100 mm, below the ends of the short ticks beside it.
    const auto tick = DarkCentre(page, QPointF(100 + offset.x(), 12 + offset.y() + 2.0), 0.4, 200);
    QVERIFY(tick);
    QVERIFY(qAbs(tick->x() - (100 + offset.x())) < Precision);
}

// A user file with a new layout and one named like a built-in: the new one is added after the
// built-ins and printable discs, the built-in is replaced in its place by the file's values, and a
// file that does not exist is no error.
void TestSheets::userFileAddsAndReplaces() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheets.json"));
    // Lengths are numbers in millimetres or strings with 'in': 8 in is 203.2 mm, 3 in 76.2 mm, 2
    // in 50.8 mm and 3.5 in 88.9 mm.
    WriteFile(path, R"({"layouts": [
        {"name": "Custom, 4 discs", "paper": {"width": "8 in", "height": 200},
         "label": {"kind": "disc", "diameter": "3 in", "hole": 15},
         "grid": {"first": [50, "2 in"], "pitch": ["3.5 in", 95], "columns": 2, "rows": 2}},
        {"name": "A4, 6 discs of 78 mm", "paper": "a4",
         "label": {"kind": "disc", "diameter": 78, "hole": 18},
         "centres": [[60, 60]], "cropMarks": true}
    ]})");
    const SheetLayoutSet set = LoadSheetLayouts(path);
    QVERIFY2(set.error.isEmpty(), qPrintable(set.error));
    QStringList names;
    for (const KnownLayout& k : Known) names.append(QString::fromLatin1(k.name));
    names << PiecePages;
    names << QStringLiteral("Printable disc, 120 mm (disc tray)")
          << QStringLiteral("Printable disc, 80 mm (disc tray)");
    names.append(QStringLiteral("Custom, 4 discs"));
    // The replaced layout keeps its place, so the list differs from the built-ins' only by the new
    // name at the end.
    QCOMPARE(SheetLayoutNames(set.layouts), names);

    const SheetLayout* replaced =
        FindSheetLayout(set.layouts, QStringLiteral("A4, 6 discs of 78 mm"));
    // The file's one centre replaces the built-in's six, and its crop marks are taken too.
    QCOMPARE(replaced->centresMm, QList<QPointF>{QPointF(60, 60)});
    QVERIFY(replaced->cropMarks);
    const SheetLayout& custom = set.layouts.last();
    QCOMPARE(custom.paperMm, QSizeF(203.2, 200));
    QCOMPARE(custom.diameterMm, 76.2);
    // The grid starts at (50, 50.8) and steps (88.9, 95): columns at 50 and 138.9, rows at 50.8
    // and 145.8, listed row by row.
    QCOMPARE(custom.centresMm,
             (QList<QPointF>{{50, 50.8}, {138.9, 50.8}, {50, 145.8}, {138.9, 145.8}}));
    // A missing user file counts as none: no error, and the caller keeps the built-ins.
    QVERIFY(LoadSheetLayouts(dir.filePath(QStringLiteral("missing.json"))).error.isEmpty());
}

// Each row is a file and a piece of the message it must give. layout() wraps fields into a
// one-layout file named Mine; good holds paper and label fields valid on their own, so a row built
// on it faults only in what it adds.
void TestSheets::badUserFile_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("cause");
    const QByteArray good =
        R"("paper": "A4", "label": {"kind": "disc", "diameter": 78, "hole": 18})";
    auto layout = [&](const QByteArray& fields) {
        return QByteArray(R"({"layouts": [{"name": "Mine", )") + fields + "}]}";
    };
    QTest::newRow("not JSON") << QByteArray("{\"layouts\": [\n  {\"name\": \"x\",}\n]}")
                              << QStringLiteral("it is not valid JSON (line 2");
    // An empty file is reported as invalid JSON, not as an empty list.
    QTest::newRow("empty") << QByteArray() << QStringLiteral("it is not valid JSON");
    QTest::newRow("no list") << QByteArray(R"({"layout": []})")
                             << QStringLiteral("it holds no \"layouts\" list");
    QTest::newRow("top-level list") << QByteArray("[]") << QStringLiteral("no \"layouts\" list");
    // Only version 1 is read; a higher number is refused.
    QTest::newRow("newer version")
        << QByteArray(R"({"version": 2, "layouts": []})") << QStringLiteral("\"version\" is not 1");
    QTest::newRow("name a number") << QByteArray(R"({"layouts": [{"name": 5, "paper": "A4"}]})")
                                   << QStringLiteral("layout 1: it has no \"name\" text");
    QTest::newRow("layout not an object")
        << QByteArray(R"({"layouts": ["A4"]})") << QStringLiteral("layout 1: it is not an object");
    // Layouts are counted from 1 in messages and also named once their name has been read.
    QTest::newRow("unknown paper")
        << layout(R"("paper": "A5", "label": {"kind": "insert"}, "centres": [[1, 1]])")
        << QStringLiteral("layout 1 (\"Mine\"): the paper \"A5\" is not known");
    // Paper sides outside 10 to 2000 mm are refused; a width of 5 is below.
    QTest::newRow("paper too small")
        << layout(R"("paper": {"width": 5, "height": 100}, "label": {"kind": "insert"}, )"
                  R"("centres": [[1, 1]])")
        << QStringLiteral("the paper's sides must be from 10 to 2000 mm");
    QTest::newRow("diameter a word")
        << layout(R"("paper": "A4", "label": {"kind": "disc", "diameter": "big"}, )"
                  R"("centres": [[100, 100]])")
        << QStringLiteral("the disc's \"diameter\" must be a length");
    // cm is not among the units read, so '78 cm' is no length.
    QTest::newRow("unit unknown")
        << layout(R"("paper": "A4", "label": {"kind": "disc", "diameter": "78 cm"}, )"
                  R"("centres": [[100, 100]])")
        << QStringLiteral("the disc's \"diameter\" must be a length");
    // The hole must be strictly smaller than the diameter: equal is refused.
    QTest::newRow("hole as large as the disc")
        << layout(R"("paper": "A4", "label": {"kind": "disc", "diameter": 78, "hole": 78}, )"
                  R"("centres": [[100, 100]])")
        << QStringLiteral("\"hole\" must be smaller than its \"diameter\"");
    QTest::newRow("kind unknown")
        << layout(R"("paper": "A4", "label": {"kind": "square"}, "centres": [[100, 100]])")
        << QStringLiteral("\"kind\" must be \"disc\", \"insert\" or \"piece\"");
    // Unknown keys are refused, so a misspelling is told rather than ignored.
    QTest::newRow("misspelt key") << layout(good + R"(, "centers": [[100, 100]])")
                                  << QStringLiteral("it has an unknown key \"centers\"");
    QTest::newRow("neither centres nor grid")
        << layout(good) << QStringLiteral("it needs either \"centres\" or \"grid\"");
    // Giving both lists is the same fault as giving neither.
    QTest::newRow("both centres and grid")
        << layout(good + R"(, "centres": [[100, 100]], "grid": {})")
        << QStringLiteral("it needs either \"centres\" or \"grid\"");
    QTest::newRow("centre not a pair") << layout(good + R"(, "centres": [[100, 100], [50]])")
                                       << QStringLiteral("centre 2 must be a pair [x, y]");
    // An empty centres list gets the message for a wrong type.
    QTest::newRow("centres empty")
        << layout(good + R"(, "centres": [])") << QStringLiteral("\"centres\" must be a list");
    // Grid counts must be whole numbers from 1 to 50; 1.5 is refused.
    QTest::newRow("columns not whole")
        << layout(good + R"(, "grid": {"first": [50, 50], "pitch": [90, 90], )"
                         R"("columns": 1.5, "rows": 1})")
        << QStringLiteral("the grid's \"columns\" must be a whole number from 1 to 50");
    QTest::newRow("pitch missing")
        << layout(good + R"(, "grid": {"first": [50, 50], "columns": 2, "rows": 1})")
        << QStringLiteral("the grid's \"pitch\" must be a pair");
    // A 78 mm disc centred at x 180 reaches 219 mm, past A4's 210 mm.
    QTest::newRow("label off the paper")
        << layout(good + R"(, "centres": [[100, 100], [180, 100]])")
        << QStringLiteral("label 2 (centre 180 mm, 100 mm) does not lie on the paper");
    // A 70 mm pitch is less than the 78 mm diameter, so the two discs overlap.
    QTest::newRow("labels overlap")
        << layout(good + R"(, "grid": {"first": [50, 50], "pitch": [70, 90], )"
                         R"("columns": 2, "rows": 1})")
        << QStringLiteral("labels 1 and 2 overlap");
    QTest::newRow("crop marks a word")
        << layout(good + R"(, "centres": [[100, 100]], "cropMarks": "yes")")
        << QStringLiteral("\"cropMarks\" must be true or false");
    // A name used twice is refused at its second use, layout 2.
    QTest::newRow("same name twice")
        << QByteArray(R"({"layouts": [
            {"name": "Twice", "paper": "A4", "label": {"kind": "insert"}, "centres": [[9, 9]]},
            {"name": "Twice", "paper": "A4", "label": {"kind": "insert"}, "centres": [[9, 9]]}]})")
        << QStringLiteral("layout 2 (\"Twice\"): its name is used by an earlier layout");
}

// Writes the row's file and loads it: the error starts with the fixed sentence naming the path and
// contains the row's cause, and the set still holds every built-in: 7 known, 2 piece pages and 2
// printable discs, 11 layouts.
void TestSheets::badUserFile() {
    QFETCH(QByteArray, json);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheets.json"));
    WriteFile(path, json);
    const SheetLayoutSet set = LoadSheetLayouts(path);
    QVERIFY2(
        set.error.startsWith(QStringLiteral("The label sheet file '%1' was not read: ").arg(path)),
        qPrintable(set.error));
    QVERIFY2(set.error.contains(cause), qPrintable(set.error));
    QCOMPARE(set.layouts.size(), Known.size() + PiecePages.size() + 2);  // with the printable discs
}

// Expected formats per built-in: inserts fit Jewel Case and Mini Case (1 and 2), discs over 100 mm
// Standard (0), smaller discs Mini Disk (3).
void TestSheets::fitByFormat_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QList<int>>("formats");
    const QList<int> standard{0}, miniDisk{3}, inserts{1, 2};
    for (const KnownLayout& k : Known)
        QTest::newRow(k.name) << QString::fromLatin1(k.name)
                              << (k.diameter == 0    ? inserts
                                  : k.diameter > 100 ? standard
                                                     : miniDisk);
}

// Checks the rows over formats 0 to 3, then size boundaries on a bare SheetLayout, then the
// printable discs, which go by their own size.
void TestSheets::fitByFormat() {
    QFETCH(QString, layout);
    QFETCH(QList<int>, formats);
    for (int format = 0; format < 4; ++format)
        QCOMPARE(LayoutFitsFormat(BuiltIn(layout), surface::LabelFormat(format)),
                 formats.contains(format));
    // The boundary between the two disc sizes.
    SheetLayout disc;
    // 100 mm is the smallest Standard disc; 99.9 mm already takes Mini Disk.
    disc.diameterMm = 100;
    QVERIFY(LayoutFitsFormat(disc, surface::LabelFormat::Standard) &&
            !LayoutFitsFormat(disc, surface::LabelFormat::MiniDisk));
    disc.diameterMm = 99.9;
    QVERIFY(!LayoutFitsFormat(disc, surface::LabelFormat::Standard) &&
            LayoutFitsFormat(disc, surface::LabelFormat::MiniDisk));
    // Business-card discs down to 60 mm take the Mini Disk ring; hub labels take nothing.
    disc.diameterMm = 60;
    QVERIFY(LayoutFitsFormat(disc, surface::LabelFormat::MiniDisk));
    // 59.9 mm lies just under the Mini Disk limit of 60 mm; 40 and 14.3 mm are further below.
    for (double hub : {59.9, 40.0, 14.3}) {
        disc.diameterMm = hub;
        // Every format in AllLabelFormats, not only the four ring formats, must refuse them.
        for (surface::LabelFormat f : surface::AllLabelFormats)
            QVERIFY2(!LayoutFitsFormat(disc, f), qPrintable(QString::number(hub)));
    }
    // Printable discs by the disc's own size, whatever the ring.
    const SheetLayout big = DiscTrayLayout(120), small = DiscTrayLayout(80);
    for (surface::LabelFormat f : surface::AllLabelFormats) {
        QCOMPARE(LayoutFitsFormat(big, f), f == surface::LabelFormat::Standard);
        QCOMPARE(LayoutFitsFormat(small, f), f == surface::LabelFormat::MiniDisk);
    }
}

// Rows for ParsePositions on a six-label sheet: the text, the positions it gives (empty when
// refused), part of the refusal message, and PositionsText's text for the result, which is empty
// when all six are chosen.
void TestSheets::positionsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("positions");  // empty: refused
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("canonical");
    QTest::newRow("empty is all") << QString() << QList<int>{1, 2, 3, 4, 5, 6} << QString()
                                  << QString();
    QTest::newRow("list") << QStringLiteral("2,1") << QList<int>{1, 2} << QString()
                          << QStringLiteral("1,2");
    // Spaces, a trailing comma and a repeated 3 are accepted; the result is sorted without repeats
    // and written back with 2 to 4 joined as a range.
    QTest::newRow("ranges, spaces, repeats")
        << QStringLiteral(" 6, 2 - 4 ,3,") << QList<int>{2, 3, 4, 6} << QString()
        << QStringLiteral("2-4,6");
    QTest::newRow("every one listed")
        << QStringLiteral("1-6") << QList<int>{1, 2, 3, 4, 5, 6} << QString() << QString();
    QTest::newRow("zero") << QStringLiteral("0,1") << QList<int>{}
                          << QStringLiteral("Position 0 does not exist: the sheet has 6 labels.")
                          << QString();
    QTest::newRow("beyond the sheet")
        << QStringLiteral("5-7") << QList<int>{}
        << QStringLiteral("Position 7 does not exist: the sheet has 6 labels.") << QString();
    QTest::newRow("backwards") << QStringLiteral("4-2") << QList<int>{}
                               << QStringLiteral("The range 4-2 of the positions runs backwards.")
                               << QString();
    QTest::newRow("words") << QStringLiteral("first") << QList<int>{}
                           << QStringLiteral("The positions 'first' are not understood")
                           << QString();
    // A number beyond int's range is refused as not understood, not as a missing position.
    QTest::newRow("huge number") << QStringLiteral("99999999999") << QList<int>{}
                                 << QStringLiteral("are not understood") << QString();
}

// Parses with 6 labels: a refused row must give no result and a message containing the row's
// problem; an accepted one must give the positions and the canonical text.
void TestSheets::positionsText() {
    QFETCH(QString, text);
    QFETCH(QList<int>, positions);
    QFETCH(QString, problem);
    QFETCH(QString, canonical);
    QString error;
    const auto got = ParsePositions(text, 6, &error);
    if (positions.isEmpty()) {
        QVERIFY(!got);
        QVERIFY2(error.contains(problem), qPrintable(error));
        return;
    }
    QVERIFY2(got, qPrintable(error));
    QCOMPARE(*got, positions);
    QCOMPARE(PositionsText(*got, 6), canonical);
}

// Three tab lifetimes on one settings file: the first sets a choice and calibration for printer A,
// the second reads them back for A, the third shows that printer B gets the layout but not the
// calibration, and format Standard shares neither.
void TestSheets::tabRemembersChoiceAndCalibration() {
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const QList<SheetLayout> layouts = LoadSheetLayouts(QString()).layouts;
    // A printer name with a slash and a backslash, characters QSettings keys cannot hold as they
    // stand; the name must still store and find its calibration.
    const QString printerA = QStringLiteral("Office/Laser \\2");
    const QString printerB = QStringLiteral("Inkjet");
    {
        LabelSheetTab tab(layouts, surface::LabelFormat::MiniDisk, printerA, &settings);
        QCOMPARE(tab.windowTitle(), QStringLiteral("Label sheet"));
        // With nothing remembered the tab starts on the plain page.
        QVERIFY(tab.Choice()->IsPlainPage());
        SheetChoice choice;
        choice.layoutName = QStringLiteral("A4, 6 discs of 78 mm");
        choice.positions = {3, 4, 5};
        choice.sheets = 2;
        choice.calibration = {0.7, -1.3, 99.5};
        tab.SetChoice(choice);
        const auto shown = tab.Choice();
        QVERIFY(shown);
        QCOMPARE(shown->layoutName, choice.layoutName);
        QCOMPARE(shown->positions, choice.positions);
        QCOMPARE(shown->sheets, 2);

        // Another printer has its own calibration; what was typed for the first stays.
        tab.SetPrinterName(printerB);
        // A printer with nothing stored shows offset 0 and scale 100 %.
        QCOMPARE(tab.Choice()->calibration.dxMm, 0.0);
        QCOMPARE(tab.Choice()->calibration.scalePercent, 100.0);
        tab.SetPrinterName(printerA);
        QCOMPARE(tab.Choice()->calibration.dyMm, -1.3);

        // The calibration page is handed to whoever prints it, with what is shown.
        QString askedPrinter;
        SheetCalibration askedCalibration;
        tab.PrintCalibrationPage = [&](const SheetLayout& l, const SheetCalibration& c,
                                       const QString& printer) {
            QCOMPARE(l.name, choice.layoutName);
            askedCalibration = c;
            askedPrinter = printer;
        };
        // The button is found by object name, so the tab has to keep that name.
        auto* button = tab.findChild<QPushButton*>(QStringLiteral("cmdCalibration"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Print calibration page"));
        button->click();
        QCOMPARE(askedPrinter, printerA);
        QCOMPARE(askedCalibration.scalePercent, 99.5);
        // The next tab reads back what Remember wrote here.
        tab.Remember();
    }
    {
        LabelSheetTab tab(layouts, surface::LabelFormat::MiniDisk, printerA, &settings);
        const auto choice = tab.Choice();
        QCOMPARE(choice->layoutName, QStringLiteral("A4, 6 discs of 78 mm"));
        QCOMPARE(choice->positions, (QList<int>{3, 4, 5}));
        // Sheets come back as 1, not the 2 set above: the count is not remembered.
        QCOMPARE(choice->sheets, 1);
        QCOMPARE(choice->calibration.dxMm, 0.7);
        QCOMPARE(choice->calibration.scalePercent, 99.5);
    }
    {
        // The same format on another printer: the layout, not the calibration.
        LabelSheetTab tab(layouts, surface::LabelFormat::MiniDisk, printerB, &settings);
        QCOMPARE(tab.Choice()->layoutName, QStringLiteral("A4, 6 discs of 78 mm"));
        QCOMPARE(tab.Choice()->calibration.dxMm, 0.0);
        // Another format keeps its own choice.
        LabelSheetTab standard(layouts, surface::LabelFormat::Standard, printerA, &settings);
        QVERIFY(standard.Choice()->IsPlainPage());
    }
}

// A Jewel Case tab offers only the plain page and the two inserts and falls back to the plain page
// for a disc layout; a Mini Disk tab turns unreadable positions text into no choice with
// ParsePositions' message.
void TestSheets::tabOffersFittingLayouts() {
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const QList<SheetLayout> layouts = LoadSheetLayouts(QString()).layouts;
    LabelSheetTab tab(layouts, surface::LabelFormat::JewelCase, QString(), &settings);
    auto* combo = tab.findChild<QComboBox*>(QStringLiteral("cboLayout"));
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i) offered.append(combo->itemText(i));
    QCOMPARE(offered, (QStringList{QStringLiteral("Plain page, top-left corner"),
                                   QStringLiteral("A4, case insert"),
                                   QStringLiteral("Letter, case insert")}));
    // A layout for another format is not taken.
    SheetChoice ring;
    ring.layoutName = QStringLiteral("A4, 2 discs of 117.4 mm");
    tab.SetChoice(ring);
    // A layout that does not fit the tab's format is not taken; the plain page stays chosen.
    QVERIFY(tab.Choice()->IsPlainPage());

    // Positions that cannot be read give no choice, and say why.
    LabelSheetTab mini(layouts, surface::LabelFormat::MiniDisk, QString(), &settings);
    SheetChoice six;
    six.layoutName = QStringLiteral("Letter, 6 discs of 76.2 mm");
    mini.SetChoice(six);
    auto* text = mini.findChild<QLineEdit*>(QStringLiteral("txtPositions"));
    // Typing into the positions box changes Choice at once; 9 is beyond the six labels.
    text->setText(QStringLiteral("2,9"));
    QString error;
    QVERIFY(!mini.Choice(&error));
    QCOMPARE(error, QStringLiteral("Position 9 does not exist: the sheet has 6 labels."));
    text->setText(QStringLiteral("2, 4"));
    QCOMPARE(mini.Choice()->positions, (QList<int>{2, 4}));
}

// Template sheets with centres worked out by hand from each template's numbers, each run once
// plain and once with the 1.5, -2.0, 103 % calibration.
void TestSheets::templatesLandOnTheirCentres_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("format");
    QTest::addColumn<QList<QPointF>>("centres");  // from the template's numbers, by hand
    QTest::addColumn<SheetCalibration>("calibration");
    struct Row {
        const char* name;
        QString folder, brand, part;
        int format;
        QList<QPointF> centres;
    };
    // Online Labels OL5575: business-card discs 3 by 3 on Letter, x0 0.52 in, y0 0.64 in,
    // a 2.322 in wide box around a disc of radius 1.53075 in, pitch 2.5695 in by 3.3292 in.
    QList<QPointF> cards;
    // Each disc's centre in inches times 25.4: the first is (0.52 + 1.161, 0.64 + 1.53075) in,
    // about (42.70, 55.14) mm.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            cards.append(
                QPointF(0.52 + 2.322 / 2 + column * 2.5695, 0.64 + 1.53075 + row * 3.3292) * 25.4);
    const QList<Row> rows = {
        {"staggered three",
         TemplatesDir,
         "Test",
         "STAGGER-3",
         0,
         {{68.5, 73.5}, {153.5, 143.5}, {68.5, 213.5}}},
        {"cut on four sides", TemplatesDir, "Test", "CARD-WH", 3, {{48, 50}, {118, 50}}},
        // x0 46 mm, y0 21.8 mm, radius 58.7 mm, dy 137 mm.
        {"Avery L6043", InstalledDir, "Avery", "L6043", 0, {{104.7, 80.5}, {104.7, 217.5}}},
        // Radius 55 mm; (91.5, 9) mm twice 166 mm apart, and (9, 92) mm.
        {"Desmat A4ST-3CD, staggered",
         InstalledDir,
         "Desmat",
         "A4ST-3CD",
         0,
         {{146.5, 64}, {64, 147}, {146.5, 230}}},
        {"Online Labels OL5575, business cards", InstalledDir, "Online Labels", "OL5575", 3, cards},
    };
    // The calibrated row shares the plain row's centres; the test adds the offset and scale
    // itself.
    for (const Row& r : rows) {
        QTest::addRow("%s", r.name)
            << r.folder << r.brand << r.part << r.format << r.centres << SheetCalibration{};
        QTest::addRow("%s, calibrated", r.name) << r.folder << r.brand << r.part << r.format
                                                << r.centres << SheetCalibration{1.5, -2.0, 103.0};
    }
}

// Finds the template, checks it fits the format and has as many positions as centres given, prints
// it, checks both dots at every centre, then checks the first label's print edge leftward and
// upward.
void TestSheets::templatesLandOnTheirCentres() {
    QFETCH(QString, folder);
    QFETCH(QString, brand);
    QFETCH(QString, part);
    QFETCH(int, format);
    QFETCH(QList<QPointF>, centres);
    QFETCH(SheetCalibration, calibration);
    if (Tool("pdftoppm").isEmpty()) QSKIP("pdftoppm (poppler-utils) is not installed");
    if (!QDir(folder).exists())
        QSKIP("glabels-data is not installed (scripts/deps.sh installs it)");
    const std::optional<SheetLayout> l = Template(folder, brand, part);
    QVERIFY(l);
    QVERIFY(LayoutFitsFormat(*l, surface::LabelFormat(format)));
    // The count guards the hand-worked list: a template with more or fewer labels fails here
    // before any dot is sought.
    QCOMPARE(l->Positions(), centres.size());
    QTemporaryDir dir;
    SheetChoice choice;
    choice.layoutName = l->name;
    choice.calibration = calibration;
    const QImage page = RenderPdf(PrintToPdf(dir.path(), *l, choice, TestDesign(format)));
    QVERIFY(!page.isNull());
    QVERIFY(qAbs(page.width() - l->paperMm.width() / 25.4 * RenderDpi) < 2);
    QVERIFY(qAbs(page.height() - l->paperMm.height() / 25.4 * RenderDpi) < 2);

    const double s = calibration.scalePercent / 100;
    const QPointF offset(calibration.dxMm, calibration.dyMm);
    for (const QPointF& c : centres) {
        const QPointF at = c + offset;
        for (const QPointF want : {at - DotsRight * s, at + DotsRight * s}) {
            const auto got = DarkCentre(page, want, 2.0);
            QVERIFY2(
                got,
                qPrintable(QStringLiteral("no mark near (%1, %2) mm").arg(want.x()).arg(want.y())));
            const QString off = Near(*got, want);
            QVERIFY2(off.isEmpty(), qPrintable(off));
        }
    }
    // The first label has no neighbour to its left or above: its print ends at its edge (the
    // cut box's where it has one) plus the bleed, inside the disc.
    const double bleed = SheetBleedMm(*l);
    // The print's extent is the cut box where the template has one, but never wider than the disc:
    // boundedTo takes the smaller of each side. A 60 mm disc cut to a 56 by 40 mm box gives
    // half-extents of 28 and 20 mm.
    const QSizeF box = l->clipMm.isEmpty() ? QSizeF(l->diameterMm, l->diameterMm)
                                           : l->clipMm.boundedTo({l->diameterMm, l->diameterMm});
    const QPointF first = centres.first() + offset;
    for (const QPointF dir : {QPointF(-1, 0), QPointF(0, -1)}) {
        // Half the box's width going left, or half its height going up, plus the bleed, all scaled
        // by the calibration.
        const double edge = ((dir.x() != 0 ? box.width() : box.height()) / 2 + bleed) * s;
        QVERIFY(qAbs(Grey(page, first + dir * (edge - 0.4)) - 160) <= 2);
        QCOMPARE(Grey(page, first + dir * (edge + 0.4)), 255);
    }
}

// Template sheets chosen for their holes, neighbours and cuts, with the bleed SheetBleedMm must
// give: MaxDiscBleedMm for the disc sheets, and half the gap between boxes for the cut sheet, so
// two neighbours' bleeds add up to that gap at most.
void TestSheets::inkOnlyOnTheLabel_data() {
    QTest::addColumn<QString>("folder");  // empty: the built-in layouts
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("part");  // or a built-in layout's name
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("bleed");  // mm, beyond the edge and into the hole
    const QString regressions = QStringLiteral(ORBELLINE_SOURCE_DIR "/fuzz/regressions");
    // Avery 8676: hole 12 mm, waste 5 pt, of which 1.5 mm prints.
    QTest::newRow("an alias") << InstalledDir << "Avery"
                              << "J8676" << 0 << MaxDiscBleedMm;
    // Discs 7 mm apart, waste 2 mm.
    QTest::newRow("staggered") << InstalledDir << "Desmat"
                               << "A4ST-3CD" << 0 << MaxDiscBleedMm;
    // Hole 17 mm, waste 3.2 mm.
    QTest::newRow("small hole") << InstalledDir << "Mayspies"
                                << "090352" << 0 << MaxDiscBleedMm;
    // Hole 41.2 mm, waste 3.175 mm.
    QTest::newRow("large hole") << InstalledDir << "Avery"
                                << "L6043" << 0 << MaxDiscBleedMm;
    // Cut to boxes 1.5875 mm apart, half that each side; hole 40.9 mm, waste 5 pt.
    QTest::newRow("cut, close neighbours") << regressions << "Test"
                                           << "CARD" << 3 << 1.5875 / 2;
    // The brand column is read only when folder is set; built-ins are found by name through part.
    QTest::newRow("built-in, six discs") << QString() << ""
                                         << "A4, 6 discs of 78 mm" << 3 << MaxDiscBleedMm;
}

// Prints a whole sheet at 300 dpi and gives each inked pixel to its nearest centre, then checks
// per label that ink starts at the hole less the bleed, ends within the disc plus the bleed, and
// fills out to the box plus the bleed both across and down.
void TestSheets::inkOnlyOnTheLabel() {
    QFETCH(QString, folder);
    QFETCH(QString, brand);
    QFETCH(QString, part);
    QFETCH(int, format);
    QFETCH(double, bleed);
    if (Tool("pdftoppm").isEmpty()) QSKIP("pdftoppm (poppler-utils) is not installed");
    if (!folder.isEmpty() && !QDir(folder).exists())
        QSKIP("glabels-data is not installed (scripts/deps.sh installs it)");
    const std::optional<SheetLayout> l = folder.isEmpty()
                                             ? std::optional<SheetLayout>(BuiltIn(part))
                                             : Template(folder, brand, part);
    QVERIFY(l);
    QVERIFY(LayoutFitsFormat(*l, surface::LabelFormat(format)));
    // The layout's bleed must equal the row's, up to rounding.
    QVERIFY2(qAbs(SheetBleedMm(*l) - bleed) < 1e-9, qPrintable(QString::number(SheetBleedMm(*l))));
    QTemporaryDir dir;
    SheetChoice choice;
    choice.layoutName = l->name;
    // Every pixel of whole sheets is measured: half the resolution of the other tests.
    constexpr int Dpi = RenderDpi / 2;
    const QImage page = RenderPdf(PrintToPdf(dir.path(), *l, choice, TestDesign(format)), Dpi);
    QVERIFY(!page.isNull());

    // Each inked pixel measured from the label it belongs to (the nearest centre): how near
    // the centre and how far out ink goes, across and down.
    constexpr double PixelMm = 25.4 / Dpi;
    // Inked means darker than 207, halfway between paper white and the grey fill, so a pixel
    // counts when more than about half of it is covered; the dots are darker still and count too.
    constexpr int Inked = (255 + 160) / 2;
    struct Reach {
        double nearest = 1e9, farthest = 0, across = 0, down = 0;
    };
    // One Reach per position, in centresMm's order. A label with no ink keeps nearest at 1e9 and
    // fails the first check below.
    QList<Reach> reach(l->Positions());
    for (int y = 0; y < page.height(); ++y) {
        const uchar* line = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x) {
            if (line[x] >= Inked) continue;
            // Pixel centre in millimetres at 300 dpi, 0.0847 mm per pixel.
            const QPointF at((x + 0.5) * PixelMm, (y + 0.5) * PixelMm);
            qsizetype label = 0;
            double best = 1e9;
            // The nearest centre by straight distance; on a tie the lower index keeps the pixel,
            // as the comparison is strict.
            for (qsizetype i = 0; i < l->centresMm.size(); ++i) {
                const QPointF d = at - l->centresMm[i];
                if (const double r = std::hypot(d.x(), d.y()); r < best) {
                    best = r;
                    label = i;
                }
            }
            const QPointF d = at - l->centresMm[label];
            Reach& r = reach[label];
            r.nearest = std::min(r.nearest, best);
            r.farthest = std::max(r.farthest, best);
            // across and down are the largest offsets along each axis: for a round disc both reach
            // the radius plus the bleed, for a cut box its half-sides plus the bleed.
            r.across = std::max(r.across, std::abs(d.x()));
            r.down = std::max(r.down, std::abs(d.y()));
        }
    }
    // What the curves' approximation and the rasteriser's antialiasing put on an edge.
    constexpr double Slack = 2 * PixelMm;
    const double outer = l->diameterMm / 2 + bleed;
    // Negative when the bleed exceeds the hole's radius; ink may then reach the centre, which the
    // check below allows through max(inner, 0).
    const double inner = l->holeMm / 2 - bleed;
    // Half the printed box plus the bleed: for the six 78 mm discs with a bleed b it is 39 + b
    // each way.
    const QSizeF box = (l->clipMm.isEmpty() ? QSizeF(l->diameterMm, l->diameterMm)
                                            : l->clipMm.boundedTo({l->diameterMm, l->diameterMm})) /
                           2 +
                       QSizeF(bleed, bleed);
    for (qsizetype i = 0; i < reach.size(); ++i) {
        const Reach& r = reach[i];
        const QString says = QStringLiteral(
                                 "label %1: ink from %2 to %3 mm from the centre, "
                                 "%4 mm across and %5 mm down; the ring %6 to %7 mm")
                                 .arg(i + 1)
                                 .arg(r.nearest, 0, 'f', 3)
                                 .arg(r.farthest, 0, 'f', 3)
                                 .arg(r.across, 0, 'f', 3)
                                 .arg(r.down, 0, 'f', 3)
                                 .arg(inner, 0, 'f', 3)
                                 .arg(outer, 0, 'f', 3);
        // The first label's figures go to the log even when the test passes.
        if (i == 0) qInfo("%s", qPrintable(says));
        // None in the hole less the bleed nor beyond the label and the bleed, and all of it
        // inked up to there.
        QVERIFY2(r.nearest >= inner - Slack && r.nearest <= std::max(inner, 0.0) + Slack,
                 qPrintable(says));
        // No ink beyond the disc plus the bleed.
        QVERIFY2(r.farthest <= outer + Slack, qPrintable(says));
        // across and down within Slack of the box: the print neither stops short of it nor spills
        // past it.
        QVERIFY2(r.across <= box.width() + Slack && r.across >= box.width() - Slack,
                 qPrintable(says));
        QVERIFY2(r.down <= box.height() + Slack && r.down >= box.height() - Slack,
                 qPrintable(says));
    }
}

// Printable discs of 120 and 80 mm with the default ring (PrintableRing{} leaves both sizes 0, so
// the layout's diameter and hole apply), with rings of their own, and one calibrated row at 100 %
// scale.
void TestSheets::discTrayPages_data() {
    QTest::addColumn<double>("disc");
    QTest::addColumn<PrintableRing>("ring");
    QTest::addColumn<SheetCalibration>("calibration");
    QTest::newRow("120 mm, the drivers' ring") << 120.0 << PrintableRing{} << SheetCalibration{};
    QTest::newRow("120 mm, printed to the hub")
        << 120.0 << PrintableRing{118, 16} << SheetCalibration{};
    QTest::newRow("120 mm, calibrated")
        << 120.0 << PrintableRing{} << SheetCalibration{0.8, -0.6, 100};
    QTest::newRow("80 mm") << 80.0 << PrintableRing{} << SheetCalibration{};
    QTest::newRow("80 mm, ring of its own") << 80.0 << PrintableRing{78, 21} << SheetCalibration{};
}

// Prints one printable disc and checks the page is the disc's square in whole points, the ink's
// mean position is the disc's centre plus the calibration, no ink lies outside the ring, the ring
// is filled, and the right dot is at true size.
void TestSheets::discTrayPages() {
    QFETCH(double, disc);
    QFETCH(PrintableRing, ring);
    QFETCH(SheetCalibration, calibration);
    if (Tool("pdftoppm").isEmpty() || Tool("pdfinfo").isEmpty())
        QSKIP("pdftoppm or pdfinfo (poppler-utils) is not installed");
    const SheetLayout tray = DiscTrayLayout(disc);
    // 120 mm discs are Standard (0), 80 mm ones Mini Disk (3).
    const int format = disc == 120 ? 0 : 3;
    QVERIFY(LayoutFitsFormat(tray, surface::LabelFormat(format)));
    QTemporaryDir dir;
    SheetChoice choice;
    choice.layoutName = tray.name;
    choice.ring = ring;
    choice.calibration = calibration;
    const QString pdf = PrintToPdf(dir.path(), tray, choice, TestDesign(format));
    // The disc's square in whole points, as pages are measured.
    const QSizeF pts = PdfPageSize(pdf);
    // 120 mm is 340.16 pt, rounded to 340; 80 mm is 226.77, rounded to 227. The layout's paper is
    // this square back in millimetres: 340 pt is 119.94 mm.
    const double side = std::round(disc / 25.4 * 72);
    QCOMPARE(pts, QSizeF(side, side));
    QCOMPARE(tray.paperMm, QSizeF(side, side) * (25.4 / 72));

    const QImage page = RenderPdf(pdf);
    QVERIFY(!page.isNull());
    const double outer = (ring.outerMm > 0 ? ring.outerMm : tray.diameterMm) / 2;
    const double inner = (ring.innerMm > 0 ? ring.innerMm : tray.holeMm) / 2;
    // The disc's centre is the page's middle moved by the calibration; every row here keeps 100 %,
    // so no scale is applied.
    const QPointF centre =
        QPointF(disc / 2, disc / 2) + QPointF(calibration.dxMm, calibration.dyMm);
    // Every inked pixel on the ring; their middle is the disc's centre.
    constexpr double PixelMm = 25.4 / RenderDpi;
    // The mean of the inked pixels is the centre because the ring is round about it and the two
    // dots sit opposite each other at equal distance.
    double sx = 0, sy = 0, n = 0, nearest = 1e9, farthest = 0;
    // Inked: at least half covered; the rasteriser greys the pixels an edge only grazes.
    constexpr int Inked = (255 + 160) / 2;
    for (int y = 0; y < page.height(); ++y) {
        const uchar* line = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x) {
            if (line[x] >= Inked) continue;
            const QPointF at((x + 0.5) * PixelMm, (y + 0.5) * PixelMm);
            const QPointF d = at - centre;
            const double r = std::hypot(d.x(), d.y());
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
            sx += at.x();
            sy += at.y();
            ++n;
        }
    }
    QVERIFY(n > 0);
    const QString off = Near(QPointF(sx / n, sy / n), centre);
    QVERIFY2(off.isEmpty(), qPrintable(off));
    // No ink beyond the ring, and the ring is full. Two pixels of slack: what the curves'
    // approximation (a quarter of a thousandth of the radius) and the rasteriser's
    // antialiasing put on an edge.
    constexpr double Slack = 2 * PixelMm;
    QVERIFY2(farthest <= outer + Slack, qPrintable(QString::number(farthest - outer)));
    QVERIFY2(nearest >= inner - Slack, qPrintable(QString::number(inner - nearest)));
    // Grey 160 within 2 just inside each circle and midway between them, left of the centre.
    for (const double r : {outer - 0.2, inner + 0.2, (outer + inner) / 2})
        QVERIFY(qAbs(Grey(page, centre - QPointF(r, 0)) - 160) <= 2);
    // The right dot at 26.458 mm from the centre: the rows keep 100 %, so it is at true size.
    const auto dot = DarkCentre(page, centre + DotsRight, 2.0);
    QVERIFY(dot);
    const QString dotOff = Near(*dot, centre + DotsRight);
    QVERIFY2(dotOff.isEmpty(), qPrintable(dotOff));
}

// Each row offers page sizes by name and expects the one DiscTrayPageSize picks for the disc, or
// none: a size named for the disc's own size comes first, a custom CD size next, and a size for
// the other disc or no CD size gives none.
void TestSheets::discTrayPageSize_data() {
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<double>("disc");
    QTest::addColumn<QString>("chosen");  // empty: none, the disc's square is set
    const QStringList common{"A4", "Letter", "CD5Inch", "CD3Inch"};
    QTest::newRow("5 inch among papers") << common << 120.0 << "CD5Inch";
    QTest::newRow("3 inch among papers") << common << 80.0 << "CD3Inch";
    QTest::newRow("custom, 120 mm") << QStringList{"A4", "CDCustom"} << 120.0 << "CDCustom";
    QTest::newRow("custom, 80 mm") << QStringList{"A4", "CDCustom"} << 80.0 << "CDCustom";
    // The own size wins even when the custom one comes first in the list.
    QTest::newRow("own size before custom")
        << QStringList{"CDCustom", "CD5Inch"} << 120.0 << "CD5Inch";
    // A name with spaces, as print dialogs show it, is matched too.
    QTest::newRow("as a dialog names it") << QStringList{"A4", "CD 5 inch"} << 120.0 << "CD 5 inch";
    QTest::newRow("3 inch only, 120 mm disc") << QStringList{"CD3Inch"} << 120.0 << "";
    QTest::newRow("no tray") << QStringList{"A4", "Letter", "CD Insert"} << 120.0 << "";
    QTest::newRow("nothing offered") << QStringList{} << 80.0 << "";
}

// A4 and Letter become standard sizes; every other name becomes a 329 by 329 pt custom size
// carrying that name, so only the name can tell those apart.
void TestSheets::discTrayPageSize() {
    QFETCH(QStringList, offered);
    QFETCH(double, disc);
    QFETCH(QString, chosen);
    QList<QPageSize> sizes;
    for (const QString& name : offered)
        sizes.append(
            name == QLatin1String("A4") ? QPageSize(QPageSize::A4)
            : name == QLatin1String("Letter")
                ? QPageSize(QPageSize::Letter)
                : QPageSize(QSizeF(329, 329), QPageSize::Point, name, QPageSize::ExactMatch));
    const std::optional<QPageSize> got = DiscTrayPageSize(sizes, disc);
    // Compared by name, with no size as an empty name.
    QCOMPARE(got ? got->name() : QString(), chosen);
}

// The calibration page of a 120 mm printable disc with a 117/44 ring: a 340 pt square page, the
// cross-hair at its middle moved by the offset, and both circles crossing the horizontal line left
// of the centre at their radii.
void TestSheets::discTrayCalibrationPage() {
    if (Tool("pdftoppm").isEmpty() || Tool("pdfinfo").isEmpty())
        QSKIP("pdftoppm or pdfinfo (poppler-utils) is not installed");
    const SheetLayout tray = WithRing(DiscTrayLayout(120), {117, 44});
    const SheetCalibration calibration{0.5, -0.7, 100};
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tray.pdf"));
    {
        QPdfWriter writer(pdf);
        PrintCalibrationPage(writer, tray, calibration, QStringLiteral("Inkjet"));
    }
    QCOMPARE(PdfPageSize(pdf), QSizeF(340, 340));
    const QImage page = RenderPdf(pdf);
    QVERIFY(!page.isNull());
    // 170 pt is 59.97 mm; with the offset the centre is at (60.47, 59.27) mm.
    const QPointF at =
        QPointF(170, 170) * (25.4 / 72) + QPointF(calibration.dxMm, calibration.dyMm);
    // The cross-hair's arms between two ticks, and the ring's circles on the left.
    const auto vertical = DarkCentre(page, at + QPointF(0, 5.5), 0.3, 200);
    const auto horizontal = DarkCentre(page, at + QPointF(-5.5, 0), 0.3, 200);
    QVERIFY(vertical && horizontal);
    QVERIFY2(qAbs(vertical->x() - at.x()) < Precision, qPrintable(Near(*vertical, at)));
    QVERIFY2(qAbs(horizontal->y() - at.y()) < Precision, qPrintable(Near(*horizontal, at)));
    // Radii 58.5 and 22 mm; only each circle's x is checked.
    for (const double r : {117 / 2.0, 44 / 2.0}) {
        const auto circle = DarkCentre(page, at - QPointF(r, 0), 0.3, 200);
        QVERIFY2(circle, qPrintable(QString::number(r)));
        QVERIFY2(qAbs(circle->x() - (at.x() - r)) < Precision, qPrintable(QString::number(r)));
    }
}

// Two designs on positions 2 and 5 through DesignsOnPositions: position 2 gets TestDesign (grey
// 160, dots across), position 5 OtherDesign (grey 90, dots up and down), and the other four stay
// white.
void TestSheets::designPerPosition() {
    if (Tool("pdftoppm").isEmpty()) QSKIP("pdftoppm (poppler-utils) is not installed");
    const KnownLayout& k = Known[3];  // six 78 mm discs
    const SheetLayout& l = BuiltIn(QString::fromLatin1(k.name));
    QTemporaryDir dir;
    SheetChoice choice;
    choice.layoutName = l.name;
    choice.positions = {2, 5};
    const QImage page = RenderPdf(PrintToPdf(
        dir.path(), l, choice, DesignsOnPositions({TestDesign(3), OtherDesign(3)}, {2, 5})));
    QVERIFY(!page.isNull());
    for (int p = 1; p <= 6; ++p) {
        const QPointF c = k.centres[p - 1];
        // Read 10 mm left and up of each centre, clear of all four dots' places.
        const int grey = p == 2 ? 160 : p == 5 ? OtherGrey : 255;
        QVERIFY2(qAbs(Grey(page, c + QPointF(-10, -10)) - grey) <= 2,
                 qPrintable(QString::number(p)));
        if (grey == 255) continue;
        const QPointF dots = p == 2 ? DotsRight : DotsDown;
        for (const QPointF want : {c - dots, c + dots}) {
            // Threshold 60, below OtherDesign's grey 90, so its fill does not count as part of a
            // mark.
            const auto got = DarkCentre(page, want, 2.0, 60);
            QVERIFY2(got, qPrintable(QStringLiteral("position %1: no mark").arg(p)));
            const QString off = Near(*got, want);
            QVERIFY2(off.isEmpty(), qPrintable(QStringLiteral("position %1: ").arg(p) + off));
        }
    }
}

// ExportSheet with two documents and no positions puts the first on position 1 and the second on
// position 2; it refuses, without writing the PDF, a design of another format, more designs than
// the sheet's positions, and more designs than the chosen positions.
void TestSheets::designFilesOnASheet() {
    if (Tool("pdftoppm").isEmpty()) QSKIP("pdftoppm (poppler-utils) is not installed");
    design::Document dark, light, jewel;
    design::DesignData data;
    // 0x303030 has equal channels, so the page reads grey 0x30 (48); 0xD0D0D0 reads 208.
    data.backColor = basics::OleColor(0x303030);
    dark.Assign(data);
    data.backColor = basics::OleColor(0xD0D0D0);
    light.Assign(data);
    // The same data with the Jewel Case format, which the disc sheet does not take.
    data.format = surface::LabelFormat::JewelCase;
    jewel.Assign(data);
    const KnownLayout& k = Known[1];  // A4, two discs of 117.4 mm
    const SheetLayout& l = BuiltIn(QString::fromLatin1(k.name));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("two.pdf"));
    ExportSheet({{QStringLiteral("dark.orbl"), &dark}, {QStringLiteral("light.orbl"), &light}}, pdf,
                l, {});
    const QImage page = RenderPdf(pdf);
    QVERIFY(!page.isNull());
    // 30 mm right and 20 mm down of each centre, on the disc and outside the hole, within 3.
    QVERIFY(qAbs(Grey(page, k.centres[0] + QPointF(30, 20)) - 0x30) <= 3);
    QVERIFY(qAbs(Grey(page, k.centres[1] + QPointF(30, 20)) - 0xD0) <= 3);

    // A design the sheet does not take, or more designs than positions: nothing written.
    struct Refused {
        QList<SheetDesignFile> designs;
        QList<int> positions;
        QString says;
    };
    const QList<Refused> refused = {
        {{{QStringLiteral("dark.orbl"), &dark}, {QStringLiteral("box.orbl"), &jewel}},
         {},
         QStringLiteral("the design 'box.orbl' is a Jewel Case label")},
        {{{QStringLiteral("a.orbl"), &dark},
          {QStringLiteral("b.orbl"), &light},
          {QStringLiteral("c.orbl"), &dark}},
         {},
         QStringLiteral("3 designs do not fit the 2 positions")},
        {{{QStringLiteral("a.orbl"), &dark}, {QStringLiteral("b.orbl"), &light}},
         {2},
         QStringLiteral("2 designs for 1 positions")},
    };
    for (const Refused& r : refused) {
        const QString out = dir.filePath(QStringLiteral("refused.pdf"));
        // ExportSheet refuses by throwing basics::RuntimeError; reaching QFAIL means it returned
        // instead.
        try {
            ExportSheet(r.designs, out, l, r.positions);
            QFAIL(qPrintable(r.says));
        } catch (const basics::RuntimeError& e) {
            QVERIFY2(e.Description().contains(r.says), qPrintable(e.Description()));
        }
        // The refused PDF must not exist: the refusal comes before the file is made.
        QVERIFY(!QFile::exists(out));
    }
}

// Inputs to ResolveSheetLayout over the built-ins plus five templates: a whole name, brand and
// part in any case and spacing, a part only one brand has, and ambiguous or unknown text with the
// start of its message.
void TestSheets::resolveByBrandAndPart_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found");  // brand and part, or a built-in's name; empty: none
    QTest::addColumn<QString>("says");
    QTest::newRow("a built-in's whole name") << "A4, 2 discs of 117.4 mm"
                                             << "A4, 2 discs of 117.4 mm"
                                             << "";
    QTest::newRow("brand and part") << "Acme CD-1"
                                    << "Acme CD-1"
                                    << "";
    QTest::newRow("case and spaces") << "  acme   cd-1 "
                                     << "Acme CD-1"
                                     << "";
    QTest::newRow("a part only one brand has") << "z7"
                                               << "Zed Z7"
                                               << "";
    QTest::newRow("a part two brands have") << "CD-1"
                                            << ""
                                            << "'CD-1' is not unique: it may be \"Acme CD-1";
    // Brand 'Acme' with part 'X 9' and brand 'Acme X' with part '9' both read 'Acme X 9', so
    // neither is picked.
    QTest::newRow("brand and part that read alike") << "Acme X 9"
                                                    << ""
                                                    << "'Acme X 9' is not unique";
    QTest::newRow("unknown") << "Napkin"
                             << ""
                             << "there is no label sheet 'Napkin' (see --list-sheets).";
    // A brand alone is not a layout, but the message suggests that brand's parts.
    QTest::newRow("a brand alone")
        << "Zed"
        << ""
        << "there is no label sheet 'Zed' (see --list-sheets); it may be \"Zed Z7";
}

// Parses the inline templates, which must give no faults, adds them after the built-ins and
// resolves the text; a found layout is named by brand and part, or by its name when it has no
// part.
void TestSheets::resolveByBrandAndPart() {
    QFETCH(QString, text);
    QFETCH(QString, found);
    QFETCH(QString, says);
    // Five one-label templates differing only in brand and part; their label sizes do not matter
    // here.
    const QByteArray xml = R"(<Glabels-templates>
      <Template brand="Acme" part="CD-1" size="A4"><Label-cd radius="58mm" hole="20mm">
        <Layout nx="1" ny="1" x0="40mm" y0="20mm"/></Label-cd></Template>
      <Template brand="Other" part="CD-1" size="A4"><Label-cd radius="58mm" hole="20mm">
        <Layout nx="1" ny="1" x0="40mm" y0="20mm"/></Label-cd></Template>
      <Template brand="Acme" part="X 9" size="A4"><Label-cd radius="58mm" hole="20mm">
        <Layout nx="1" ny="1" x0="40mm" y0="20mm"/></Label-cd></Template>
      <Template brand="Acme X" part="9" size="A4"><Label-cd radius="58mm" hole="20mm">
        <Layout nx="1" ny="1" x0="40mm" y0="20mm"/></Label-cd></Template>
      <Template brand="Zed" part="Z7" size="A4"><Label-cd radius="58mm" hole="20mm">
        <Layout nx="1" ny="1" x0="40mm" y0="20mm"/></Label-cd></Template>
    </Glabels-templates>)";
    // The file name is passed only for messages; the text is parsed from memory.
    const LabelTemplateSet templates = ParseLabelTemplates(xml, QStringLiteral("t.xml"));
    QVERIFY(templates.faults.isEmpty());
    const QList<SheetLayout> layouts = LoadSheetLayouts(QString()).layouts + templates.layouts;
    QString error;
    const SheetLayout* l = ResolveSheetLayout(layouts, text, &error);
    if (found.isEmpty()) {
        QVERIFY(!l);
        QVERIFY2(error.contains(says), qPrintable(error));
        return;
    }
    QVERIFY2(l, qPrintable(error));
    QCOMPARE(l->part.isEmpty() ? l->name : l->brand + QLatin1Char(' ') + l->part, found);
}

// Search text and the layouts it must leave offered, as brand and part or a built-in's name, in a
// Standard tab over the built-ins and the source tree's templates.
void TestSheets::tabSearch_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("offered");  // brand and part, or a built-in's name
    QTest::newRow("a part number, in part") << "stagger" << QStringList{"Test STAGGER-3"};
    // 'letter 3' must leave only the staggered three-label template.
    QTest::newRow("paper and count") << "letter 3" << QStringList{"Test STAGGER-3"};
    QTest::newRow("a built-in's diameter") << "117.5" << QStringList{"Letter, 2 discs of 117.5 mm"};
    QTest::newRow("a printable disc by its size")
        << "120" << QStringList{"Printable disc, 120 mm (disc tray)"};
    QTest::newRow("nothing") << "napkin" << QStringList{};
}

// With no search the tab offers every Standard layout and starts on the plain page; a search
// narrows the list and picks its first entry, or the plain page when nothing is found; choosing a
// layout the search hides clears the search.
void TestSheets::tabSearch() {
    QFETCH(QString, query);
    QFETCH(QStringList, offered);
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const QList<SheetLayout> layouts =
        LoadSheetLayouts(QString()).layouts + ReadLabelTemplates({TemplatesDir}).layouts;
    LabelSheetTab tab(layouts, surface::LabelFormat::Standard, QString(), &settings);
    const int all =
        static_cast<int>(LayoutsForFormat(layouts, surface::LabelFormat::Standard).size());
    QCOMPARE(tab.OfferedLayouts().size(), all);
    QVERIFY(tab.Choice()->IsPlainPage());

    tab.SetSearch(query);
    QStringList got;
    for (const QString& name : tab.OfferedLayouts()) {
        const SheetLayout* l = FindSheetLayout(layouts, name);
        got.append(l->part.isEmpty() ? l->name : l->brand + QLatin1Char(' ') + l->part);
    }
    QVERIFY2(got == offered, qPrintable(got.join(QLatin1Char('|'))));
    // What was found is chosen; with nothing found, the plain page.
    QCOMPARE(tab.Choice()->layoutName, tab.OfferedLayouts().value(0));
    auto* found = tab.findChild<QLabel*>(QStringLiteral("lblFound"));
    QVERIFY(found);
    QCOMPARE(found->text().startsWith(QLatin1String("No label sheet")), offered.isEmpty());

    // A choice hidden by the search is shown with the search cleared.
    SheetChoice other;
    other.layoutName = QStringLiteral("A4, 2 discs of 117.0 mm");
    tab.SetChoice(other);
    QCOMPARE(tab.Choice()->layoutName, other.layoutName);
    QCOMPARE(tab.OfferedLayouts().size(), all);
}

// Sets a design file on one position through the tab's buttons, then checks refusals of a wrong
// format, a broken file, a missing file and a position the sheet lacks, and that clearing a
// position or choosing another sheet goes back to the window's design everywhere.
void TestSheets::tabDesignPerPosition() {
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    design::DesignData data;
    data.backColor = basics::OleColor(0x3060C0);
    const QString ring = dir.filePath(QStringLiteral("ring.orbl"));
    design::WriteDesignFile(ring, data);
    data.format = surface::LabelFormat::JewelCase;
    const QString insert = dir.filePath(QStringLiteral("insert.orbl"));
    design::WriteDesignFile(insert, data);
    QFile broken(dir.filePath(QStringLiteral("broken.orbl")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // A JSON object cut off after its first key, so reading the file fails.
    broken.write("{ \"version\": ");
    broken.close();

    const QList<SheetLayout> layouts = LoadSheetLayouts(QString()).layouts;
    LabelSheetTab tab(layouts, surface::LabelFormat::Standard, QString(), &settings);
    tab.SetDesign(TestDesign(0));
    SheetChoice choice;
    choice.layoutName = QStringLiteral("A4, 2 discs of 117.4 mm");
    tab.SetChoice(choice);

    // Through the tab's own controls, with the file dialog scripted.
    tab.ChooseDesignFile = [&] { return ring; };
    auto* position = tab.findChild<QComboBox*>(QStringLiteral("cboPosition"));
    QVERIFY(position);
    // Two positions for the two-disc sheet; index 1 is position 2.
    QCOMPARE(position->count(), 2);
    position->setCurrentIndex(1);
    tab.findChild<QPushButton*>(QStringLiteral("cmdPositionFile"))->click();
    // The file set through the button is kept for position 2 and shown by its file name alone.
    QCOMPARE(tab.PositionDesignFile(2), ring);
    QCOMPARE(tab.findChild<QLabel*>(QStringLiteral("lblPositionDesign"))->text(),
             QStringLiteral("ring.orbl"));
    QCOMPARE(tab.Designs().byPosition.keys(), QList<int>{2});
    QCOMPARE(tab.PositionDesignFile(1), QString());

    struct Refusal {
        int position;
        QString file, says;
    };
    // Each refusal's message must name its cause: the format, the broken or absent file, or the
    // missing position 3.
    const QList<Refusal> refusals = {
        {1, insert, QStringLiteral("the design '%1' is a Jewel Case label").arg(insert)},
        {1, broken.fileName(), broken.fileName()},
        {1, dir.filePath(QStringLiteral("absent.orbl")), QStringLiteral("absent.orbl")},
        {3, ring, QStringLiteral("There is no position 3")},
    };
    for (const Refusal& r : refusals) {
        QString error;
        QVERIFY(!tab.SetPositionDesign(r.position, r.file, &error));
        QVERIFY2(error.contains(r.says), qPrintable(error));
    }
    // Refusals leave what was set: position 2 keeps its file.
    QCOMPARE(tab.Designs().byPosition.keys(), QList<int>{2});

    // Back to the window's design; another sheet starts with it everywhere.
    QVERIFY(tab.SetPositionDesign(2, ring));
    position->setCurrentIndex(1);
    // cmdPositionThis puts the window's design back on the selected position, here position 2,
    // which empties byPosition.
    tab.findChild<QPushButton*>(QStringLiteral("cmdPositionThis"))->click();
    QVERIFY(tab.Designs().byPosition.isEmpty());
    QVERIFY(tab.SetPositionDesign(1, ring));
    choice.layoutName = QStringLiteral("A4, 2 discs of 117.0 mm");
    tab.SetChoice(choice);
    // Choosing another sheet drops the per-position designs set for the earlier one.
    QVERIFY(tab.Designs().byPosition.isEmpty());
}

// The printable disc's ring is kept per printer and per disc size: 116/43 mm by default for 120 mm
// and 76/43 mm for 80 mm, values typed for printer A come back for A only, a ring under 5 mm wide
// gives no choice, and label sheets have no ring.
void TestSheets::tabRingPerPrinter() {
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const QList<SheetLayout> layouts = LoadSheetLayouts(QString()).layouts;
    const QString big = QStringLiteral("Printable disc, 120 mm (disc tray)");
    const QString small = QStringLiteral("Printable disc, 80 mm (disc tray)");
    // (-1, -1) when the tab gives no choice, so a refusal is told apart from a ring of 0 by 0.
    auto ringOf = [](const LabelSheetTab& tab) {
        const auto choice = tab.Choice();
        return choice ? QPointF(choice->ring.outerMm, choice->ring.innerMm) : QPointF(-1, -1);
    };
    {
        LabelSheetTab tab(layouts, surface::LabelFormat::Standard, QStringLiteral("A"), &settings);
        SheetChoice choice;
        choice.layoutName = big;
        tab.SetChoice(choice);
        QCOMPARE(ringOf(tab), QPointF(116, 43));
        tab.findChild<QDoubleSpinBox*>(QStringLiteral("spnRingOuter"))->setValue(118);
        tab.findChild<QDoubleSpinBox*>(QStringLiteral("spnRingInner"))->setValue(16);
        QCOMPARE(ringOf(tab), QPointF(118, 16));
        tab.SetPrinterName(QStringLiteral("B"));
        QCOMPARE(ringOf(tab), QPointF(116, 43));
        tab.SetPrinterName(QStringLiteral("A"));
        QCOMPARE(ringOf(tab), QPointF(118, 16));
        // A ring with nothing between its circles is no choice.
        auto* inner = tab.findChild<QDoubleSpinBox*>(QStringLiteral("spnRingInner"));
        // An inner circle of 116 mm equals the outer one, leaving nothing between them.
        inner->setValue(116);
        QString error;
        QVERIFY(!tab.Choice(&error));
        QVERIFY2(error.contains(QLatin1String("at least 5 mm wide")), qPrintable(error));
        inner->setValue(16);
        tab.Remember();
    }
    {
        LabelSheetTab tab(layouts, surface::LabelFormat::Standard, QStringLiteral("A"), &settings);
        QCOMPARE(tab.Choice()->layoutName, big);
        QCOMPARE(ringOf(tab), QPointF(118, 16));
        tab.SetPrinterName(QStringLiteral("B"));
        QCOMPARE(ringOf(tab), QPointF(116, 43));
        // Sheets of labels have no ring.
        SheetChoice sheet;
        sheet.layoutName = QStringLiteral("A4, 2 discs of 117.4 mm");
        tab.SetChoice(sheet);
        // A label sheet reports a ring of 0 by 0.
        QCOMPARE(ringOf(tab), QPointF(0, 0));
    }
    {
        // The smaller disc keeps a ring of its own on the same printer.
        LabelSheetTab tab(layouts, surface::LabelFormat::MiniDisk, QStringLiteral("A"), &settings);
        SheetChoice choice;
        choice.layoutName = small;
        tab.SetChoice(choice);
        QCOMPARE(ringOf(tab), QPointF(76, 43));
    }
}

// The outline QRectF packs three values: x is the diameter (0 when nothing is kept), y the hole,
// and the size the cut box (empty when there is none).
void TestSheets::tabRemembersStockOutline_data() {
    QTest::addColumn<QString>("layout");  // a name, or a template's part; empty: plain page
    QTest::addColumn<int>("format");
    QTest::addColumn<QRectF>("outline");  // diameter (0: none kept), hole, cut box
    QTest::newRow("disc labels") << "A4, 2 discs of 117.4 mm" << 0 << QRectF(117.4, 41.2, 0, 0);
    // The source tree's cut template, found by its part: a 60 mm disc with a 16 mm hole cut to 56
    // by 40 mm.
    QTest::newRow("cut discs") << "CARD-WH" << 3 << QRectF(60, 16, 56, 40);
    QTest::newRow("printable disc, the printer's ring")
        << "Printable disc, 120 mm (disc tray)" << 0 << QRectF(116, 43, 0, 0);
    QTest::newRow("case inserts") << "A4, case insert" << 1 << QRectF();
    QTest::newRow("plain page") << "" << 0 << QRectF();
}

// Stores an outline for the 78 mm sheet first, then remembers the row's choice through the tab and
// reads the outline back: disc layouts put their own in its place, while inserts and the plain
// page leave none.
void TestSheets::tabRemembersStockOutline() {
    QFETCH(QString, layout);
    QFETCH(int, format);
    QFETCH(QRectF, outline);
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const QList<SheetLayout> layouts =
        LoadSheetLayouts(QString()).layouts + ReadLabelTemplates({TemplatesDir}).layouts;
    const auto f = surface::LabelFormat(format);
    // An earlier choice of a disc sheet is forgotten with the new one.
    RememberStockOutline(settings, f, &BuiltIn(QStringLiteral("A4, 6 discs of 78 mm")));
    LabelSheetTab tab(layouts, f, QStringLiteral("Inkjet"), &settings);
    SheetChoice choice;
    for (const SheetLayout& l : layouts)
        if (l.name == layout || (!l.part.isEmpty() && l.part == layout)) choice.layoutName = l.name;
    QCOMPARE(choice.layoutName.isEmpty(), layout.isEmpty());
    tab.SetChoice(choice);
    tab.Remember();
    const std::optional<SheetLayout> got = RememberedStockOutline(settings, f);
    QCOMPARE(got.has_value(), outline.x() > 0);
    if (!got) return;
    QCOMPARE(got->diameterMm, outline.x());
    QCOMPARE(got->holeMm, outline.y());
    QCOMPARE(got->clipMm.isEmpty() ? QSizeF(0, 0) : got->clipMm, outline.size());
    QCOMPARE(got->kind,
             layout.startsWith(QLatin1String("Printable")) ? LabelKind::DiscTray : LabelKind::Disc);

    // A settings file edited into a shape no label has shows no guide.
    settings.setValue(QStringLiteral("LabelSheet/Format%1/Stock/Hole").arg(format), 500);
    QVERIFY(!RememberedStockOutline(settings, f));
}

// The installed template library's case stock: offered for the pieces its label fits and
// for nothing else, the described formats' lists unchanged.
void TestSheets::tabOffersCaseStock_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("stock");  // brand and part of what the tab offers beyond
                                             // the program's own layouts
    QTest::newRow("Standard") << int(surface::LabelFormat::Standard) << QStringList();
    QTest::newRow("Jewel Case") << int(surface::LabelFormat::JewelCase) << QStringList();
    QTest::newRow("Mini Case") << int(surface::LabelFormat::MiniCase) << QStringList();
    // Tray Card takes two case-stock templates, Booklet and DVD Cover one each; the other formats
    // take none.
    QTest::newRow("Tray Card") << int(surface::LabelFormat::TrayCard)
                               << QStringList{"Hama 50432-2", "PEARL VM-5513-2"};
    QTest::newRow("Booklet") << int(surface::LabelFormat::Booklet) << QStringList{"Neato 69143"};
    QTest::newRow("DVD Cover") << int(surface::LabelFormat::DvdCover) << QStringList{"Hama 50435"};
    QTest::newRow("Slim DVD Cover") << int(surface::LabelFormat::SlimDvdCover) << QStringList();
}

// A tab over only the installed library's branded non-disc layouts must offer, cut at ' —',
// exactly the row's list; a tab over all layouts must then start its list with exactly what a tab
// over the built-ins alone offers.
void TestSheets::tabOffersCaseStock() {
    QFETCH(int, format);
    QFETCH(QStringList, stock);
    if (!QDir(InstalledDir).exists())
        QSKIP("glabels-data is not installed (scripts/deps.sh installs it)");
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const SheetLayoutSet all = LoadAllSheetLayouts(QString(), {InstalledDir}, nullptr);
    QList<SheetLayout> stockOnly;
    for (const SheetLayout& l : all.layouts)
        if (!l.brand.isEmpty() && l.kind != LabelKind::Disc) stockOnly.append(l);
    LabelSheetTab tab(stockOnly, surface::LabelFormat(format), QString(), &settings);
    QStringList offered;
    for (const QString& name : tab.OfferedLayouts())
        offered.append(name.section(QStringLiteral(" \u2014"), 0, 0));
    QCOMPARE(offered, stock);
    // With every layout the program knows: its own first, as before.
    LabelSheetTab every(all.layouts, surface::LabelFormat(format), QString(), &settings);
    const QStringList own = LabelSheetTab(LoadSheetLayouts(QString()).layouts,
                                          surface::LabelFormat(format), QString(), &settings)
                                .OfferedLayouts();
    // The program's own layouts keep their places at the head of the list when templates are
    // added.
    QCOMPARE(every.OfferedLayouts().mid(0, own.size()), own);
}

// Case stock's fold lines show in the preview, in the outlines' colour, and on the
// calibration page, dashed; the printed label never has them.
void TestSheets::caseStockFoldLinesNeverPrint() {
    if (Tool("pdftoppm").isEmpty()) QSKIP("pdftoppm (poppler-utils) is not installed");
    if (!QDir(InstalledDir).exists())
        QSKIP("glabels-data is not installed (scripts/deps.sh installs it)");
    // 151 x 117.5 mm at (30, 160) mm, folds at 6.5 and 144.5 mm from its left edge.
    const std::optional<SheetLayout> l =
        Template(InstalledDir, QStringLiteral("Hama"), QStringLiteral("50432-2"));
    QVERIFY(l);
    design::Document doc;
    doc.SetFormat(surface::LabelFormat::TrayCard);
    // 0x00A0A0A0 is grey 160 on every channel, the value the printed page is read against.
    doc.Surface.SetBackColor(basics::OleColor(0x00A0A0A0));
    const SheetDesign design = SheetDesignOf(doc);
    SheetChoice choice;
    choice.layoutName = l->name;
    // Fold lines on paper at 36.5 and 174.5 mm from the left; the middle line at 105.5 mm has no
    // fold.
    const double folds[] = {30 + 6.5, 30 + 144.5};
    const double middle = 30 + 151 / 2.0;

    const int dpi = 100;
    const QImage preview = RenderSheetPreview(*l, choice, design, dpi);
    // Along a line down the label, the pixel nearest it and those beside it.
    const auto outlineColoured = [&](double xMm) {
        int n = 0;
        for (double y = 165; y < 270; y += 0.25) {
            const QPoint at = QPointF(QPointF(xMm, y) * dpi / 25.4).toPoint();
            bool blue = false;
            for (int dx = -1; dx <= 1; ++dx) {
                const QRgb c = preview.pixel(at + QPoint(dx, 0));
                blue = blue || qBlue(c) > qRed(c) + 40;
            }
            n += blue;
        }
        return n;
    };
    // More than 50 of the 420 samples at each fold; none down the middle.
    for (const double x : folds) QVERIFY2(outlineColoured(x) > 50, qPrintable(QString::number(x)));
    QCOMPARE(outlineColoured(middle), 0);

    QTemporaryDir dir;
    const QImage printed = RenderPdf(PrintToPdf(dir.path(), *l, choice, design));
    QVERIFY(!printed.isNull());
    // The printed page is grey 160 within 3 down both folds and the middle alike, so no fold line
    // prints.
    for (const double x : {folds[0], folds[1], middle})
        for (double y = 165; y < 270; y += 1)
            QVERIFY2(qAbs(Grey(printed, {x, y}) - 160) <= 3,
                     qPrintable(QStringLiteral("(%1, %2) mm").arg(x).arg(y)));

    const QString pdf = dir.filePath(QStringLiteral("calibration.pdf"));
    {
        QPdfWriter writer(pdf);
        PrintCalibrationPage(writer, *l, {}, QStringLiteral("Inkjet"));
    }
    const QImage page = RenderPdf(pdf);
    QVERIFY(!page.isNull());
    // The folds and the label's edges, dashed, somewhere along a stretch of 10 mm; nothing
    // between them away from the cross-hair.
    const auto seen = [&](double x) {
        int n = 0;
        for (double y = 170; y < 180; y += 0.5) n += bool(DarkCentre(page, {x, y}, 0.3, 200));
        return n;
    };
    // The folds and both edges, at 30 and 181 mm (30 + 151); 60 mm lies between them with nothing
    // drawn.
    for (const double x : {folds[0], folds[1], 30.0, 181.0})
        QVERIFY2(seen(x) >= 5, qPrintable(QString::number(x)));
    QCOMPARE(seen(60), 0);
}

// The calibration page of a piece page is the page the piece prints on: turned to landscape
// where the piece fits only so; case stock's paper stays as the template gives it.
void TestSheets::calibrationPageTurnsWithThePiece_data() {
    // Rows: the piece's format, the layout name, and whether the calibration page must be
    // landscape.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("Tray Card, A4")
        << int(surface::LabelFormat::TrayCard) << "A4 with crop marks" << false;
    QTest::newRow("DVD Cover, A4")
        << int(surface::LabelFormat::DvdCover) << "A4 with crop marks" << true;
    QTest::newRow("Booklet, US Letter")
        << int(surface::LabelFormat::Booklet) << "US Letter with crop marks" << true;
    // A template's paper is not turned, even for a piece that is turned on A4.
    QTest::newRow("DVD Cover, Hama 50435")
        << int(surface::LabelFormat::DvdCover) << "Hama 50435" << false;
}

// Chooses the layout through the tab, keeps the layout the calibration button hands over, prints
// its calibration page, and checks the page's orientation and that its long side matches the
// chosen paper's long side within 1 pt.
void TestSheets::calibrationPageTurnsWithThePiece() {
    QFETCH(int, format);
    QFETCH(QString, layout);
    QFETCH(bool, landscape);
    if (Tool("pdfinfo").isEmpty()) QSKIP("pdfinfo (poppler-utils) is not installed");
    if (!QDir(InstalledDir).exists())
        QSKIP("glabels-data is not installed (scripts/deps.sh installs it)");
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const QList<SheetLayout> layouts =
        LoadAllSheetLayouts(QString(), {InstalledDir}, nullptr).layouts;
    QString error;
    const SheetLayout* chosen = ResolveSheetLayout(layouts, layout, &error);
    QVERIFY2(chosen, qPrintable(error));
    design::Document doc;
    doc.SetFormat(surface::LabelFormat(format));
    LabelSheetTab tab(layouts, surface::LabelFormat(format), QString(), &settings);
    tab.SetDesign(SheetDesignOf(doc));
    SheetChoice choice;
    choice.layoutName = chosen->name;
    tab.SetChoice(choice);
    QCOMPARE(tab.Choice()->layoutName, chosen->name);
    std::optional<SheetLayout> asked;
    // Only the layout is kept; calibration and printer are not part of this check.
    tab.PrintCalibrationPage = [&](const SheetLayout& l, const SheetCalibration&, const QString&) {
        asked = l;
    };
    tab.findChild<QPushButton*>(QStringLiteral("cmdCalibration"))->click();
    QVERIFY(asked);
    const QString pdf = dir.filePath(QStringLiteral("calibration.pdf"));
    {
        QPdfWriter writer(pdf);
        PrintCalibrationPage(writer, *asked, {}, QString());
    }
    const QSizeF page = PdfPageSize(pdf);
    QVERIFY(!page.isEmpty());
    QCOMPARE(page.width() > page.height(), landscape);
    // Paper in points: A4 is 595.3 by 841.9.
    const QSizeF paper = chosen->paperMm * 72 / 25.4;
    // Long sides are compared, so a turned page still matches its paper.
    QVERIFY(qAbs(std::max(page.width(), page.height()) - std::max(paper.width(), paper.height())) <
            1);
}

// The Label sheet tab's run of discs: what the group shows becomes the run, the number of
// sheets follows it (the positions chosen, the start position), the preview shows the first
// sheet with its discs' values, and a run that cannot be made is told with its cause.
void TestSheets::tabRun_data() {
    QTest::addColumn<QString>("records");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("series");  // FROM-TO[:STEP], or empty
    QTest::addColumn<QString>("positions");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("dataFile");
    QTest::addColumn<int>("sheets");  // 0: the run cannot be made
    QTest::addColumn<QString>("told");
    QTest::newRow("5 records on 2-disc sheets") << "" << 1 << ""
                                                << "" << 1 << true << 3 << "5 discs on 3 sheets";
    // Starting at position 2 leaves position 1 of the first sheet empty: 1 + 2 + 2 discs, still
    // three sheets.
    QTest::newRow("starting at the second label") << "" << 1 << ""
                                                  << "" << 2 << true << 3 << "5 discs on 3 sheets";
    // Records 1, 3 and 4, two copies each: 6 discs, three full sheets.
    QTest::newRow("chosen records, two copies each")
        << "1,3-4" << 2 << ""
        << "" << 1 << true << 3 << "6 discs on 3 sheets";
    // Records 2 to 5 on position 2 only: one disc a sheet, four sheets.
    QTest::newRow("on one position of each sheet")
        << "2-5" << 1 << ""
        << "2" << 1 << true << 4 << "4 discs on 4 sheets";
    // Seven numbered discs without a data file: 2 + 2 + 2 + 1, four sheets.
    QTest::newRow("a series alone") << "" << 1 << "1-7"
                                    << "" << 1 << false << 4 << "7 discs on 4 sheets";
    QTest::newRow("a record that is not there")
        << "6" << 1 << ""
        << "" << 1 << true << 0 << "Record 6 does not exist";
    // A series of three numbers for five records is refused.
    QTest::newRow("a series too short for the records")
        << "" << 1 << "1-3"
        << "" << 1 << true << 0 << "numbers 3 discs; the run has 5";
    // The test matches this row's tag text to leave the CSV unwritten, so renaming the row changes
    // what it tests.
    QTest::newRow("the data file gone") << "" << 1 << ""
                                        << "" << 1 << true << 0 << "File not found";
}

// Fills the run group's controls, reads the run back and checks its message; for a run that can be
// made it checks that the sheet count follows the run and is locked, and that the preview is the
// run's first sheet; clearing the run unlocks the count.
void TestSheets::tabRun() {
    QFETCH(QString, records);
    QFETCH(int, copies);
    QFETCH(QString, series);
    QFETCH(QString, positions);
    QFETCH(int, start);
    QFETCH(bool, dataFile);
    QFETCH(int, sheets);
    QFETCH(QString, told);
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const QString csv = dir.filePath(QStringLiteral("people.csv"));
    if (QByteArray(QTest::currentDataTag()) != "the data file gone")
        WriteFile(csv,
                  "title,performer\n\"Songs, Old and New\",Zoë\nLullabies,Anaïs\n"
                  "Études,Chloé\nNoël,Bérénice\nFado,Inês\n");
    design::Document document;
    design::DesignData d;
    // One text item drawing ${title} and ${disc} from each disc's values, so a run's preview
    // differs from the plain design's.
    d.items.push_back(design::TextItem{1, QStringLiteral("${title} ${disc}"),
                                       QFont(QStringLiteral("DejaVu Sans"), 28), 0x000000,
                                       QRectF(1500, 3000, 4500, 700), true});
    d.state = {2, 1, 1, 0};
    document.Assign(d);

    const QList<SheetLayout> layouts = LoadSheetLayouts(QString()).layouts;
    LabelSheetTab tab(layouts, surface::LabelFormat::Standard, QString(), &settings);
    tab.SetDesign(SheetDesignOf(document));
    tab.SetDocument(&document);
    SheetChoice choice;
    choice.layoutName = QStringLiteral("A4, 2 discs of 117.4 mm");
    tab.SetChoice(choice);
    auto* preview = tab.findChild<SheetPreview*>(QStringLiteral("preview"));
    // The preview before any run, kept for the comparison at the end.
    const QImage alike = preview->Sheet();

    // Through the group's own controls, the file dialog scripted.
    tab.ChooseDataFile = [&] { return csv; };
    if (dataFile) tab.findChild<QPushButton*>(QStringLiteral("cmdDataFile"))->click();
    tab.findChild<QLineEdit*>(QStringLiteral("txtRecords"))->setText(records);
    tab.findChild<QSpinBox*>(QStringLiteral("spnCopies"))->setValue(copies);
    if (!series.isEmpty()) {
        // The row's series text is parsed only to fill the three spin boxes; every row with a
        // series parses.
        const merge::Series numbers = *merge::ParseSeries(series, nullptr);
        tab.findChild<QCheckBox*>(QStringLiteral("chkSeries"))->setChecked(true);
        tab.findChild<QSpinBox*>(QStringLiteral("spnTo"))->setValue(numbers.to);
        tab.findChild<QSpinBox*>(QStringLiteral("spnFrom"))->setValue(numbers.from);
        tab.findChild<QSpinBox*>(QStringLiteral("spnStep"))->setValue(numbers.step);
    }
    if (!positions.isEmpty())
        tab.findChild<QLineEdit*>(QStringLiteral("txtPositions"))->setText(positions);
    tab.findChild<QSpinBox*>(QStringLiteral("spnStart"))->setValue(start);

    // Run reflects the controls: data file, records text, copies and whether a series is on.
    const merge::RunSettings run = tab.Run();
    QCOMPARE(run.dataFile, dataFile ? csv : QString());
    QCOMPARE(run.records, records);
    QCOMPARE(run.copies, copies);
    QCOMPARE(run.series.has_value(), !series.isEmpty());
    QCOMPARE(tab.StartPosition(), start);
    const auto* lblRun = tab.findChild<QLabel*>(QStringLiteral("lblRun"));
    // The run label shows the message whether the run can be made or not.
    QVERIFY2(lblRun->text().contains(told), qPrintable(lblRun->text()));
    QString error;
    const auto discs = tab.Discs(&error);
    QCOMPARE(discs.has_value(), sheets > 0);
    if (!discs) {
        QVERIFY2(error.contains(told), qPrintable(error));
        return;
    }
    auto* spnSheets = tab.findChild<QSpinBox*>(QStringLiteral("spnSheets"));
    QCOMPARE(spnSheets->value(), sheets);
    // With a run the count comes from it and the spin box is disabled.
    QVERIFY(!spnSheets->isEnabled());
    QCOMPARE(tab.Choice()->sheets, sheets);

    // The preview is the run's first sheet, its discs' values filled in.
    const SheetLayout& layout = BuiltIn(choice.layoutName);
    const SheetChoice shown = *tab.Choice();
    // The expected first sheet is rebuilt from the same discs, positions and start and rendered at
    // the preview's own resolution, so the images must match pixel for pixel.
    const QList<SheetDesignSet> pages =
        RunSheetDesigns(document, *discs, EffectivePositions(layout, shown.positions), start);
    QCOMPARE(pages.size(), sheets);
    const QImage expected =
        RenderSheetPreview(layout, shown, pages.first(), preview->DotsPerInch(layout.paperMm));
    // Both are converted to RGB32 so a difference in image format alone does not fail the
    // comparison.
    QCOMPARE(preview->Sheet().convertToFormat(QImage::Format_RGB32),
             expected.convertToFormat(QImage::Format_RGB32));
    // The filled values change the preview from the one taken before the run.
    QVERIFY(preview->Sheet() != alike);

    // Without a run the sheets are the user's to choose again.
    tab.findChild<QLineEdit*>(QStringLiteral("txtDataFile"))->clear();
    tab.findChild<QCheckBox*>(QStringLiteral("chkSeries"))->setChecked(false);
    QVERIFY(!tab.Run().IsRun());
    QVERIFY(spnSheets->isEnabled());
}

QTEST_MAIN(TestSheets)
#include "tst_sheets.moc"
