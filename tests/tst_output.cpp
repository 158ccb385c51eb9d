// What leaves the program: the saved bitmap and the printed page. Both must show the
// design exactly inside the label's shape, white and the edge line outside it, and a save
// that fails must never damage a file that was there before.

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <optional>

#include "forms/DialogService.h"
#include "forms/ImageControl.h"
#include "kit/FileSizeLimit.h"
#include "kit/TestSupport.h"
#include "output/Render.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

// Size of the saved bitmap in pixels. Every pixel walk below covers exactly this area, and the
// header checks expect exactly these width and height values.
constexpr int SurfaceWidth = 501;
constexpr int SurfaceHeight = 490;
// Ten spaces. The tests expect message texts to end with exactly this padding, so it is appended
// when a full text is compared.
const QString Padding = QStringLiteral("          ");

// A colour that neither the white nor the grey edge pixels can be mistaken for.
constexpr OleColor Crimson = 0x3C14DC;  // red 220, green 20, blue 60
// Used for solid element pictures. It is compared only after ToQColor, the same way the output is
// read, so the byte order of OleColor never enters the comparison.
constexpr OleColor Green = 0x008000;

// Indexed by the format number 0 to 3, in the same order as the data rows: Standard, Jewel Case,
// Mini Case, Mini Disk. In these templates a black pixel marks a point inside the label's shape.
const char* const PrintTemplates[] = {"std_print.png", "jewel_print.png", "minicase_print.png",
                                      "minidisk_print.png"};

// Only the RGB bits are tested, so a template pixel counts as black whatever its alpha.
bool IsBlack(QRgb c) {
    return (c & 0xFFFFFF) == 0;
}

QImage PrintTemplate(int format) {
    return QImage(QStringLiteral(":/resources/") + QLatin1String(PrintTemplates[format]));
}

// Returns an empty array when the file cannot be opened. ReadBitmapHeader then reports it as no
// bitmap, and a byte comparison against non-empty content fails.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct BitmapHeader {
    bool isBmp = false;
    int width = 0, height = 0, bitsPerPixel = 0;
};

// Reads the BMP file header and info header directly: width at offset 18, height at 22 and bit
// count at 28, all little-endian. A top-down bitmap stores a negative height, hence abs. A file
// shorter than 30 bytes or not starting with "BM" leaves isBmp false and every size at zero.
BitmapHeader ReadBitmapHeader(const QString& path) {
    const QByteArray b = ReadAll(path);
    BitmapHeader h;
    if (b.size() < 30 || !b.startsWith("BM")) return h;
    auto le32 = [&](int at) { return qFromLittleEndian<qint32>(b.constData() + at); };
    h.isBmp = true;
    h.width = le32(18);
    h.height = std::abs(le32(22));
    h.bitsPerPixel = qFromLittleEndian<quint16>(b.constData() + 28);
    return h;
}

// The answer to the save dialog is queued before OutputDesign(false) asks for it. The file is read
// back with BMP forced, so an extension such as .txt does not stop it loading. A failed read gives
// a null image.
QImage SaveDesign(LoadedWindow& lw, const QString& path) {
    lw.dialogs().AnswerSave(path);
    lw.w().OutputDesign(false);
    return QImage(path, "BMP");
}

// Loads the picture as a new element at NextImageIndex and advances the counter, as an insert
// would. Move takes twips at 15 per pixel, so a left edge at 60 pixels becomes 900 twips.
ImageControl& AddSolidPicture(frmLabel& w, QRect pixels, OleColor colour) {
    QImage solid(pixels.size(), QImage::Format_RGB32);
    solid.fill(ToQColor(colour));
    const int index = w.State.NextImageIndex++;
    ImageControl& e = w.imgBG.Load(index);
    e.SetPicture(Picture(solid));
    e.Move(pixels.left() * 15.0, pixels.top() * 15.0);
    e.SetVisible(true);
    return e;
}

