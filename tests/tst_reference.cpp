// Rich designs saved as bitmaps and compared, pixel for pixel, with bitmaps saved by an
// earlier build of the program. Whatever is reorganised behind the window, a design
// must come out of "Save as BMP File" exactly as it did.
//
// Set ORBELLINE_WRITE_REFERENCE=1 to (re)write the reference pictures into the source
// tree, after checking by eye that the program draws them right.

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include "forms/ImageControl.h"
#include "forms/Label.h"
#include "kit/TestSupport.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

// ORBELLINE_SOURCE_DIR comes from the build, so the pictures live in the source tree. Write mode
// updates them there, and every build reads the same ones.
const QString ReferenceDir = QStringLiteral(ORBELLINE_SOURCE_DIR "/tests/data/reference");

// A picture with detail in both directions, so that any change of scaling shows.
QImage Pattern(QSize size, int seed) {
    // Each channel mixes x, y or x^y with its own step plus a seed offset, masked to 0..255. For
    // seed 1, pixel (0, 0) is (40, 90, 20) and pixel (1, 0) is (47, 90, 23).
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                           qRgb((x * 7 + seed * 40) & 0xFF, (y * 5 + seed * 90) & 0xFF,
                                ((x ^ y) * 3 + seed * 20) & 0xFF));
    return image;
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QImage& image,
                  const char* format) {
    const QString path = dir.filePath(name);
    // A fixture that cannot be written stops the whole run with qFatal, rather than letting a
    // comparison run against a wrong design.
    if (!image.save(path, format)) qFatal("cannot write a fixture");
    return path;
}

void InsertPicture(LoadedWindow& lw, const QString& file) {
    // The file name must be queued before the command runs, since the command takes it from the
    // scripted open dialog.
    lw.dialogs().AnswerOpen(file);
    lw.w().InsertPicture(false);
}

Label& InsertStyledText(frmLabel& w, const QString& caption, const QString& face, double size,
                        OleColor colour, double left, double top) {
    w.InsertText();
    // InsertText creates the new label at NextLabelIndex - 1, so the returned reference is the
    // label just added.
    Label& t = w.lblCD(w.State.NextLabelIndex - 1);
    t.SetCaption(caption);
    t.SetFontName(face);
    t.SetFontSize(size);
    t.SetForeColor(colour);
    t.Move(left, top);
    return t;
}

// Each design exercises a different mix; all go through the window's own commands.
void BuildDesign(LoadedWindow& lw, const QTemporaryDir& dir, int design) {
    frmLabel& w = lw.w();
    // A design number outside 0 to 3 builds nothing and leaves the default surface.
    switch (design) {
        case 0: {  // Standard: colour, texts in four faces, pictures original and stretched
            w.SelectFormat(surface::LabelFormat::Standard);
            w.picBG->SetBackColor(0x99CCFF);
            InsertStyledText(w, QStringLiteral("Summer Holidays 2026"), QStringLiteral("Tahoma"),
                             20, 0x0000C0, 1400, 900);
            Label& b = InsertStyledText(w, QStringLiteral("Disc one of two"),
                                        QStringLiteral("DejaVu Serif"), 14, 0x206020, 2000, 5600);
            b.SetFontBold(true);
            b.SetFontItalic(true);
            Label& u =
                InsertStyledText(w, QStringLiteral("track list inside"),
                                 QStringLiteral("DejaVu Sans Mono"), 9, 0x800080, 2600, 6200);
            u.SetFontUnderline(true);
            u.SetFontStrikethru(true);
            InsertStyledText(w, QStringLiteral("Ünïcødé ✓"), QStringLiteral("DejaVu Sans"), 16,
                             0x303030, 4200, 3000);
            InsertPicture(lw,
                          WriteFile(dir, QStringLiteral("a.png"), Pattern({120, 80}, 1), "PNG"));
            // Picture elements count from 1 in insertion order, so imgBG(1) is a.png.
            w.imgBG(1).Move(600, 2500);
            InsertPicture(lw, WriteFile(dir, QStringLiteral("b.bmp"), Pattern({90, 60}, 2), "BMP"));
            // The menu commands act on the element named in SelectedImage, so it is set before
            // each call; here that is b.bmp.
            w.State.SelectedImage = 2;
            w.mnuMaxWidth_Click();
            // A text over the stretched picture, and a picture brought in front of a text.
            InsertStyledText(w, QStringLiteral("ON TOP"), QStringLiteral("Tahoma"), 28, 0xFFFFFF,
                             2500, 2200);
            // c.png is the third picture, so SelectedImage = 3 brings it forward; label 1 is then
            // brought forward as well.
            InsertPicture(lw, WriteFile(dir, QStringLiteral("c.png"), Pattern({40, 40}, 3), "PNG"));
            w.imgBG(3).Move(1500, 900);
            w.State.SelectedImage = 3;
            w.toFrontImg_Click();
            w.State.SelectedLabel = 1;
            w.toFrontLbl_Click();
            break;
        }
        case 1: {  // Jewel Case: background picture, pictures partly off the surface
            w.SelectFormat(surface::LabelFormat::JewelCase);
            // The background picture is set directly on picBG rather than through a window
            // command.
            w.picBG->SetPicture(Picture(Pattern({400, 300}, 4)));
            InsertPicture(lw,
                          WriteFile(dir, QStringLiteral("d.png"), Pattern({200, 150}, 5), "PNG"));
            // Negative coordinates put d.png's top-left corner beyond the surface's edge.
            w.imgBG(1).Move(-1200, -600);
            InsertPicture(lw,
                          WriteFile(dir, QStringLiteral("e.png"), Pattern({160, 160}, 6), "PNG"));
            w.imgBG(2).Move(6000, 5800);
            InsertStyledText(w, QStringLiteral("Jewel case insert"), QStringLiteral("DejaVu Sans"),
                             24, 0x000080, 1000, 3400);
            InsertStyledText(w, QStringLiteral("Edge"), QStringLiteral("Tahoma"), 12, 0x008000,
                             7000, 3500);
            // Label 2 is "Edge", and it is the one sent to the back.
            w.State.SelectedLabel = 2;
            w.toBackLbl_Click();
            break;
        }
        case 2: {  // Mini Case: stretched square, max height, a tall text stack
            w.SelectFormat(surface::LabelFormat::MiniCase);
            w.picBG->SetBackColor(0x204060);
            InsertPicture(lw,
                          WriteFile(dir, QStringLiteral("f.png"), Pattern({50, 120}, 7), "PNG"));
            w.State.SelectedImage = 1;
            w.mnuMaxHeight_Click();
            InsertPicture(lw, WriteFile(dir, QStringLiteral("g.png"), Pattern({64, 32}, 8), "PNG"));
            w.State.SelectedImage = 2;
            w.mnuStretch_Click();
            w.imgBG(2).SetWidth(1800);
            w.imgBG(2).SetHeight(1200);
            w.imgBG(2).Move(3600, 3900);
            for (int i = 0; i < 6; ++i)
                InsertStyledText(w, QStringLiteral("Line %1").arg(i + 1),
                                 i % 2 ? QStringLiteral("DejaVu Serif") : QStringLiteral("Tahoma"),
                                 8 + i * 3, OleColor(0x00FFFF - i * 0x002A00), 1700 + i * 150,
                                 1600 + i * 600);
            break;
        }
        case 3: {  // Mini Disk: white design with one text across the hole, and a picture
            w.SelectFormat(surface::LabelFormat::MiniDisk);
            InsertStyledText(w, QStringLiteral("Across the hole"), QStringLiteral("DejaVu Sans"),
                             22, 0xC00000, 1500, 3500);
            InsertPicture(lw,
                          WriteFile(dir, QStringLiteral("h.bmp"), Pattern({100, 100}, 9), "BMP"));
            w.imgBG(1).Move(2300, 1600);
            w.State.SelectedImage = 1;
            w.toBackImg_Click();
            break;
        }
    }
}

