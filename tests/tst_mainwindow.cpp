// The main window after its load: caption, geometry, toolbar, formats and their masks.
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "kit/TestSupport.h"
#include "window/frmPopUp.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

// Reads a pixel of a format's screen template from the resources, dropping the alpha byte so it
// compares as plain RGB. Images are kept in a function-static hash, so each template is loaded
// only once per run.
QRgb TemplatePixel(const QString& format, QPoint p) {
    static QHash<QString, QImage> cache;
    if (!cache.contains(format))
        cache[format] = QImage(QStringLiteral(":/resources/%1_screen.png").arg(format));
    return cache[format].pixel(p) & 0xFFFFFF;
}

// The first pixel of row y, going right from x, that is neither black nor `background`.
QPoint RimPixel(const QString& format, int y, int x, QRgb background) {
    // The scan stops at x 500, the last column of the 501-pixel-wide surface. It returns (-1,-1)
    // when the row has no such pixel, which the caller checks.
    for (; x < 501; ++x) {
        const QRgb c = TemplatePixel(format, {x, y});
        if (c != 0 && c != (background & 0xFFFFFF)) return {x, y};
    }
    return {-1, -1};
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Checks the state right after load: title, default format, white surface, counters at 1, and
    // handles hidden.
    void afterLoad() {
        LoadedWindow t;
        frmLabel& w = t.w();
        QCOMPARE(w.windowTitle(), QStringLiteral("Quennard Orbelline 1.1.0"));
        QVERIFY(w.Option1->isChecked());
        QCOMPARE(w.picBG->BackColor(), White);
        QCOMPARE(w.picBG->size(), QSize(501, 490));
        QCOMPARE(w.State.NextLabelIndex, int16_t(1));
        QCOMPARE(w.State.NextImageIndex, int16_t(1));
        QCOMPARE(w.cdlOpen.Flags, 4100);
        QVERIFY(w.Shaper);
        for (PictureBox* h : w.picPaintResize) QVERIFY(!h->isVisible());

        // The surface starts 50 twips (3 pixels) below the toolbar and from the left edge, and
        // the screen masks lie exactly over it.
        const int top = w.Toolbar1->height() + 3;
        QCOMPARE(w.picBG->geometry(), QRect(3, top, 501, 490));
        // The four screen masks share the surface's geometry in the window, while the four print
        // masks sit at (0,0) with the surface's size.
        for (PictureBox* m : {w.picMain, w.picMainJewel, w.picMainMini, w.picMainJewelMini})
            QCOMPARE(m->geometry(), w.picBG->geometry());
        for (PictureBox* m : {w.picCD, w.picJewel, w.picCDMini, w.picJewelMini})
            QCOMPARE(m->geometry(), QRect(0, 0, 501, 490));
        // There is a 3-pixel margin left, right and below, so the window is 507 wide and the
        // toolbar height plus 496 tall.
        QCOMPARE(w.size(), QSize(3 + 501 + 3, top + 490 + 3));
        // Shaped: pixels as the unit, persistent image on.
        for (PictureBox* m : w.Masks()) {
            QCOMPARE(m->ScaleMode(), 3);
            QVERIFY(m->AutoRedraw());
        }
        // The template text element sits centred near the bottom, hidden.
        QCOMPARE(w.lblCD(0).Top(), 7350.0f - 700);
        // Centred with integer division: a template width of 1000 gives a Left of (7515 - 1000) /
        // 2 = 3257.
        QCOMPARE(w.lblCD(0).Left(), float((7515 - w.lblCD(0).Width()) / 2));
        QVERIFY(!w.lblCD(0).Visible());
    }

    // The toolbar is made 20 pixels taller before Form_Load, so the layout computed at load must
    // use the actual toolbar height. The surface and masks move down 20, and the window grows by
    // 20.
    void windowGrowsWithTheToolbar() {
        ScriptedDialogService dialogs;
        ScopedDialogService installed(dialogs);
        frmLabel plain, tall;
        tall.Toolbar1->setFixedHeight(tall.Toolbar1->height() + 20);
        QVERIFY(plain.Form_Load());
        QVERIFY(tall.Form_Load());
        QCOMPARE(tall.height(), plain.height() + 20);
        QCOMPARE(tall.picBG->y(), plain.picBG->y() + 20);
        QCOMPARE(tall.picMain->y(), tall.picBG->y());
    }

    void toolbarButtons() {
        LoadedWindow t;
        QStringList keys, tips;
        for (QAction* a : t.w().Toolbar1->actions()) {
            // Only actions carrying a data key are buttons; the others are skipped.
            if (a->data().toString().isEmpty()) continue;
            keys << a->data().toString();
            tips << a->toolTip();
        }
        QCOMPARE(keys,
                 QStringList({"kNew", "kSave", "kPrint", "kText", "kPicture", "kCDBG", "kBGPIC"}));
        QCOMPARE(tips, QStringList({"New Design", "Save as BMP File", "Print", "Insert Text",
                                    "Insert Picture", "Change Background Color",
                                    "Change Background Picture"}));
        const auto about = t.w().Toolbar2->actions();
        QCOMPARE(about.size(), 1);
        QCOMPARE(about[0]->data().toString(), QStringLiteral("kHelp"));
        QCOMPARE(about[0]->toolTip(), QStringLiteral("About"));
        // Toolbar2 is a child of Toolbar1.
        QCOMPARE(t.w().Toolbar2->parentWidget(), t.w().Toolbar1);

        // Two columns: Standard above Jewel Case, Mini Disk above Mini Case.
        frmLabel& w = t.w();
        QCOMPARE(w.Option1->text(), QStringLiteral("Standard"));
        QCOMPARE(w.Option2->text(), QStringLiteral("Jewel Case"));
        QCOMPARE(w.Option3->text(), QStringLiteral("Mini Case"));
        QCOMPARE(w.Option4->text(), QStringLiteral("Mini Disk"));
        QCOMPARE(w.Option1->x(), w.Option2->x());
        QCOMPARE(w.Option4->x(), w.Option3->x());
        QVERIFY(w.Option1->y() < w.Option2->y());
        QCOMPARE(w.Option1->y(), w.Option4->y());
        QVERIFY(w.Option1->x() < w.Option4->x());
    }

    // Toolbar1_ButtonClick matches keys exactly. Only "kText" inserts a text; a key differing in
    // case, spacing or name does nothing and opens no dialog.
    void dispatchComparesKeysExactly_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("texts");
        QTest::newRow("exact") << "kText" << 1;
        QTest::newRow("other case") << "ktext" << 0;
        QTest::newRow("upper case") << "KTEXT" << 0;
        QTest::newRow("with space") << "kText " << 0;
        QTest::newRow("unknown") << "kOpen" << 0;
    }
    void dispatchComparesKeysExactly() {
        QFETCH(QString, key);
        QFETCH(int, texts);
        LoadedWindow t;
        t.w().Toolbar1_ButtonClick(key);
        // On a fresh window, NextLabelIndex minus 1 is the number of texts inserted.
        QCOMPARE(t.w().State.NextLabelIndex - 1, texts);
        QCOMPARE(t.w().lblCD.IsLoaded(1), texts == 1);
        QVERIFY(t.dialogs().Calls.empty());
    }

    void popUpMenus() {
        LoadedWindow t;
        auto entries = [](QMenu* m) {
            QStringList out;
            for (QAction* a : m->actions())
                out << (a->isSeparator() ? QStringLiteral("-") : a->text());
            return out;
        };
        frmPopUp& p = *t.w().PopUp;
        // Its entries as they always were, then the text shape dialog behind a separator.
        QCOMPARE(entries(p.mnuLabel.get()),
                 QStringList({"Font...", "-", "Bring to Front", "Bring to Back", "-", "Remove", "-",
                              QStringLiteral("Text Shape\u2026")}));
        QCOMPARE(entries(p.mnuImage.get()),
                 QStringList({"Original Size", "Stretch", "Max. Width", "Max. Height", "-",
                              "Bring to Front", "Bring to Back", "-", "Remove"}));
        // The surface's menu as it always was, then the case pieces' menu.
        QCOMPARE(entries(p.mnuBG.get()),
                 QStringList({"Remove Background Picture", "-", "Case Pieces"}));
        // The Case Pieces entry opens the very menu that PieceFormats owns, not a copy of it.
        QCOMPARE(p.mnuBG->actions().last()->menu(), t.w().PieceFormats->menu());
        // All four image size options start unchecked.
        for (QAction* a : {p.mnuOriginal, p.mnuStretch, p.mnuMaxWidth, p.mnuMaxHeight})
            QVERIFY(!a->isChecked());
    }

    void formats_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QPoint>("inside");
        QTest::addColumn<QPoint>("hole");  // (-1,-1) where the shape has none
        QTest::addColumn<int>("rimRow");   // a row that crosses the rim, or -1
        // Points are in surface pixels. The format index follows the Option1 to Option4 order:
        // Standard, Jewel Case, Mini Case, Mini Disk.
        QTest::newRow("Standard") << 0 << "std" << QPoint(100, 248) << QPoint(250, 248) << 248;
        QTest::newRow("Jewel Case")
            << 1 << "jewel" << QPoint(30, 30) << QPoint(-1, -1) << -1;  // no rim
        QTest::newRow("Mini Case") << 2 << "minicase" << QPoint(110, 110) << QPoint(-1, -1) << 200;
        QTest::newRow("Mini Disk")
            << 3 << "minidisk" << QPoint(130, 248) << QPoint(250, 248) << 248;
    }
    void formats() {
        QFETCH(int, format);
        QFETCH(QString, resource);
        QFETCH(QPoint, inside);
        QFETCH(QPoint, hole);
        QFETCH(int, rimRow);
        LoadedWindow t;
        frmLabel& w = t.w();
        QRadioButton* options[] = {w.Option1, w.Option2, w.Option3, w.Option4};
        // A real mouse click on the button, not a call to SelectFormat, so the choice goes through
        // the button's own handling.
        QTest::mouseClick(options[format], Qt::LeftButton, {},
                          QPoint(5, options[format]->height() / 2));
        QVERIFY(options[format]->isChecked());

        // The arrays follow the format index, so Mini Case (2) pairs with the Jewel Mini masks and
        // Mini Disk (3) with the Mini masks. Each check expects exactly one pair shown.
        PictureBox* screen[] = {w.picMain, w.picMainJewel, w.picMainJewelMini, w.picMainMini};
        PictureBox* print[] = {w.picCD, w.picJewel, w.picJewelMini, w.picCDMini};
        for (int f = 0; f < 4; ++f) {
            QCOMPARE(screen[f]->isVisible(), f == format);
            QCOMPARE(print[f]->isVisible(), f == format);
        }
        const Picture overlays[] = {w.imgCDBack, w.imgJewelBack, w.imgJewelBackMini,
                                    w.imgCDBackMini};
        // The format's overlay must be the same picture, compared by handle, not a copy.
        QCOMPARE(w.imgTMP.Handle(), overlays[format].Handle());
        QCOMPARE(w.VisiblePrintMask(), print[format]);

        // A click inside the shape reaches the surface; outside, in the hole and on the
        // rim it meets the screen mask.
        QCOMPARE(t.WidgetAt(t.SurfacePoint(inside)), w.picBG);
        // The corner at (2,2) lies outside every shape, so it must hit the screen mask.
        QCOMPARE(t.WidgetAt(t.SurfacePoint({2, 2})), screen[format]);
        if (hole.x() >= 0) QCOMPARE(t.WidgetAt(t.SurfacePoint(hole)), screen[format]);
        if (rimRow < 0) return;
        // The rim is found in the template itself: the row's colour at x 0 is the background, and
        // the first pixel that is neither black nor background is the rim. The mask must cover
        // that pixel and stop one pixel later.
        const QPoint rim = RimPixel(resource, rimRow, 0, TemplatePixel(resource, {0, rimRow}));
        QVERIFY(rim.x() >= 0);
        QCOMPARE(t.WidgetAt(t.SurfacePoint(rim)), screen[format]);
        QCOMPARE(t.WidgetAt(t.SurfacePoint(rim + QPoint(1, 0))), w.picBG);  // the first black pixel
    }

    void clickOnAnyScreenMaskHidesTheHandles_data() {
        QTest::addColumn<int>("format");
        // Rows are named by the format number, 0 to 3.
        for (int f = 0; f < 4; ++f) QTest::newRow(QByteArray::number(f)) << f;
    }
    void clickOnAnyScreenMaskHidesTheHandles() {
        QFETCH(int, format);
        LoadedWindow t;
        frmLabel& w = t.w();
        w.SelectFormat(surface::LabelFormat(format));
        // ShowCorner shows the resize handles. A click at the corner of any format's screen mask
        // must hide them again.
        w.ShowCorner();
        t.Click(t.SurfacePoint({2, 2}));
        for (PictureBox* h : w.picPaintResize) QVERIFY(!h->isVisible());
    }

    void switchingFormatsMovesNoElement() {
        LoadedWindow t;
        frmLabel& w = t.w();
        Label& text = w.lblCD.Load(1);
        text.Move(300, 400);
        text.SetVisible(true);
        ImageControl& image = w.imgBG.Load(1);
        image.Move(20, 6000);
        image.SetVisible(true);
        // The sequence ends by selecting Standard twice, so reselecting the current format is
        // covered as well.
        for (int f : {3, 2, 1, 0, 0}) {
            w.SelectFormat(surface::LabelFormat(f));
            QCOMPARE(QPointF(text.Left(), text.Top()), QPointF(300, 400));
            QCOMPARE(QRectF(image.Left(), image.Top(), image.Width(), image.Height()),
                     QRectF(20, 6000, 1395, 1395));
            QVERIFY(text.Visible() && image.Visible());
        }
    }

    // After close, both Shaper and PopUp must read as empty.
    void closingReleasesShaperAndMenus() {
        LoadedWindow t;
        QVERIFY(t.w().close());
        QVERIFY(!t.w().Shaper);
        QVERIFY(!t.w().PopUp);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