// Every pixel of the surface: the colour where the overlay lets the design through,
// the overlay's own pixel everywhere else. Returns the first offence, or an empty string.
QString CheckAgainstOverlay(const QImage& out, const QImage& overlay,
                            std::function<QRgb(int, int)> design) {
    // Where the overlay pixel has alpha 0 the design must show through; anywhere else the
    // overlay's own colour must appear. Alpha is forced to opaque on both sides, so a 24-bit
    // output never differs in alpha alone. The walk stops at the first mismatch and reports both
    // values as eight hex digits.
    for (int y = 0; y < SurfaceHeight; ++y)
        for (int x = 0; x < SurfaceWidth; ++x) {
            const QRgb o = overlay.pixel(x, y);
            const QRgb expected = qAlpha(o) == 0 ? design(x, y) : (o | 0xFF000000);
            const QRgb got = out.pixel(x, y) | 0xFF000000;
            if (got != (expected | 0xFF000000))
                return QStringLiteral("pixel (%1, %2): %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(got, 8, 16, QLatin1Char('0'))
                    .arg(expected, 8, 16, QLatin1Char('0'));
        }
    return {};
}

// Returns an empty string when the tool is not found on the search path, which lets printToPdf
// skip instead of fail.
QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// The program's output, or nothing when it failed.
std::optional<QString> Run(const QString& program, const QStringList& args) {
    // Waits at most 30 seconds. A timeout, a crash or a non-zero exit code all give nullopt, so a
    // caller can test the result as a bool.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Hidden entries are included and the list is sorted by name. A stray temporary file left by a
// save therefore shows up in every directory comparison.
QStringList DirEntries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

// QtTest runs these slots in declaration order. Each _data slot supplies the rows for the slot of
// the same name, which reads them with QFETCH.
class TestOutput : public QObject {
    Q_OBJECT

private slots:
    void emptyDesign_data();
    void emptyDesign();
    void elementAcrossEdgeShowsOnlyInside_data();
    void elementAcrossEdgeShowsOnlyInside();
    void selectionAndEditorNeverInOutput();
    void saveDialogAskedEachTime();
    void cancelledSave();
    void bitmapWhateverTheName_data();
    void bitmapWhateverTheName();
    void replacesExistingFile();
    void failedWriteLeavesNoTrace_data();
    void failedWriteLeavesNoTrace();
    void printToPdf();
    void printCancelledOrFailing_data();
    void printCancelledOrFailing();
};

// labelPixels is how many of the 501 by 490 surface pixels show the background colour, that is,
// lie inside each format's shape.
void TestOutput::emptyDesign_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("labelPixels");
    QTest::newRow("Standard") << 0 << 157807;
    QTest::newRow("Jewel Case") << 1 << 203401;
    QTest::newRow("Mini Case") << 2 << 90000;
    QTest::newRow("Mini Disk") << 3 << 64148;
}

void TestOutput::emptyDesign() {
    QFETCH(int, format);
    QFETCH(int, labelPixels);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    w.SelectFormat(surface::LabelFormat(format));
    // A crimson background makes every pixel inside the shape distinguishable from the white and
    // the edge line outside it.
    w.picBG->SetBackColor(Crimson);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.bmp"));
    const QImage out = SaveDesign(lw, path);

    // The file must be a classic 24-bit bitmap with no alpha channel, at exactly the surface size.
    const BitmapHeader h = ReadBitmapHeader(path);
    QVERIFY(h.isBmp);
    QCOMPARE(h.width, SurfaceWidth);
    QCOMPARE(h.height, SurfaceHeight);
    QCOMPARE(h.bitsPerPixel, 24);

    const QRgb crimson = ToQColor(Crimson).rgb();
    // Counts the pixels that came out crimson. Any spill of background outside the shape, or any
    // gap inside it, changes the count.
    int count = 0;
    for (int y = 0; y < SurfaceHeight; ++y)
        for (int x = 0; x < SurfaceWidth; ++x) count += (out.pixel(x, y) | 0xFF000000) == crimson;
    QCOMPARE(count, labelPixels);
    // The count alone cannot tell where pixels lie, so every pixel is also checked against the
    // overlay with crimson as the design.
    const QString offence =
        CheckAgainstOverlay(out, w.imgTMP.Image(), [&](int, int) { return crimson; });
    QVERIFY2(offence.isEmpty(), qPrintable(offence));

    // A successful save sets Saved and shows exactly one message: the path in quotes followed by
    // the padding.
    QVERIFY(w.Saved);
    const auto boxes = lw.dialogs().CallsOf(QStringLiteral("MsgBox"));
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0].text,
             QStringLiteral("File saved as '") + path + QStringLiteral("'") + Padding);
    QCOMPARE(boxes[0].title, QStringLiteral("Success"));
    QCOMPARE(boxes[0].flags, 64);
}