// Row names and reference file names by design number, in the order of the switch cases.
const char* const DesignNames[] = {"standard", "jewel", "minicase", "minidisk"};

}  // namespace

class TestReference : public QObject {
    Q_OBJECT
private slots:
    void savedBitmapIsUnchanged_data() {
        QTest::addColumn<int>("design");
        for (int i = 0; i < 4; ++i) QTest::newRow(DesignNames[i]) << i;
    }

    void savedBitmapIsUnchanged() {
        QFETCH(int, design);
        QTemporaryDir dir;
        LoadedWindow lw;
        BuildDesign(lw, dir, design);
        const QString saved = dir.filePath(QStringLiteral("out.bmp"));
        lw.dialogs().AnswerSave(saved);
        // OK is queued for the message box the save shows.
        lw.dialogs().AnswerMsgBox(mb::IdOk);
        lw.w().OutputDesign(false);
        QVERIFY(lw.w().Saved);
        // Both pictures are converted to RGB32, so pixel() gives comparable values whatever format
        // each file was stored in.
        const QImage actual = QImage(saved, "BMP").convertToFormat(QImage::Format_RGB32);
        // 501 by 490 pixels is the size of the design surface.
        QCOMPARE(actual.size(), QSize(501, 490));

        const QString reference =
            ReferenceDir + QLatin1Char('/') + QLatin1String(DesignNames[design]) + ".png";
        // Write mode saves the output as the new reference and skips the comparison for that row.
        if (qEnvironmentVariableIntValue("ORBELLINE_WRITE_REFERENCE")) {
            QDir().mkpath(ReferenceDir);
            QVERIFY(actual.save(reference, "PNG"));
            QSKIP("reference written");
        }
        const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
        // A null image means the reference is missing or cannot be read.
        QVERIFY2(!expected.isNull(), qPrintable(reference));
        int differing = 0;
        QPoint first(-1, -1);
        // Every pixel is checked so that the message can give a count. The post-increment records
        // the position of the first difference only.
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (actual.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                    first = QPoint(x, y);
        QVERIFY2(differing == 0,
                 qPrintable(QStringLiteral("%1 pixels differ, the first at (%2, %3)")
                                .arg(differing)
                                .arg(first.x())
                                .arg(first.y())));
    }
};

// QTEST_MAIN supplies main(), and the .moc include is needed for the Q_OBJECT class declared here.
QTEST_MAIN(TestReference)
#include "tst_reference.moc"
