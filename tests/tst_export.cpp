// Print-grade output: the design drawn at 300 and 600 dpi and as a PDF, through the save
// dialog's types and on the printed page. Checked by reading the files back and with
// poppler's tools where they are installed.

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <optional>

#include "design/Document.h"
#include "forms/CommonDialog.h"
#include "forms/QtDialogService.h"
#include "imaging/PictureDrawing.h"
#include "kit/ElementTestKit.h"
#include "kit/TestSupport.h"
#include "output/Export.h"
#include "output/PdfJpegPassThrough.h"
#include "output/Render.h"
#include "sheettab/LabelSheetTab.h"
#include "surface/LabelGeometry.h"

using namespace basics;
using namespace imaging;
using namespace forms;
using kit::Jpeg;
using kit::Pattern;

namespace {

// Looks the program up on the search path. An empty result means the tool is not installed, and
// each poppler test turns that into a QSKIP rather than a failure.
QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Waits up to 60 seconds. A timeout or a nonzero exit gives nullopt, and otherwise the result is
// the program's standard output as UTF-8. Callers either test the optional directly as true on
// success, or use value_or(QString()) so that a failed tool yields empty text and the following
// contains() check fails rather than crashes.
std::optional<QString> Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Returns at most n bytes, fewer if the file is shorter, and an empty array if it cannot be
// opened. A short or missing file therefore never matches a magic prefix. With n of 1 << 24 it
// reads a whole small PNG.
QByteArray Head(const QString& path, int n) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

// Loads text slot `index` of the document. It gives the text a fixed font and colour and makes it
// visible, then returns the label so callers can change the font afterwards.
Label& AddText(design::Document& d, int index, const QString& caption, double left, double top) {
    Label& t = d.lblCD.Load(index);
    t.SetCaption(caption);
    t.SetFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    t.SetForeColor(0x800000);
    t.Move(left, top);
    t.SetVisible(true);
    return t;
}

// The bounding box of the pixels darker than mid-grey in blue, where only the text is.
QRectF DarkBox(const QImage& image, double scale) {
    // The rectangle starts null, and uniting a null QRect with a 1x1 rectangle yields that
    // rectangle, so box grows into the union of every matching pixel. If no pixel matches it stays
    // null with zero size, and callers check isEmpty().
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) < 160 && qGreen(image.pixel(x, y)) < 160)
                box |= QRect(x, y, 1, 1);
    // Dividing by scale brings a high-dpi box back to 1:1 pixels. For example, a left edge of 625
    // at 600 dpi (scale 6.25) becomes 100. Both callers convert the same way, so the left+width
    // right edge of QRectF is compared like with like.
    return QRectF(box.left() / scale, box.top() / scale, box.width() / scale, box.height() / scale);
}

// The JPEG with an EXIF orientation (1 to 8) put in after its start marker.
QByteArray WithOrientation(const QByteArray& jpeg, int orientation) {
    // The segment is fixed bytes around one byte that holds the orientation, so only values that
    // fit in a char are meaningful. The tests use 1, 2 and 6.
    const QByteArray exif = QByteArray::fromHex("ffe10022") + QByteArray("Exif\0\0", 6) +
                            QByteArray::fromHex(
                                "49492a0008000000"  // TIFF header
                                "0100"
                                "1201030001000000") +  // one entry: 0x0112
                            char(orientation) +
                            QByteArray::fromHex("00000000000000");
    // Keeps the first two bytes, inserts the segment right after them and appends the rest
    // unchanged. The result is the input plus exactly the segment's bytes.
    return jpeg.left(2) + exif + jpeg.mid(2);
}

// Returns the whole file, or an empty array if it cannot be opened. An empty array never equals a
// real JPEG, so a missing extracted file fails the comparison.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// pdfimages -list, one row of words per image.
QList<QStringList> PdfImages(const QString& pdf) {
    // Returns no rows if pdfimages is missing or fails, because Run's nullopt becomes empty text.
    QList<QStringList> rows;
    const QStringList lines = Run(Tool("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .value_or(QString())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Skips the two header lines of the -list output. simplified() collapses the padding spaces,
    // so split gives one word per column. The tests read column 3 and 4 (width, height), 8
    // (encoding) and 10 (object number).
    for (int i = 2; i < lines.size(); ++i) rows << lines[i].simplified().split(QLatin1Char(' '));
    return rows;
}

// A design with one picture, partly off the surface so that the clipping shows.
void AddPicture(design::Document& d, const Picture& picture) {
    // The light background lets the picture's clipped edge stand out. Slot 1 is loaded, so this is
    // called once per document.
    d.Surface.SetBackColor(0xE0F0FF);
    ImageControl& p = d.imgBG.Load(1);
    p.SetPicture(picture);
    p.SetStretch(true);
    // 5000 by 3750 keeps the 4:3 shape of the 640 by 480 patterns. The negative left position puts
    // part of the picture off the surface's left edge.
    p.SetWidth(5000);
    p.SetHeight(3750);
    p.Move(-1200, 2600);
    p.SetVisible(true);
}

// The share of pixels of two same-sized images that differ by more than `tolerance` in any
// channel.
double Differing(const QImage& a, const QImage& b, int tolerance) {
    // Images of different sizes count as entirely different.
    if (a.size() != b.size()) return 1;
    qint64 n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The boolean adds 0 or 1, counting a pixel once however many channels differ.
            n += std::abs(qRed(p) - qRed(q)) > tolerance ||
                 std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                 std::abs(qBlue(p) - qBlue(q)) > tolerance;
        }
    // The 64-bit product keeps the pixel count from overflowing int on 600-dpi images.
    return double(n) / (qint64(a.width()) * a.height());
}

}  // namespace