void TestOutput::elementAcrossEdgeShowsOnlyInside_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QRect>("element");  // pixels, straddling the shape's left edge
    QTest::newRow("Standard") << 0 << QRect(0, 200, 80, 100);
    QTest::newRow("Standard hole") << 0 << QRect(230, 230, 60, 30);
    QTest::newRow("Jewel Case") << 1 << QRect(0, 200, 80, 100);
    QTest::newRow("Mini Case") << 2 << QRect(60, 200, 80, 100);
    QTest::newRow("Mini Disk") << 3 << QRect(60, 200, 80, 100);
}

void TestOutput::elementAcrossEdgeShowsOnlyInside() {
    QFETCH(int, format);
    QFETCH(QRect, element);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    w.SelectFormat(surface::LabelFormat(format));
    // The green rectangle is the only element; everything else on the surface keeps the default
    // white.
    AddSolidPicture(w, element, Green);

    QTemporaryDir dir;
    const QImage out = SaveDesign(lw, dir.filePath(QStringLiteral("edge.bmp")));
    QCOMPARE(out.size(), QSize(SurfaceWidth, SurfaceHeight));

    // Counts the template's inside pixels under the element. The count must be above zero and
    // below the element's area, which proves the data row really crosses the edge.
    const QImage templ = PrintTemplate(format);
    int inside = 0;
    for (int y = element.top(); y <= element.bottom(); ++y)
        for (int x = element.left(); x <= element.right(); ++x)
            inside += IsBlack(templ.pixel(x, y));
    QVERIFY2(inside > 0 && inside < element.width() * element.height(),
             "the element must straddle the edge");

    const QRgb green = ToQColor(Green).rgb();
    // The expected design is green inside the element's rectangle and white elsewhere. The overlay
    // must then hide the green wherever it lies outside the shape.
    const QString offence = CheckAgainstOverlay(out, w.imgTMP.Image(), [&](int x, int y) {
        return element.contains(x, y) ? green : qRgb(255, 255, 255);
    });
    QVERIFY2(offence.isEmpty(), qPrintable(offence));
}

void TestOutput::selectionAndEditorNeverInOutput() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    w.picBG->SetBackColor(Crimson);
    // Handles and the editor shown well inside the ring, as during editing.
    for (int i = 0; i < 8; ++i) {
        // MoveTwips takes twips. Handle i sits at 150 + 20·i pixels across, so handle 0 lands at
        // 2250 twips and handle 7 at 4350.
        w.picPaintResize[size_t(i)]->MoveTwips((150 + 20 * i) * 15.0, 100 * 15.0);
        w.picPaintResize[size_t(i)]->show();
    }
    w.txtCD->MoveTwips(150 * 15.0, 350 * 15.0, 120 * 15.0, 25 * 15.0);
    w.txtCD->setText(QStringLiteral("EDITING"));
    w.txtCD->show();

    QTemporaryDir dir;
    const QImage out = SaveDesign(lw, dir.filePath(QStringLiteral("selected.bmp")));
    QCOMPARE(out.size(), QSize(SurfaceWidth, SurfaceHeight));

    const QRgb crimson = ToQColor(Crimson).rgb();
    const QString offence =
        CheckAgainstOverlay(out, w.imgTMP.Image(), [&](int, int) { return crimson; });
    QVERIFY2(offence.isEmpty(), qPrintable(offence));
    // After the save the handles and the editor are hidden; the output step does not show them
    // again.
    for (PictureBox* h : w.picPaintResize) QVERIFY(h->isHidden());
    QVERIFY(w.txtCD->isHidden());
}

