// The label-shape templates decide, pixel by pixel, where the design can be
// seen and printed: the pure-black pixels are the label, everything else is
// cut away. These tests pin the compiled-in pictures to the label stock's
// geometry so that a redrawn picture cannot silently move or resize a label.

#include <QImage>
#include <QtTest>

namespace {

// Width and height, in pixels, of every label-shape template.
constexpr int Size = 501;
// The design surface is 490 pixels high; rows from here on are never shown.
constexpr int HiddenRows = 490;

// Reads from the compiled-in Qt resources. A missing name gives a null image, which the tests
// check before reading pixels.
QImage Load(const QString& name) {
    return QImage(QStringLiteral(":/resources/") + name);
}

// Masks off the alpha byte, so a pixel counts as black only when red, green and blue are all zero.
bool IsBlack(QRgb c) {
    return (c & 0xffffffu) == 0;
}
bool IsBlack(const QImage& img, int x, int y) {
    return IsBlack(img.pixel(x, y));
}

// Extent of the stretch of non-black pixels through (x, y), along a row or a
// column; that is how far the hole of a ring reaches.
QPair<int, int> NonBlackStretch(const QImage& img, int x, int y, bool alongRow) {
    // One lambda reads along the row at y or along the column at x, so the same walk serves both
    // directions.
    auto blackAt = [&](int i) { return alongRow ? IsBlack(img, i, y) : IsBlack(img, x, i); };
    const int start = alongRow ? x : y;
    // lo and hi move outward from the start until the next pixel is black or the image edge is
    // reached. From the standard screen hole's centre at 250 they stop at 222 and 278.
    int lo = start;
    int hi = start;
    while (lo > 0 && !blackAt(lo - 1)) --lo;
    while (hi < Size - 1 && !blackAt(hi + 1)) ++hi;
    return {lo, hi};
}

// True when red, green and blue are equal; alpha is not looked at.
bool IsGrey(QRgb c) {
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}

}  // namespace

// Each test loads its pictures itself, so nothing is shared between them.
class TestResources : public QObject {
    Q_OBJECT

private slots:
    void labelArea_data();
    void labelArea();
    void screenOpeningWithinPrintOpening_data();
    void screenOpeningWithinPrintOpening();
    void discRims_data();
    void discRims();
    void caseColours_data();
    void caseColours();
    void overlayMatchesPrintTemplate_data();
    void overlayMatchesPrintTemplate();
    void handle();
    void splashKeepsTitleReadable();
    void icons_data();
    void icons();
};

void TestResources::labelArea_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("blackPixels");
    QTest::addColumn<int>("runs");
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QRect>("hole");  // null for the cases, which have none

    // A QRect built from two corners includes both, so span(26, 475, ...) is 450 pixels wide.
    auto span = [](int x1, int x2, int y1, int y2) {
        return QRect(QPoint(x1, y1), QPoint(x2, y2));
    };
    // The counts follow from the shapes. A jewel square of 451 by 451 gives 203401 pixels in 451
    // one-run rows. On the standard screen, 450 rows of label plus 57 rows split by the hole (220
    // to 276) give 507 runs.
    QTest::newRow("standard screen")
        << "std_screen.png" << 156939 << 507 << span(26, 475, 24, 473) << span(222, 278, 220, 276);
    QTest::newRow("standard print")
        << "std_print.png" << 157807 << 507 << span(25, 476, 23, 474) << span(223, 277, 221, 275);
    QTest::newRow("mini disk screen") << "minidisk_screen.png" << 63880 << 386
                                      << span(102, 399, 99, 396) << span(206, 293, 204, 291);
    QTest::newRow("mini disk print") << "minidisk_print.png" << 64148 << 386
                                     << span(101, 400, 98, 397) << span(207, 292, 205, 290);
    QTest::newRow("jewel screen") << "jewel_screen.png" << 203401 << 451 << span(25, 475, 24, 474)
                                  << QRect();
    QTest::newRow("jewel print") << "jewel_print.png" << 203401 << 451 << span(25, 475, 24, 474)
                                 << QRect();
    // The mini case is 300 rows of 300 pixels each, giving 90000 pixels and 300 runs.
    QTest::newRow("mini case screen")
        << "minicase_screen.png" << 90000 << 300 << span(101, 400, 99, 398) << QRect();
    QTest::newRow("mini case print")
        << "minicase_print.png" << 90000 << 300 << span(101, 400, 99, 398) << QRect();
}