// QTest runs each private slot as a test. A slot named with the _data suffix supplies rows to the
// slot of the same name, and that slot runs once per row.
class TestExport : public QObject {
    Q_OBJECT
private slots:
    // The save dialog's types, and a typed extension that names one of them.
    void saveAsEachType_data() {
        // filterIndex picks the save dialog's type: 1 bitmap, 2 PNG at 300 dpi, 3 PNG at 600 dpi,
        // 4 PDF, 5 design file. A dpi of 0 means the PNG size and resolution checks are skipped.
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<int>("dpi");  // PNG only
        QTest::newRow("bitmap") << 1 << "a.bmp" << QByteArray("BM") << 0;
        QTest::newRow("png 300") << 2 << "a.png" << QByteArray("\x89PNG") << 300;
        QTest::newRow("png 600") << 3 << "a.png" << QByteArray("\x89PNG") << 600;
        // With no extension typed, the file keeps the bare name "a", because the directory listing
        // must show exactly the name given.
        QTest::newRow("png 300, no extension") << 2 << "a" << QByteArray("\x89PNG") << 300;
        // A typed .png wins over the bitmap type, and the expected resolution is then 600 dpi
        // rather than a filter's 300.
        QTest::newRow(".png typed under the bitmap type")
            << 1 << "a.png" << QByteArray("\x89PNG") << 600;
        QTest::newRow("pdf") << 4 << "a.pdf" << QByteArray("%PDF") << 0;
        QTest::newRow(".pdf typed under a png type") << 2 << "a.pdf" << QByteArray("%PDF") << 0;
        QTest::newRow(".bmp typed under the pdf type") << 4 << "a.bmp" << QByteArray("BM") << 0;
        // An extension that names no type leaves the chosen PDF type in force.
        QTest::newRow("other name under the pdf type") << 4 << "a.txt" << QByteArray("%PDF") << 0;
        // A design file is expected to start with '{'. A typed .orbl wins over the bitmap type in
        // the next row.
        QTest::newRow("design") << 5 << "a.orbl" << QByteArray("{") << 0;
        QTest::newRow(".orbl typed under the bitmap type") << 1 << "a.orbl" << QByteArray("{") << 0;
    }
    void saveAsEachType() {
        QFETCH(int, filterIndex);
        QFETCH(QString, name);
        QFETCH(QByteArray, magic);
        QFETCH(int, dpi);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        LoadedWindow lw;
        // One text is inserted so the design is not empty. The dialog is answered with the path
        // and type, and the message box with OK. OutputDesign(false) takes the save path, while
        // the print tests pass true.
        lw.w().InsertText();
        lw.dialogs().AnswerDialog([&](CommonDialog& d) {
            d.FileName = path;
            d.FilterIndex = filterIndex;
            return true;
        });
        lw.dialogs().AnswerMsgBox(mb::IdOk);
        lw.w().OutputDesign(false);

        // Exactly one message box must appear, titled Success and naming the path.
        QVERIFY(lw.w().Saved);
        const auto boxes = lw.dialogs().CallsOf(QStringLiteral("MsgBox"));
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].title, QStringLiteral("Success"));
        QVERIFY(boxes[0].text.contains(path));
        QCOMPARE(Head(path, magic.size()), magic);
        // Only the named file may exist afterwards, so no temporary or side file is left in the
        // directory.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
        if (dpi) {
            const QImage png = QImageReader(path, "PNG").read();
            // The 1:1 render is 501 by 490 at 96 dpi, scaled by dpi/96 and rounded up. At 300 dpi
            // that is 1565.625 by 1531.25, giving 1566 by 1532. At 600 dpi it is 3131.25 by
            // 3062.5, giving 3132 by 3063.
            QCOMPARE(png.size(),
                     QSize(int(std::ceil(501 * dpi / 96.0)), int(std::ceil(490 * dpi / 96.0))));
            // Dots per metre are dpi divided by 0.0254 m, rounded: 300 dpi gives 11811 and 600 dpi
            // gives 23622.
            QCOMPARE(png.dotsPerMeterX(), int(std::lround(dpi / 0.0254)));
            QCOMPARE(png.dotsPerMeterY(), int(std::lround(dpi / 0.0254)));
        }
    }

    // A 600-dpi PNG of a plain label is compressed: its pixels alone would take 29 MB.
    void pngIsCompressed() {
        // An empty document with only a back colour. At 600 dpi it is 3132 by 3063 pixels, which
        // is 9,593,316 pixels, or about 29 MB at three bytes each.
        design::Document d;
        d.Surface.SetBackColor(0xE0F0FF);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plain.png"));
        output::ExportDesign(d, path, output::ExportKind::Png, 600);
        // The bound is a millionth of that pixel data's size again, and the failure message prints
        // the actual file size.
        QVERIFY2(QFileInfo(path).size() < 1'000'000,
                 qPrintable(QString::number(QFileInfo(path).size())));
    }

    // A PDF is one page the size of the frame, with the text as text and the picture at
    // its own resolution.
    void pdfCarriesTextAndPictures() {
        const QString pdfinfo = Tool("pdfinfo"), pdffonts = Tool("pdffonts"),
                      pdftotext = Tool("pdftotext"), pdfimages = Tool("pdfimages");
        // All four tools are needed, so the test skips if any one of them is missing.
        if (pdfinfo.isEmpty() || pdffonts.isEmpty() || pdftotext.isEmpty() || pdfimages.isEmpty())
            QSKIP("poppler-utils are not installed");
        design::Document d;
        d.Surface.SetBackColor(0xE0F0FF);
        AddText(d, 1, QStringLiteral("Holiday Snaps"), 1500, 1200);
        ImageControl& p = d.imgBG.Load(1);
        // The 640 by 480 source is shown stretched to 3000 by 2250, so a correct PDF keeps the
        // source pixels rather than a rendered copy.
        p.SetPicture(Picture(Pattern({640, 480})));
        p.SetStretch(true);
        p.SetWidth(3000);
        p.SetHeight(2250);
        p.Move(2000, 3000);
        p.SetVisible(true);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
        output::ExportDesign(d, pdf, output::ExportKind::Pdf);

        const QString info = Run(pdfinfo, {pdf}).value_or(QString());
        // The newline right after the 1 keeps a page count such as 12 from matching.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
                 qPrintable(info));
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                .match(info);
        QVERIFY(size.hasMatch());
        // Qt keeps page sizes in whole points: 375.75 by 367.5 becomes 376 by 367 or 368.
        QVERIFY2(std::abs(size.captured(1).toDouble() - 501 * 72 / 96.0) <= 0.5, qPrintable(info));
        QVERIFY2(std::abs(size.captured(2).toDouble() - 490 * 72 / 96.0) <= 0.5, qPrintable(info));

        const QStringList fonts =
            Run(pdffonts, {pdf}).value_or(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // pdffonts prints two header lines, so at least three lines means at least one font row.
        // One of the fonts must be a DejaVu face, the family the text was set in.
        QVERIFY2(
            fonts.size() >= 3 && fonts.join(QLatin1Char(' ')).contains(QLatin1String("DejaVu")),
            qPrintable(fonts.join(QLatin1Char('\n'))));
        // The caption must be extractable with pdftotext ("-" writes to standard output), which it
        // is only if it was drawn as glyphs.
        QVERIFY(Run(pdftotext, {pdf, QStringLiteral("-")})
                    .value_or(QString())
                    .contains(QLatin1String("Holiday Snaps")));
        const QStringList images = Run(pdfimages, {QStringLiteral("-list"), pdf})
                                       .value_or(QString())
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // After the two header lines, at least one image row must list the source's own 640 by 480
        // as its width and height.
        QVERIFY(images.size() >= 3);
        bool source = false;
        for (int i = 2; i < images.size(); ++i) {
            const QStringList f = images[i].simplified().split(QLatin1Char(' '));
            source |= f.value(3) == QLatin1String("640") && f.value(4) == QLatin1String("480");
        }
        QVERIFY2(source, qPrintable(images.join(QLatin1Char('\n'))));
    }

    // A JPEG picture goes into the PDF as its file's bytes; one that cannot is drawn from
    // its pixels. Either way the page shows the same.
    void pdfCarriesJpegAsItIs_data() {
        // shown is the picture's pixel size after loading. Orientation 6 swaps it to 480 by 640,
        // while orientations 2 and 1 keep 640 by 480.
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QSize>("shown");
        const QImage pattern = Pattern({640, 480});
        QTest::newRow("baseline") << Jpeg(pattern) << true << QSize(640, 480);
        QTest::newRow("progressive") << Jpeg(pattern, true) << true << QSize(640, 480);
        QTest::newRow("grey") << Jpeg(pattern.convertToFormat(QImage::Format_Grayscale8)) << true
                              << QSize(640, 480);
        // Both non-identity orientations are expected to be drawn from pixels. Only orientation 1
        // still passes the bytes through.
        QTest::newRow("turned by its EXIF orientation")
            << WithOrientation(Jpeg(pattern), 6) << false << QSize(480, 640);
        QTest::newRow("mirrored by its EXIF orientation")
            << WithOrientation(Jpeg(pattern), 2) << false << QSize(640, 480);
        QTest::newRow("EXIF orientation 1")
            << WithOrientation(Jpeg(pattern), 1) << true << QSize(640, 480);
    }
    void pdfCarriesJpegAsItIs() {
        QFETCH(QByteArray, jpeg);
        QFETCH(bool, passes);
        QFETCH(QSize, shown);
        const QString pdftoppm = Tool("pdftoppm"), pdfimages = Tool("pdfimages");
        if (pdftoppm.isEmpty() || pdfimages.isEmpty()) QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        // The picture is loaded from a file in the temporary directory that holds exactly these
        // bytes.
        const Picture picture =
            Picture::LoadPicture(kit::Write(dir, QStringLiteral("p.jpg"), jpeg));
        // Confirms that loading has applied the orientation before the PDF is checked.
        QCOMPARE(picture.PixelSize(), shown);
        design::Document fromFile, fromPixels;
        AddPicture(fromFile, picture);
        // A picture built only from decoded pixels gives the reference page that the pass-through
        // page must match.
        AddPicture(fromPixels, Picture(picture.Image()));  // no file: always its pixels
        const QString a = dir.filePath(QStringLiteral("a.pdf")),
                      b = dir.filePath(QStringLiteral("b.pdf"));
        output::ExportDesign(fromFile, a, output::ExportKind::Pdf);
        output::ExportDesign(fromPixels, b, output::ExportKind::Pdf);

        const QList<QStringList> images = PdfImages(a);
        // The picture must be the page's only image. Its encoding column reads jpeg when the
        // file's bytes were kept and image when pixels were written.
        QCOMPARE(images.size(), 1);
        QCOMPARE(images[0].value(8), passes ? QStringLiteral("jpeg") : QStringLiteral("image"));
        if (passes) {
            QCOMPARE(QSize(images[0].value(3).toInt(), images[0].value(4).toInt()), shown);
            // pdfimages -j writes JPEG streams as .jpg files named from the prefix, the first
            // being x-000.jpg. Equality with the input proves the bytes went in untouched.
            QVERIFY(Run(pdfimages, {QStringLiteral("-j"), a, dir.filePath(QStringLiteral("x"))}));
            QCOMPARE(ReadAll(dir.filePath(QStringLiteral("x-000.jpg"))), jpeg);
            // Staying under the JPEG's size plus 100 kB shows that the PDF holds no second,
            // decoded copy of the picture.
            QVERIFY(QFileInfo(a).size() < jpeg.size() + 100'000);
        }
        // Each page at 96 dpi: the picture in the same place, cut off at the same edges.
        for (const QString& pdf : {a, b})
            QVERIFY(
                Run(pdftoppm, {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                               QStringLiteral("-singlefile"), pdf, pdf}));
        const QImage pageA(a + QStringLiteral(".png")), pageB(b + QStringLiteral(".png"));
        QVERIFY(!pageA.isNull());
        // Both pages are converted to one format so pixel() values compare alike. A tolerance of
        // 24 per channel absorbs decoding and resampling differences, and fewer than 1% of pixels
        // may differ.
        const double differing = Differing(pageA.convertToFormat(QImage::Format_RGB32),
                                           pageB.convertToFormat(QImage::Format_RGB32), 24);
        QVERIFY2(differing < 0.01, qPrintable(QString::number(differing)));
    }

    // A sheet of several labels carries each photograph once.
    void sheetCarriesEachJpegOnce() {
        if (Tool("pdfimages").isEmpty()) QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        const QByteArray jpeg = Jpeg(Pattern({640, 480}));
        design::Document d;
        AddPicture(d, Picture::LoadPicture(kit::Write(dir, QStringLiteral("p.jpg"), jpeg)));
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        // Positions 1 and 2 put the same design on both discs of the sheet.
        output::ExportSheet(d, pdf, QStringLiteral("A4, 2 discs of 117.4 mm"), {1, 2});
        const QList<QStringList> images = PdfImages(pdf);
        // Two rows mean the picture is drawn twice, but equal object numbers in column 10 mean one
        // stream is referenced twice.
        QCOMPARE(images.size(), 2);                          // drawn twice
        QCOMPARE(images[0].value(10), images[1].value(10));  // one object
        QCOMPARE(images[0].value(8), QStringLiteral("jpeg"));
        // The size bound again shows that the photograph is stored only once.
        QVERIFY(QFileInfo(pdf).size() < jpeg.size() + 100'000);
    }

    // Which JPEG files can go into a PDF as they are.
    void jpegPassable_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("passable");
        const QByteArray baseline = Jpeg(Pattern({64, 48}));
        // Locates the frame header in the encoder's output. The patched rows below change single
        // bytes at offsets from it, the offsets following the standard frame header layout named
        // by each row.
        const qsizetype sof = baseline.indexOf("\xFF\xC0");
        // QVERIFY in a data function aborts the data set if the frame marker is not found.
        QVERIFY(sof > 0);
        // Each row gets its own copy with one byte changed, so the rows never affect one another.
        auto patched = [&](qsizetype at, char value) {
            QByteArray b = baseline;
            b[at] = value;
            return b;
        };
        QTest::newRow("baseline") << baseline << true;
        QTest::newRow("progressive") << Jpeg(Pattern({64, 48}), true) << true;
        QTest::newRow("arithmetic coded") << patched(sof + 1, char(0xC9)) << false;
        QTest::newRow("lossless") << patched(sof + 1, char(0xC3)) << false;
        QTest::newRow("12-bit") << patched(sof + 4, 12) << false;
        QTest::newRow("four components (CMYK)") << patched(sof + 9, 4) << false;
        // Both height bytes are zeroed: patched sets sof + 5 and replace sets sof + 6.
        QTest::newRow("no height") << patched(sof + 5, 0).replace(sof + 6, 1, "\0", 1) << false;
        // The bytes end in the middle of the frame header, before its dimensions are complete.
        QTest::newRow("cut off before its frame") << baseline.left(sof + 6) << false;
        // Byte 4 is the high byte of the first segment's length, so 0x7F makes the segment claim
        // more bytes than the file has.
        QTest::newRow("a segment longer than the file") << patched(4, char(0x7F)) << false;
        QTest::newRow("PNG") << kit::Encoded(Pattern({8, 8}), "PNG") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void jpegPassable() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, passable);
        // Passable reports through its two out parameters. They are checked only for accepted
        // files, which must read 64 by 48 with three components.
        QSize size;
        int components = 0;
        QCOMPARE(output::PdfJpegPassThrough::Passable(bytes, &size, &components), passable);
        if (passable) {
            QCOMPARE(size, QSize(64, 48));
            QCOMPARE(components, 3);
        }
    }

    // A PDF not laid out as expected is refused rather than left with a stand-in in it.
    void passThroughRefusesAStrangePdf() {
        QTemporaryDir dir;
        const QByteArray jpeg = Jpeg(Pattern({64, 48}));
        const Picture picture =
            Picture::LoadPicture(kit::Write(dir, QStringLiteral("p.jpg"), jpeg));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // The PDF is written into memory so that Finish can be given its bytes directly.
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        output::PdfJpegPassThrough pass;
        {
            // The painter's scope must end before Finish is called, so the PDF has been completed
            // in the buffer.
            QPainter painter(&pdf);
            PictureCache cache;
            DrawPicture(painter, picture, QRectF(100, 100, 640, 480), cache,
                        {.target = RenderTarget::Pdf, .pictureSink = &pass});
        }
        // A well-formed PDF comes back from Finish with the original JPEG bytes inside it.
        QVERIFY(pass.Finish(bytes).contains(jpeg));
        // Each replacement breaks one thing Finish reads: the startxref keyword, the first object
        // number of the xref table, and an image dictionary's width entry. Finish must return an
        // empty array for every one of them.
        for (const auto& [from, to] :
             {std::pair("startxref", "startxrex"), std::pair("xref\n0 ", "xref\n1 "),
              std::pair("/Width 16\n", "/Width 17\n")})
            QVERIFY2(pass.Finish(QByteArray(bytes).replace(from, to)).isEmpty(), from);
    }

    // At 600 dpi the ring's edges lie within one 600-dpi pixel of the geometry.
    void ringEdgeAt600Dpi_data() {
        // The format is stored as int for the test column and cast back to the enum in the test.
        QTest::addColumn<int>("format");
        QTest::newRow("Standard") << int(surface::LabelFormat::Standard);
        QTest::newRow("Mini Disk") << int(surface::LabelFormat::MiniDisk);
    }
    void ringEdgeAt600Dpi() {
        QFETCH(int, format);
        design::Document d;
        d.Format = surface::LabelFormat(format);
        // A black background gives a black ring on white, so the edge is found by the red channel
        // alone.
        d.Surface.SetBackColor(0x000000);
        const QImage image = output::RenderAtDpi(d, 600);
        // Geometry is in 96-dpi pixels, so it is scaled by 6.25 to reach 600 dpi. outerR2 is the
        // squared radius, hence the square root.
        const double scale = 600 / 96.0;
        const auto& g = surface::FormatOf(surface::LabelFormat(format)).print;
        const QPointF centre = g.outerCentre * scale;
        const double outer = std::sqrt(g.outerR2) * scale;
        // 64 rays 5.625 degrees apart sample the whole circumference.
        for (int ray = 0; ray < 64; ++ray) {
            const double a = ray * 2 * M_PI / 64;
            // Outward from well inside the ring, the first pixel more white than black,
            // measured at its centre.
            const QPointF dir(std::cos(a), std::sin(a));
            // Steps of a quarter pixel from 20 pixels inside the edge to 20 outside. r tracks the
            // distance of the current pixel's centre. The loop stops at the first pixel off the
            // image or with red above 127. If none is found, r ends near outer + 20 and the check
            // fails.
            double r = outer - 20;
            for (double t = outer - 20; t < outer + 20; t += 0.25) {
                const QPointF at = centre + dir * t;
                const QPoint p(int(std::floor(at.x())), int(std::floor(at.y())));
                r = QLineF(centre, QPointF(p) + QPointF(0.5, 0.5)).length();
                if (!image.valid(p) || qRed(image.pixel(p)) > 127) break;
            }
            // 1.5 pixels allows the half-pixel offset of measuring at pixel centres plus one pixel
            // of edge placement.
            QVERIFY2(
                std::abs(r - outer) <= 1.5,
                qPrintable(
                    QStringLiteral("ray %1: white at %2, edge at %3").arg(ray).arg(r).arg(outer)));
        }
    }

    // A large image drawn in bands of lines on several threads is the image one painter
    // draws: a photograph, pictures and captions across every seam, and the label's edge.
    void bandsDrawWhatOnePainterDraws_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("bands");
        // Different band counts at both resolutions move the seams to different scan lines.
        QTest::newRow("300 dpi, 2 bands") << 300 << 2;
        QTest::newRow("300 dpi, 7 bands") << 300 << 7;
        QTest::newRow("600 dpi, 3 bands") << 600 << 3;
    }
    void bandsDrawWhatOnePainterDraws() {
        QFETCH(int, dpi);
        QFETCH(int, bands);
        design::Document d;
        // The photograph is kept as JPEG bytes and then stretched to 7000 by 7000, so it crosses
        // every seam.
        AddPicture(d, Picture::FromBytes(Jpeg(Pattern({640, 480})), QStringLiteral("photo")));
        ImageControl& photo = d.imgBG(1);
        photo.Move(300, 200);
        photo.SetWidth(7000);
        photo.SetHeight(7000);
        // Enlarged, reduced while decoded, and drawn from the reduced copy.
        auto add = [&](int index, const Picture& picture, QRect twips) {
            ImageControl& p = d.imgBG.Load(index);
            p.SetPicture(picture);
            p.SetStretch(true);
            p.Move(twips.left(), twips.top());
            p.SetWidth(twips.width());
            p.SetHeight(twips.height());
            p.SetVisible(true);
        };
        // A 48 by 200 picture is enlarged, a 3200 by 2400 JPEG is shown far smaller, and a 1600 by
        // 1200 picture is reduced, covering the three drawing paths named in the comment above.
        add(2, Picture(Pattern({48, 200})), QRect(3000, 1000, 720, 3000));
        add(3, Picture::FromBytes(Jpeg(Pattern({3200, 2400})), QStringLiteral("large")),
            QRect(1200, 1500, 3600, 2700));
        add(4, Picture(Pattern({1600, 1200})), QRect(3500, 4000, 1500, 1125));
        // Twelve captions with tops from 560 to 6720 in steps of 560 and sizes from 11 to 44
        // points are spread down the label, so some straddle band boundaries.
        for (int i = 1; i <= 12; ++i) {
            Label& t =
                AddText(d, i, QStringLiteral("Seam %1 crossed").arg(i), 400 + 90 * i, i * 560);
            t.SetFont(QFont(QStringLiteral("DejaVu Serif"), 8 + 3 * i));
        }
        // The third argument is the band count, and 1 is drawn by one painter as the reference.
        const QImage one = output::RenderAtDpi(d, dpi, 1);
        const QImage banded = output::RenderAtDpi(d, dpi, bands);
        QCOMPARE(banded.size(), one.size());
        QCOMPARE(banded.dotsPerMeterX(), one.dotsPerMeterX());
        // Each line is compared as width times 4 bytes, so padding after the pixels is ignored.
        // The first line that differs is reported.
        for (int y = 0; y < one.height(); ++y)
            if (std::memcmp(one.constScanLine(y), banded.constScanLine(y), size_t(one.width()) * 4))
                QFAIL(qPrintable(QStringLiteral("line %1 differs").arg(y)));
    }

    // Text drawn at 600 dpi lies where the 1:1 bitmap has it, within one 1:1 pixel.
    // Glyphs of 100 device pixels and more are drawn too (Qt's glyph cache, asked to take
    // glyphs that large, left them out).
    void textStaysInPlace_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("size");
        QTest::newRow("short") << "Abc"
                               << "Tahoma" << 12.0;
        QTest::newRow("long") << "A much longer caption, wide"
                              << "Tahoma" << 14.0;
        // 36 points is 48 pixels at 96 dpi and 300 device pixels at 600 dpi, well over the
        // 100-pixel glyph size the comment above is about.
        QTest::newRow("large") << "BIG"
                               << "Tahoma" << 36.0;
        QTest::newRow("DejaVu Sans") << "Track 1"
                                     << "DejaVu Sans" << 12.0;
        QTest::newRow("DejaVu Serif, large") << "Side B"
                                             << "DejaVu Serif" << 28.0;
    }
    void textStaysInPlace() {
        QFETCH(QString, caption);
        QFETCH(QString, family);
        QFETCH(double, size);
        design::Document d;
        d.Format = surface::LabelFormat::JewelCase;
        Label& t = AddText(d, 1, caption, 900, 2000);
        t.SetFont(QFont(family, size));
        // The 1:1 box is measured at scale 1. The 600-dpi box is scaled back by 6.25 so both are
        // in the same units.
        const QRectF small = DarkBox(output::RenderDesign(d), 1);
        const QRectF large = DarkBox(output::RenderAtDpi(d, 600), 600 / 96.0);
        // Both renders must have dark text pixels, or the edge comparison would pass on two empty
        // boxes.
        QVERIFY(!small.isEmpty() && !large.isEmpty());
        // Each of the four edges must agree within one 1:1 pixel.
        QVERIFY2(std::abs(small.left() - large.left()) <= 1 &&
                     std::abs(small.top() - large.top()) <= 1 &&
                     std::abs(small.right() - large.right()) <= 1 &&
                     std::abs(small.bottom() - large.bottom()) <= 1,
                 qPrintable(QStringLiteral("1:1 (%1,%2)-(%3,%4), 600 dpi (%5,%6)-(%7,%8)")
                                .arg(small.left())
                                .arg(small.top())
                                .arg(small.right())
                                .arg(small.bottom())
                                .arg(large.left())
                                .arg(large.top())
                                .arg(large.right())
                                .arg(large.bottom())));
    }

    // The printed page carries the text as text too.
    void printedPageCarriesText() {
        const QString pdftotext = Tool("pdftotext");
        if (pdftotext.isEmpty()) QSKIP("poppler-utils are not installed");
        LoadedWindow lw;
        lw.w().InsertText();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        // The print is sent to a PDF file. OutputDesign(true) takes the print path, and no message
        // box means no error was reported.
        lw.dialogs().AnswerPrintToPdf(pdf);
        lw.w().OutputDesign(true);
        QVERIFY(lw.dialogs().CallsOf(QStringLiteral("MsgBox")).empty());
        // The caption that InsertText gives is expected to read Text1 in the printed page.
        QVERIFY(Run(pdftotext, {pdf, QStringLiteral("-")})
                    .value_or(QString())
                    .contains(QLatin1String("Text1")));
    }

    // The print dialog's "Label sheet" page sends the design onto a sheet layout: here the
    // first of two discs on A4, as a person would pick them in that page.
    void printOntoALabelSheet() {
        const QString pdfinfo = Tool("pdfinfo"), pdftoppm = Tool("pdftoppm");
        if (pdfinfo.isEmpty() || pdftoppm.isEmpty()) QSKIP("poppler-utils are not installed");
        LoadedWindow lw;
        lw.w().picBG->SetBackColor(0x000000);  // a black ring, easy to find on the page
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        bool tabOffered = false;
        lw.dialogs().AnswerPrinter([&](CommonDialog& d, QPrinter& printer) {
            // The sheet page is expected as the first option tab. tabOffered records whether it
            // was there with its title.
            auto* tab =
                d.OptionTabs.isEmpty() ? nullptr : dynamic_cast<LabelSheetTab*>(d.OptionTabs[0]);
            tabOffered = tab && tab->windowTitle() == QLatin1String("Label sheet");
            if (tab) {
                output::SheetChoice choice;
                choice.layoutName = QStringLiteral("A4, 2 discs of 117.4 mm");
                choice.positions = {1};
                // Layout name and position 1 are chosen as a person would pick them. The printer
                // is then pointed at a PDF file.
                tab->SetChoice(choice);
            }
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        lw.w().OutputDesign(true);
        QVERIFY(tabOffered);
        QVERIFY(lw.dialogs().CallsOf(QStringLiteral("MsgBox")).empty());
        // pdfinfo names the page size in parentheses, so "(A4)" shows that the sheet's paper was
        // used.
        QVERIFY(Run(pdfinfo, {pdf}).value_or(QString()).contains(QLatin1String("(A4)")));

        // At 50 dpi: the ring of position 1 is black around (104.7, 80.5) mm, position 2 at
        // (104.7, 217.5) mm is left blank.
        QVERIFY(Run(pdftoppm,
                    {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                     QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("sheet"))}));
        // at() converts millimetres to 50-dpi pixels. For example, (144.7, 80.5) mm becomes 144.7
        // / 25.4 * 50 = 284.8 and 158.5, truncated to pixel (284, 158).
        const QImage page(dir.filePath(QStringLiteral("sheet.png")));
        auto at = [&](double xMm, double yMm) {
            return page.pixel(int(xMm / 25.4 * 50), int(yMm / 25.4 * 50));
        };
        // The hole's radius is 20.6 mm and the disc's is 58.7 mm, so 40 mm from the centre lies on
        // the ring.
        const double ringMm = 40;  // between the hole and the edge
        // Two points on position 1's ring must be black, while the same offset on position 2 must
        // stay white.
        QCOMPARE(qRed(at(104.7 + ringMm, 80.5)), 0);
        QCOMPARE(qRed(at(104.7, 80.5 - ringMm)), 0);
        QCOMPARE(at(104.7 + ringMm, 217.5), qRgb(255, 255, 255));
    }

    // "Print calibration page" in Qt's own print dialog with its "Print to File (PDF)" entry
    // chosen writes the page to the file named in the dialog, not to a printer of no name.
    void calibrationPageToTheDialogsPdfFile() {
        const QString pdfinfo = Tool("pdfinfo");
        if (pdfinfo.isEmpty()) QSKIP("poppler-utils are not installed");
        LoadedWindow lw;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("calibration.pdf"));
        bool worked = false;
        lw.dialogs().AnswerPrinter([&](CommonDialog& d, QPrinter& printer) {
            // The real dialog blocks in its own event loop. A 20 ms timer living on this lambda's
            // stack polls for it as the active modal widget and drives it from inside.
            QTimer timer;
            timer.setInterval(20);
            QObject::connect(&timer, &QTimer::timeout, [&] {
                auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
                if (!dialog) return;
                timer.stop();
                // The widgets are found by object name. worked stays false if any is missing or if
                // the last printer entry is not the PDF one.
                auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
                auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                auto* layouts = dialog->findChild<QComboBox*>(QStringLiteral("cboLayout"));
                auto* calibrate = dialog->findChild<QPushButton*>(QStringLiteral("cmdCalibration"));
                worked = printers && file && layouts && calibrate &&
                         printers->itemText(printers->count() - 1).contains(QLatin1String("PDF"));
                if (worked) {
                    printers->setCurrentIndex(printers->count() - 1);
                    file->setText(pdf);
                    layouts->setCurrentIndex(
                        layouts->findText(QStringLiteral("A4, 2 discs of 117.4 mm")));
                    calibrate->click();
                }
                // The dialog is rejected in every case, so the test never hangs. The calibration
                // page has been written by the click before the rejection.
                dialog->reject();
            });
            timer.start();
            forms::QtDialogService real;
            return real.ShowPrinter(d, printer);
        });
        lw.w().OutputDesign(true);
        QVERIFY(worked);
        const auto messages = lw.dialogs().CallsOf(QStringLiteral("MsgBox"));
        QVERIFY2(messages.empty(), qPrintable(messages.empty() ? QString() : messages[0].text));
        QVERIFY(QFileInfo::exists(pdf));
        // The PDF must exist at the dialog's file name on A4 paper, and no message box may have
        // been shown.
        QVERIFY(Run(pdfinfo, {pdf}).value_or(QString()).contains(QLatin1String("(A4)")));
    }

    // A disc sheet chosen in the print dialog leaves its stock's edges on the surface as a
    // thin guide, so that what lies in the hole shows as lost; no output carries the guide,
    // and choosing the plain page again takes it away.
    void stockGuideOnTheSurfaceOnly() {
        // Remembered sheet choices are removed before and after the test, so they carry into
        // neither this run nor later tests.
        struct ForgetSheets {
            ForgetSheets() { QSettings().remove(QStringLiteral("LabelSheet")); }
            ~ForgetSheets() { QSettings().remove(QStringLiteral("LabelSheet")); }
        } forget;
        LoadedWindow lw;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        // Chooses a layout with no positions on the sheet page and prints to the PDF. An empty
        // name goes back to the plain page.
        auto printOn = [&](const QString& layout) {
            lw.dialogs().AnswerPrinter([&](CommonDialog& d, QPrinter& printer) {
                if (auto* tab = d.OptionTabs.isEmpty()
                                    ? nullptr
                                    : dynamic_cast<LabelSheetTab*>(d.OptionTabs[0])) {
                    output::SheetChoice choice;
                    choice.layoutName = layout;
                    tab->SetChoice(choice);
                }
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                return true;
            });
            lw.w().OutputDesign(true);
            QVERIFY(lw.dialogs().CallsOf(QStringLiteral("MsgBox")).empty());
        };
        auto surface = [&] {
            // Pending events are processed first, so the surface has repainted after a choice
            // before it is grabbed.
            QApplication::processEvents();
            return lw.w().picBG->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        auto exported = [&] {
            const QString png = dir.filePath(QStringLiteral("label.png"));
            // The window's document is exported as a 96-dpi PNG and read whole, up to 16 MiB, so
            // that exports can be compared byte for byte.
            output::ExportDesign(lw.w().Doc, png, output::ExportKind::Png, 96);
            return Head(png, 1 << 24);
        };
        const QImage plain = surface();
        const QByteArray plainExport = exported();

        // Avery L6043's stock: 117.4 mm discs with a 41.2 mm hole, on the Standard ring.
        printOn(QStringLiteral("A4, 2 discs of 117.4 mm"));
        const QImage guided = surface();
        QCOMPARE(guided.size(), plain.size());
        const QPointF centre = surface::LabelCentre(surface::LabelFormat::Standard);
        // The stock's radii are 58.7 mm and 20.6 mm, converted to surface pixels.
        const double edge = 117.4 / 2 / MillimetresPerPixel, hole = 41.2 / 2 / MillimetresPerPixel;
        int onEdge = 0, onHole = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                // Every pixel the guide changed must lie within 1.5 pixels of one of the two
                // circles, and each is counted against the circle it lies on.
                if (guided.pixel(x, y) == plain.pixel(x, y)) continue;
                const QPointF d = QPointF(x + 0.5, y + 0.5) - centre;
                const double r = std::hypot(d.x(), d.y());
                QVERIFY2(std::min(std::abs(r - edge), std::abs(r - hole)) < 1.5,
                         qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
                (std::abs(r - edge) < 1.5 ? onEdge : onHole)++;
            }
        // Dashed: about half of each circle's pixels.
        QVERIFY2(onEdge > edge && onHole > hole,
                 qPrintable(QStringLiteral("%1 %2").arg(onEdge).arg(onHole)));
        // The exported PNG must be byte-identical to the one from before the guide.
        QCOMPARE(exported(), plainExport);

        // Another format has no stock chosen; back on the Standard ring the guide is back.
        lw.w().SelectFormat(surface::LabelFormat::JewelCase);
        lw.w().SelectFormat(surface::LabelFormat::Standard);
        QCOMPARE(surface(), guided);
        printOn(QString());
        QCOMPARE(surface(), plain);
    }

    // An export that cannot be written says why and leaves nothing behind.
    void failedExportNamesFileAndCause() {
        design::Document d;
        QTemporaryDir dir;
        // The parent directory does not exist, so the write must fail.
        const QString path = dir.filePath(QStringLiteral("missing/label.png"));
        try {
            output::ExportDesign(d, path, output::ExportKind::Png, 300);
            QFAIL("no error");
        } catch (const RuntimeError& e) {
            // The error's description must name both the path and the cause.
            QVERIFY2(e.Description().contains(path), qPrintable(e.Description()));
            QVERIFY2(e.Description().contains(QLatin1String("no such file")),
                     qPrintable(e.Description()));
        }
        // The directory must still be empty afterwards, with no partial file and no created
        // subdirectory.
        QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
};

// QTEST_MAIN creates the application object and runs every slot. The calibration test needs
// widgets and a real dialog.
QTEST_MAIN(TestExport)
#include "tst_export.moc"