// Two saves in a row must each raise the Save dialog with the same settings. The second dialog
// must not start from the name chosen in the first.
void TestOutput::saveDialogAskedEachTime() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    QTemporaryDir dir;
    for (const char* name : {"first.bmp", "second.bmp"}) {
        const QString path = dir.filePath(QLatin1String(name));
        SaveDesign(lw, path);
        QVERIFY(QFile::exists(path));
        QVERIFY(w.Saved);
    }
    const auto saves = lw.dialogs().CallsOf(QStringLiteral("Save"));
    QCOMPARE(saves.size(), size_t(2));
    for (const auto& call : saves) {
        QCOMPARE(call.dialog.DialogTitle, QStringLiteral("Save As"));
        QCOMPARE(call.dialog.DefaultExt, QStringLiteral("*.bmp"));
        // The classic bitmap stays the first type and the one offered.
        QVERIFY2(call.dialog.Filter.startsWith(QStringLiteral("Windows Bitmap (*.bmp) |*.bmp|")),
                 qPrintable(call.dialog.Filter));
        QCOMPARE(call.dialog.FilterIndex, 1);
        // Compared as a plain number, exactly as the dialog receives it.
        QCOMPARE(call.dialog.Flags, 2621446);
        QVERIFY(call.dialog.CancelError);
        QCOMPARE(call.dialog.FileName, QString());  // also after a save that chose a name
    }
}

// A successful save comes first, so the cancel can be seen to clear Saved rather than merely leave
// it false.
void TestOutput::cancelledSave() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    QTemporaryDir dir;
    SaveDesign(lw, dir.filePath(QStringLiteral("earlier.bmp")));
    QVERIFY(w.Saved);
    const size_t callsBefore = lw.dialogs().Calls.size();

    lw.dialogs().AnswerCancel();
    w.OutputDesign(false);

    QVERIFY(!w.Saved);
    // Cancelling writes nothing: only the earlier file remains in the folder.
    QCOMPARE(DirEntries(dir.path()), QStringList{QStringLiteral("earlier.bmp")});
    QCOMPARE(lw.dialogs().Calls.size(), callsBefore + 1);  // the dialog, and no message
    QCOMPARE(lw.dialogs().Calls.back().kind, QStringLiteral("Save"));
}

void TestOutput::bitmapWhateverTheName_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("bmp") << "label.bmp";
    QTest::newRow("jpg") << "label.jpg";
    QTest::newRow("txt") << "label.txt";
    QTest::newRow("no extension") << "label";
}

// Whatever the chosen name, the file holds a 24-bit BMP of the surface size. No extension is added
// or changed, so the folder holds exactly that name.
void TestOutput::bitmapWhateverTheName() {
    QFETCH(QString, name);
    LoadedWindow lw;
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    SaveDesign(lw, path);
    const BitmapHeader h = ReadBitmapHeader(path);
    QVERIFY(h.isBmp);
    QCOMPARE(h.bitsPerPixel, 24);
    QCOMPARE(QSize(h.width, h.height), QSize(SurfaceWidth, SurfaceHeight));
    QCOMPARE(DirEntries(dir.path()), QStringList{name});
}

// Writes unrelated bytes first. The save must replace them with a bitmap and leave no backup or
// temporary file beside it.
void TestOutput::replacesExistingFile() {
    LoadedWindow lw;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("label.bmp"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("an older file");
    }
    SaveDesign(lw, path);
    QVERIFY(lw.w().Saved);
    QVERIFY(ReadBitmapHeader(path).isBmp);
    QCOMPARE(DirEntries(dir.path()), QStringList{QStringLiteral("label.bmp")});
}