void TestResources::labelArea() {
    QFETCH(QString, file);
    QFETCH(int, blackPixels);
    QFETCH(int, runs);
    QFETCH(QRect, outer);
    QFETCH(QRect, hole);

    const QImage img = Load(file);
    QVERIFY2(!img.isNull(), qPrintable(file));
    QCOMPARE(img.size(), QSize(Size, Size));

    int count = 0;
    int runCount = 0;
    int hiddenBlack = 0;
    QRect bounds;
    for (int y = 0; y < Size; ++y) {
        // inRun starts false on every row, so a run never carries over from the row above.
        bool inRun = false;
        for (int x = 0; x < Size; ++x) {
            const bool black = IsBlack(img, x, y);
            if (black) {
                ++count;
                // The bounding box grows to include each black pixel and must end up equal to
                // outer.
                bounds |= QRect(x, y, 1, 1);
                // Black in a hidden row is counted separately and must be zero, so runs are
                // counted only in visible rows.
                if (y >= HiddenRows)
                    ++hiddenBlack;
                else if (!inRun)
                    ++runCount;
            }
            inRun = black;
        }
    }
    QCOMPARE(count, blackPixels);
    QCOMPARE(runCount, runs);
    QCOMPARE(bounds, outer);
    QCOMPARE(hiddenBlack, 0);

    // The cases have no hole, so their rows end here.
    if (hole.isNull()) return;
    // The hole's centre must be open, and the row and column through it must reach exactly the
    // hole's edges.
    const QPoint centre = hole.center();
    QVERIFY(!IsBlack(img, centre.x(), centre.y()));
    QCOMPARE(NonBlackStretch(img, centre.x(), centre.y(), true),
             qMakePair(hole.left(), hole.right()));
    QCOMPARE(NonBlackStretch(img, centre.x(), centre.y(), false),
             qMakePair(hole.top(), hole.bottom()));
}

void TestResources::screenOpeningWithinPrintOpening_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("print");
    QTest::newRow("standard") << "std_screen.png"
                              << "std_print.png";
    QTest::newRow("mini disk") << "minidisk_screen.png"
                               << "minidisk_print.png";
    QTest::newRow("jewel") << "jewel_screen.png"
                           << "jewel_print.png";
    QTest::newRow("mini case") << "minicase_screen.png"
                               << "minicase_print.png";
}

// Otherwise the print mask, lying under the screen mask, would show through
// the label opening on the screen.
void TestResources::screenOpeningWithinPrintOpening() {
    QFETCH(QString, screen);
    QFETCH(QString, print);
    const QImage s = Load(screen);
    const QImage p = Load(print);
    QCOMPARE(s.size(), p.size());
    // The test fails at the first pixel that is black on screen but not in print.
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (IsBlack(s, x, y) && !IsBlack(p, x, y))
                QFAIL(qPrintable(
                    QStringLiteral("(%1, %2) open on screen, covered in print").arg(x).arg(y)));
}

void TestResources::discRims_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("background");
    // The background is grey 156 on the screen masks and 255 (white) on the print masks.
    QTest::newRow("standard screen") << "std_screen.png" << 156;
    QTest::newRow("standard print") << "std_print.png" << 255;
    QTest::newRow("mini disk screen") << "minidisk_screen.png" << 156;
    QTest::newRow("mini disk print") << "minidisk_print.png" << 255;
}

