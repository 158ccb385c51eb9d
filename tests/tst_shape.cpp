// Colour-keyed shaping: which pixels are cut out of a window, and what it does to the
// window afterwards.
#include <QImage>
#include <QPainter>
#include <QTest>

#include "forms/PictureBox.h"
#include "forms/clsTransForm.h"
#include "kit/ScriptedDialogService.h"

using namespace basics;
using namespace imaging;
using namespace forms;
using Run = clsTransForm::Run;

namespace {

// Builds an image from rows of characters: '#' is black (the key), anything else white.
QImage Pattern(const QStringList& rows) {
    QImage img(int(rows.first().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y,
                         rows[y][x] == QLatin1Char('#') ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return img;
}

// Builds the mask a shaped target should keep: the whole rectangle of `size` minus each cut
// rectangle. For example, size 5 by 2 with cuts (0,0,1,1) and (3,1,2,1) keeps 10 - 1 - 2 = 7
// pixels.
QRegion Expected(const QSize& size, const QList<QRect>& cut) {
    QRegion r(QRect(QPoint(), size));
    for (const QRect& c : cut) r -= c;
    return r;
}

}  // namespace

// Registering the vector type lets QTest::addColumn and QFETCH carry whole run lists as a data
// column.
Q_DECLARE_METATYPE(std::vector<Run>)

class TestShape : public QObject {
    Q_OBJECT
private slots:
    // As the rows show, each Run is {row, first column, last column}, and the last column is
    // inclusive. So "..#." in row 1 gives {1,2,2}, and "##.##" gives {0,0,1} and {0,3,4}.
    void runs_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<std::vector<Run>>("runs");
        QTest::newRow("no key pixel") << QStringList{"....", "...."} << std::vector<Run>{};
        QTest::newRow("single pixel") << QStringList{"....", "..#."} << std::vector<Run>{{1, 2, 2}};
        QTest::newRow("two runs split by one pixel")
            << QStringList{"##.##"} << std::vector<Run>{{0, 0, 1}, {0, 3, 4}};
        // A run that reaches the right edge closes at the last column, here 4. The next row's key
        // pixel at column 0 starts a separate run, so runs never continue across rows.
        QTest::newRow("run to the right edge ends there")
            << QStringList{"..###", "#...."} << std::vector<Run>{{0, 2, 4}, {1, 0, 0}};
        QTest::newRow("all key") << QStringList{"###", "###"}
                                 << std::vector<Run>{{0, 0, 2}, {1, 0, 2}};
    }
    void runs() {
        QFETCH(QStringList, rows);
        QFETCH(std::vector<Run>, runs);
        QCOMPARE(clsTransForm::FindRuns(Pattern(rows), Black, true), runs);
    }

    // A match needs the whole colour value to be equal. A difference of one in blue or in red is
    // enough to miss, so only column 1 forms a run.
    void keyIsTheWholeColourValue() {
        QImage img(3, 1, QImage::Format_RGB32);
        img.setPixel(0, 0, qRgb(0, 0, 1));  // nearly black is not black
        img.setPixel(1, 0, qRgb(0, 0, 0));
        img.setPixel(2, 0, qRgb(1, 0, 0));
        QCOMPARE(clsTransForm::FindRuns(img, Black, true), (std::vector<Run>{{0, 1, 1}}));
        // A key outside the colour range (such as -1, the reading outside a picture) never matches.
        QVERIFY(clsTransForm::FindRuns(Pattern({"###"}), -1, true).empty());
    }

    void regionCutsExactlyTheRuns() {
        const QImage img = Pattern({"..#..", "##.##", "....#", "....."});
        const auto runs = clsTransForm::FindRuns(img, Black, true);
        const QRegion region = clsTransForm::RegionWithout(runs, img.size(), true);
        const QRegion expected = Expected(img.size(), {QRect(2, 0, 1, 1), QRect(0, 1, 2, 1),
                                                       QRect(3, 1, 2, 1), QRect(4, 2, 1, 1)});
        // An empty symmetric difference means the two regions cover exactly the same pixels,
        // however QRegion splits them into rectangles.
        QVERIFY((region ^ expected).isEmpty());
        QVERIFY(region.contains(QPoint(2, 1)));  // the pixel between two runs stays
    }

    // At 15 twips per pixel the box is 5 by 2 pixels, so the all-black third row of the picture
    // lies outside it and is never cut. The scripted dialog service records any message box; none
    // is expected here.
    void shapesAPictureBox() {
        ScriptedDialogService dialogs;
        ScopedDialogService installed(dialogs);
        QWidget host;
        PictureBox box(&host);
        box.SetSizeTwips(5 * 15, 2 * 15);
        box.SetPicture(
            Picture(Pattern({"#....", "...##", "#####"})));  // the third row is below the box
        clsTransForm shaper;
        shaper.ShapeMe(Black, -1, nullptr, &box);
        QVERIFY(box.AutoRedraw());
        // Shaping leaves the box with a scale whose width reads 5, the box's pixel width.
        QCOMPARE(box.ScaleMode(), 3);
        QCOMPARE(box.ScaleWidth(), 5.0);
        QVERIFY((box.mask() ^ Expected({5, 2}, {QRect(0, 0, 1, 1), QRect(3, 1, 2, 1)})).isEmpty());
        QVERIFY(dialogs.Calls.empty());
    }

    // With no picture every pixel of the box is the back colour, which is the key. The region
    // comes out empty, and clicks at (1,1) fall through to the host, so childAt returns nullptr.
    void wholeKeyTargetShowsNothing() {
        QWidget host;
        host.resize(20, 20);
        PictureBox box(&host);
        box.SetSizeTwips(4 * 15, 4 * 15);
        box.SetBackColor(Black);  // no picture: the back colour is what it shows
        clsTransForm shaper;
        shaper.ShapeMe(Black, -1, nullptr, &box);
        QVERIFY(shaper.ShapeRegion().isEmpty());
        QVERIFY(!box.mask().intersects(box.rect()));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(host.childAt(1, 1), nullptr);  // takes no clicks
    }

    void wrongArguments_data() {
        QTest::addColumn<bool>("both");
        QTest::newRow("none") << false;
        QTest::newRow("both") << true;
    }
    // Passing neither target or both raises exactly one message box, and the box keeps its scale
    // mode of 1, AutoRedraw off and no mask.
    void wrongArguments() {
        QFETCH(bool, both);
        ScriptedDialogService dialogs;
        // The scripted answer lets the message box return at once instead of waiting for a user.
        dialogs.AnswerMsgBox(mb::IdOk);
        ScopedDialogService installed(dialogs);
        QWidget form;
        PictureBox box(&form);
        box.SetSizeTwips(60, 60);
        clsTransForm shaper;
        shaper.ShapeMe(Black, -1, both ? &form : nullptr, both ? &box : nullptr);
        QCOMPARE(dialogs.Calls.size(), size_t(1));
        QCOMPARE(dialogs.Calls[0].text,
                 QStringLiteral(
                     "Must pass in the name of either a Form OR a PictureBox.  TransForm received "
                     "NONE or BOTH.  Function failed."));
        QCOMPARE(dialogs.Calls[0].title, QStringLiteral("ShapeMe Subroutine"));
        QCOMPARE(dialogs.Calls[0].flags, 0);
        QCOMPARE(box.ScaleMode(), 1);  // untouched
        QVERIFY(!box.AutoRedraw());
        QVERIFY(box.mask().isEmpty());
    }

    void realTemplates_data() {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<int>("runs");
        for (const char* format : {"std", "jewel", "minidisk", "minicase"}) {
            // Each format expects one run count, and its screen and print images share it.
            const int runs = QByteArray(format) == "std"        ? 507
                             : QByteArray(format) == "jewel"    ? 451
                             : QByteArray(format) == "minidisk" ? 386
                                                                : 300;
            for (const char* kind : {"screen", "print"})
                QTest::newRow(QByteArray(format) + "_" + kind)
                    << QStringLiteral(":/resources/%1_%2.png").arg(format, kind) << runs;
        }
    }
    void realTemplates() {
        QFETCH(QString, resource);
        QFETCH(int, runs);
        QWidget host;
        PictureBox box(&host);
        // 7515 by 7350 twips at 15 per pixel is 501 by 490 pixels, the area the loop below scans.
        box.SetSizeTwips(7515, 7350);
        box.SetPicture(Picture(QImage(resource)));
        clsTransForm shaper;
        shaper.ShapeMe(Black, -1, nullptr, &box);
        QCOMPARE(int(shaper.LastRuns().size()), runs);
        // The cut-out is exactly the template's black pixels within the 501 by 490 box.
        QImage kept(501, 490, QImage::Format_RGB32);
        // The image starts black, and white is painted only through the mask. Afterwards a pixel
        // is white exactly when the mask keeps it.
        kept.fill(Qt::black);
        {
            QPainter p(&kept);
            p.setClipRegion(box.mask());
            p.fillRect(kept.rect(), Qt::white);
        }
        const QImage img = QImage(resource).convertToFormat(QImage::Format_RGB32);
        int black = 0, keptCount = 0;
        for (int y = 0; y < 490; ++y)
            for (int x = 0; x < 501; ++x) {
                // Only the RGB bits are compared, which matches the whole-colour key used by
                // FindRuns.
                const bool isBlack = (img.pixel(x, y) & 0xFFFFFF) == 0;
                const bool isKept = kept.pixel(x, y) == qRgb(255, 255, 255);
                black += isBlack;
                keptCount += isKept;
                // Every pixel must be black in the template or kept by the mask, never both and
                // never neither.
                if (isKept == isBlack)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        // Because no pixel is both or neither, the two counts split the area exactly: 501 * 490 =
        // 245,490.
        QCOMPARE(keptCount + black, 501 * 490);
    }
};

// QTEST_MAIN supplies main(). The moc include compiles the meta-object code for the Q_OBJECT class
// declared in this .cpp.
QTEST_MAIN(TestShape)
#include "tst_shape.moc"