// Covers three failures: the parent folder is missing, the name is an existing folder, and the
// file-size limit is hit while an old file of the same name exists.
void TestOutput::failedWriteLeavesNoTrace_data() {
    QTest::addColumn<QString>("target");  // relative to a fresh folder
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("no such folder") << "missing/label.bmp" << false;
    QTest::newRow("a folder as the name") << "folder" << false;
    QTest::newRow("disk full over an existing file") << "label.bmp" << true;
}

// A first save succeeds, so Saved starts true and the failed save must clear it.
void TestOutput::failedWriteLeavesNoTrace() {
    QFETCH(QString, target);
    QFETCH(bool, diskFull);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    QTemporaryDir earlier;
    SaveDesign(lw, earlier.filePath(QStringLiteral("earlier.bmp")));
    QVERIFY(w.Saved);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // The exact bytes that must survive the failed save unchanged.
    const QByteArray original("the label printed last year, kept byte for byte");
    {
        QFile f(dir.filePath(QStringLiteral("label.bmp")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    // Snapshot of the folder. Any file created or removed by the failed save breaks the comparison
    // after it.
    const QStringList before = DirEntries(dir.path());
    const QString path = dir.filePath(target);

    lw.dialogs().AnswerSave(path);
    {
        // The limit exists only inside this block, so the reads and the temporary folder cleanup
        // below are not restricted. The 65,536-byte limit is far below what the bitmap needs: each
        // row is 501 × 3 = 1503 bytes, padded to 1504, and 1504 × 490 gives 736,960 bytes of pixel
        // rows.
        std::unique_ptr<FileSizeLimit> limit;
        if (diskFull) limit = std::make_unique<FileSizeLimit>(64 * 1024);
        w.OutputDesign(false);
    }

    // Whatever the cause, Saved is cleared, the folder holds the same names, the old file keeps
    // its bytes and the subfolder stays empty.
    QVERIFY(!w.Saved);
    QCOMPARE(DirEntries(dir.path()), before);
    QCOMPARE(ReadAll(dir.filePath(QStringLiteral("label.bmp"))), original);
    QVERIFY(DirEntries(dir.filePath(QStringLiteral("folder"))).isEmpty());

    const auto& box = lw.dialogs().Calls.back();
    QCOMPARE(box.kind, QStringLiteral("MsgBox"));
    QCOMPARE(box.flags, 48);
    QCOMPARE(box.title, QString());
    // The text must end in the padding and nothing more, and it must name the full path.
    QVERIFY2(box.text.endsWith(Padding) && !box.text.endsWith(Padding + QLatin1Char(' ')),
             qPrintable(box.text));
    QVERIFY2(box.text.contains(path), qPrintable(box.text));
}

void TestOutput::printToPdf() {
    const QString pdfimages = Tool("pdfimages");
    const QString pdftocairo = Tool("pdftocairo");
    if (pdfimages.isEmpty() || pdftocairo.isEmpty()) QSKIP("poppler-utils are not installed");

    LoadedWindow lw;
    frmLabel& w = lw.w();
    w.picBG->SetBackColor(Crimson);
    AddSolidPicture(w, QRect(0, 200, 80, 100), Green);
    // Saved is set beforehand so the check after printing shows the print left it unchanged.
    w.Saved = true;

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    lw.dialogs().AnswerPrintToPdf(pdf);
    w.OutputDesign(true);

    QVERIFY(lw.dialogs().CallsOf(QStringLiteral("MsgBox")).empty());
    QVERIFY(w.Saved);  // printing leaves it alone
    // The printer dialog is raised with CancelError set.
    QVERIFY(lw.dialogs().CallsOf(QStringLiteral("Printer")).at(0).dialog.CancelError);
    QVERIFY(QFile::exists(pdf));

    // The picture goes to the page as itself (80 by 100, not JPEG-compressed), drawn at 96
    // per inch like everything else; the rest of the page is drawn, not a picture.
    const std::optional<QString> list = Run(pdfimages, {QStringLiteral("-list"), pdf});
    QVERIFY(list);
    // pdfimages -list prints two header lines and then one line per image. After simplified(), the
    // columns are page 0, width 3, height 4, encoding 8, x-ppi 12 and y-ppi 13.
    const QStringList lines = list->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);  // two header lines and one image
    const QStringList f = lines[2].simplified().split(QLatin1Char(' '));
    QCOMPARE(f.value(0), QStringLiteral("1"));  // page
    QCOMPARE(f.value(3), QStringLiteral("80"));
    QCOMPARE(f.value(4), QStringLiteral("100"));
    QCOMPARE(f.value(8), QStringLiteral("image"));  // lossless: neither jpeg nor jpx
    QCOMPARE(f.value(12), QStringLiteral("96"));
    QCOMPARE(f.value(13), QStringLiteral("96"));

    // At 96 per inch the page shows the saved picture from its top-left corner: the same
    // pixels but where the label's edge is drawn smooth, within a pixel of it.
    QVERIFY(Run(pdftocairo,
                {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))}));
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    // The page must be larger than the surface, so the comparison area lies inside it and there is
    // room to its right to check for white.
    QVERIFY(page.width() > SurfaceWidth && page.height() > SurfaceHeight);
    const QImage expected = w.picFinal.Image();
    const QImage overlay = w.imgTMP.Image();
    // True when any pixel in the 3 by 3 neighbourhood has a visible overlay pixel that is not
    // white. Neighbours outside the overlay are skipped, so corner pixels still work.
    auto nearEdge = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint p(x + dx, y + dy);
                if (!overlay.valid(p)) continue;
                const QRgb o = overlay.pixel(p);
                if (qAlpha(o) != 0 && (o & 0xFFFFFF) != 0xFFFFFF) return true;  // rim or frame
            }
        return false;
    };
    for (int y = 0; y < SurfaceHeight; ++y)
        for (int x = 0; x < SurfaceWidth; ++x) {
            const QRgb a = page.pixel(x, y), e = expected.pixel(x, y);
            // d is the largest difference across the three channels, allowed up to 8. For example,
            // expected red 220 against page red 226 gives 6, which passes.
            const int d = std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                                    std::abs(qBlue(a) - qBlue(e))});
            if (d > 8 && !nearEdge(x, y))
                QFAIL(qPrintable(QStringLiteral("page pixel (%1, %2) differs").arg(x).arg(y)));
        }
    // Every seventh row of the column two pixels right of the surface must be white: nothing is
    // drawn beyond the picture.
    for (int y = 0; y < page.height(); y += 7)
        QCOMPARE(page.pixel(SurfaceWidth + 2, y) | 0xFF000000, qRgb(255, 255, 255));
}