// The ring's edges are smoothed by a one-pixel band of greys. Those greys stay
// part of the mask, so none of them may be pure black, and the band must lie
// right along the black area rather than stray into the background.
void TestResources::discRims() {
    QFETCH(QString, file);
    QFETCH(int, background);
    const QImage img = Load(file);
    QVERIFY(!img.isNull());

    // Red alone stands for the grey level, since every pixel is checked to be grey.
    auto value = [&](int x, int y) { return qRed(img.pixel(x, y)); };
    // Looks at the 3 by 3 block around (x, y), skipping positions off the image.
    auto touchesBlack = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < Size && ny < Size && IsBlack(img, nx, ny))
                    return true;
            }
        return false;
    };

    int rimPixels = 0;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const QRgb c = img.pixel(x, y);
            QVERIFY2(IsGrey(c), qPrintable(QStringLiteral("(%1, %2) is not grey").arg(x).arg(y)));
            const int v = qRed(c);
            // No pixel may be lighter than the background.
            QVERIFY(v == 0 || v <= background);
            // Any grey strictly between black and the background is rim, and it must touch black
            // within its 3 by 3 block.
            if (v != 0 && v != background) {
                ++rimPixels;
                QVERIFY2(touchesBlack(x, y),
                         qPrintable(QStringLiteral("stray rim grey at (%1, %2)").arg(x).arg(y)));
            }
            // Every side of the black area borders rim grey, never the plain background.
            if (v == 0) {
                // The neighbours are read without a bounds check. This relies on no black pixel
                // lying on the border, which labelArea's outer bounds (at least 23 pixels in) bear
                // out.
                const QPoint sides[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (const QPoint& n : sides)
                    QVERIFY2(
                        value(n.x(), n.y()) != background,
                        qPrintable(
                            QStringLiteral("unsmoothed edge at (%1, %2)").arg(n.x()).arg(n.y())));
            }
        }
    }
    // At least one rim pixel must exist, and both far corners must be plain background.
    QVERIFY(rimPixels > 0);
    QCOMPARE(value(0, 0), background);
    QCOMPARE(value(Size - 1, Size - 1), background);
}

void TestResources::caseColours_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QRect>("square");
    QTest::addColumn<int>("frame");  // grey of the line just around the square
    QTest::addColumn<int>("background");

    // Inclusive corners, the same as labelArea's outer bounds for these masks.
    const QRect jewel(QPoint(25, 24), QPoint(475, 474));
    const QRect mini(QPoint(101, 99), QPoint(400, 398));
    // The jewel screen mask has no line of its own: its frame is the background grey.
    QTest::newRow("jewel screen") << "jewel_screen.png" << jewel << 129 << 129;
    QTest::newRow("jewel print") << "jewel_print.png" << jewel << 129 << 255;
    QTest::newRow("mini case screen") << "minicase_screen.png" << mini << 49 << 156;
    QTest::newRow("mini case print") << "minicase_print.png" << mini << 49 << 255;
}

void TestResources::caseColours() {
    QFETCH(QString, file);
    QFETCH(QRect, square);
    QFETCH(int, frame);
    QFETCH(int, background);
    const QImage img = Load(file);
    QVERIFY(!img.isNull());

    // framed adds the one-pixel line around the square.
    const QRect framed = square.adjusted(-1, -1, 1, 1);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            // Black inside the square, frame grey on the ring just outside it, and background
            // elsewhere. For example, in the mini case screen mask (100, 99) is 49 and (99, 99) is
            // 156.
            const int expected = square.contains(x, y)   ? 0
                                 : framed.contains(x, y) ? frame
                                                         : background;
            const QRgb c = img.pixel(x, y);
            if (!IsGrey(c) || qRed(c) != expected)
                QFAIL(qPrintable(QStringLiteral("(%1, %2) is %3, expected grey %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(QColor(c).name())
                                     .arg(expected)));
        }
    }
}

void TestResources::overlayMatchesPrintTemplate_data() {
    QTest::addColumn<QString>("overlay");
    QTest::addColumn<QString>("print");
    QTest::newRow("standard") << "std_overlay.png"
                              << "std_print.png";
    QTest::newRow("jewel") << "jewel_overlay.png"
                           << "jewel_print.png";
    QTest::newRow("mini case") << "minicase_overlay.png"
                               << "minicase_print.png";
    QTest::newRow("mini disk") << "minidisk_overlay.png"
                               << "minidisk_print.png";
}

// Laid over the rendering, the overlay must let the label area through
// untouched and repaint everything else exactly as the print mask does.
void TestResources::overlayMatchesPrintTemplate() {
    QFETCH(QString, overlay);
    QFETCH(QString, print);
    // Converted to ARGB32 so that qAlpha reads real transparency. The print mask is compared only
    // in red, green and blue.
    const QImage o = Load(overlay).convertToFormat(QImage::Format_ARGB32);
    const QImage p = Load(print);
    QVERIFY(!o.isNull());
    QVERIFY(!p.isNull());
    QCOMPARE(o.size(), p.size());
    for (int y = 0; y < o.height(); ++y) {
        for (int x = 0; x < o.width(); ++x) {
            const QRgb oc = o.pixel(x, y);
            const QRgb pc = p.pixel(x, y);
            const QString where = QStringLiteral("(%1, %2)").arg(x).arg(y);
            // Where the print mask is black (the label), the overlay must be fully transparent.
            // Everywhere else it must be fully opaque and match the print mask's colour.
            if (IsBlack(pc)) {
                QVERIFY2(qAlpha(oc) == 0, qPrintable(where + " should be transparent"));
            } else {
                QVERIFY2(qAlpha(oc) == 255, qPrintable(where + " should be opaque"));
                QVERIFY2((oc & 0xffffffu) == (pc & 0xffffffu),
                         qPrintable(where + " differs in colour"));
            }
        }
    }
}

void TestResources::handle() {
    const QImage img = Load(QStringLiteral("handle.png"));
    QCOMPARE(img.size(), QSize(7, 7));
    // Border pixels are black and the 5 by 5 inside is white.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            const bool outline = x == 0 || y == 0 || x == 6 || y == 6;
            QCOMPARE(QColor(img.pixel(x, y)), outline ? QColor(Qt::black) : QColor(Qt::white));
        }
}

// The splash window shows only the picture's top-left 338 x 228 pixels and
// writes the title in white near its top-left corner.
void TestResources::splashKeepsTitleReadable() {
    const QImage img = Load(QStringLiteral("splash.jpg"));
    QCOMPARE(img.size(), QSize(500, 375));

    // Averages qGray over the inclusive rectangle r. The loops visit r.width() * r.height()
    // pixels, which is the divisor.
    auto meanLightness = [&](const QRect& r) {
        qint64 sum = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) sum += qGray(img.pixel(x, y));
        return double(sum) / (r.width() * r.height());
    };
    // The area under the title must average below 60, so that white text stands out against it.
    QVERIFY(meanLightness(QRect(36, 24, 110, 36)) < 60);

    int bright = 0;
    const QRect visible(0, 0, 338, 228);
    for (int y = 0; y < visible.height(); ++y)
        for (int x = 0; x < visible.width(); ++x)
            if (qGray(img.pixel(x, y)) > 120) ++bright;
    // More than a tenth of 338 x 228, that is more than 7706 pixels, must be brighter than 120.
    QVERIFY2(bright > visible.width() * visible.height() / 10, "no disc in the visible part");
}

void TestResources::icons_data() {
    QTest::addColumn<QString>("name");
    // Thirteen names, each of which needs both a plain picture and a _disabled picture.
    for (const char* name : {"new", "save", "print", "text", "picture", "color", "bgpicture",
                             "about", "open", "copy", "paste", "delete", "undo"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestResources::icons() {
    QFETCH(QString, name);
    // Both pictures are converted to ARGB32 so that qAlpha is meaningful.
    const QImage normal =
        Load(QStringLiteral("icons/%1.png").arg(name)).convertToFormat(QImage::Format_ARGB32);
    const QImage disabled = Load(QStringLiteral("icons/%1_disabled.png").arg(name))
                                .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(normal.size(), QSize(32, 32));
    QCOMPARE(disabled.size(), QSize(32, 32));

    // The disabled look is a faded, colourless copy of the same shape.
    int drawn = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb n = normal.pixel(x, y);
            const QRgb d = disabled.pixel(x, y);
            const QString where = QStringLiteral("(%1, %2)").arg(x).arg(y);
            // The same pixels must be drawn in both pictures, and the disabled one may be no more
            // opaque.
            QVERIFY2((qAlpha(d) > 0) == (qAlpha(n) > 0), qPrintable(where + " changes shape"));
            QVERIFY2(qAlpha(d) <= qAlpha(n), qPrintable(where + " is more opaque when disabled"));
            // Transparent pixels have no colour to check.
            if (qAlpha(n) == 0) continue;
            ++drawn;
            QVERIFY2(IsGrey(d), qPrintable(where + " keeps colour when disabled"));
            // Disabled pixels must be grey and no darker than the normal ones.
            QVERIFY2(qGray(d) >= qGray(n), qPrintable(where + " is darker when disabled"));
        }
    // More than 128 of the 1024 pixels must be drawn.
    QVERIFY2(drawn > 32 * 32 / 8, "icon is (nearly) empty");
    // Toolbar buttons draw the icon on their own face.
    for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        QCOMPARE(qAlpha(normal.pixel(corner)), 0);
}

// QTEST_MAIN supplies main(), and the .moc include is needed for the Q_OBJECT class declared in
// this file.
QTEST_MAIN(TestResources)
#include "tst_resources.moc"