void TestOutput::printCancelledOrFailing_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled") << true;
    QTest::newRow("cannot print") << false;
}

// Both starting values of Saved are tried in the same window. Cancel makes the printer callback
// return false. The failing case prints to a folder that does not exist.
void TestOutput::printCancelledOrFailing() {
    QFETCH(bool, cancel);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    for (bool savedBefore : {true, false}) {
        w.Saved = savedBefore;
        const size_t callsBefore = lw.dialogs().Calls.size();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("missing/page.pdf"));
        if (cancel)
            lw.dialogs().AnswerPrinter([](CommonDialog&, QPrinter&) { return false; });
        else
            lw.dialogs().AnswerPrintToPdf(pdf);
        w.OutputDesign(true);

        // Neither outcome touches Saved.
        QCOMPARE(w.Saved, savedBefore);
        const auto& calls = lw.dialogs().Calls;
        if (cancel) {
            // A cancel adds only the printer dialog call, with no message after it.
            QCOMPARE(calls.size(), callsBefore + 1);
            QCOMPARE(calls.back().kind, QStringLiteral("Printer"));
        } else {
            QCOMPARE(calls.back().kind, QStringLiteral("MsgBox"));
            QCOMPARE(calls.back().flags, 48);
            QVERIFY(calls.back().text.contains(pdf));
            QVERIFY(calls.back().text.endsWith(Padding));
        }
        // The temporary folder stays empty, so the failed print leaves no partial PDF behind.
        QVERIFY(DirEntries(dir.path()).isEmpty());
    }
}

QTEST_MAIN(TestOutput)
#include "tst_output.moc"
