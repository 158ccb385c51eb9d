// The four size modes of the Image menu: the frame each one gives, and the shared marks.

#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include "kit/ElementTestKit.h"
#include "window/frmPopUp.h"

using namespace basics;
using namespace imaging;
using namespace forms;

// Each data row picks a label format, adds a 96 by 120 pixel picture, gives it a stretched frame
// of another shape with all four marks set, and then chooses one size mode from the element's
// context menu. The row's expected frame, stretch flag and single mark are then checked.
class TestSizeModes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void modes_data();
    void modes();
    void marksDoNotFollowTheElement();

private:
    QTemporaryDir dir_;
};

namespace {
// The order matches the mode column and the order in which Marks reads the entries, so
// Entries[mode] and Marks(w)[mode] name the same entry.
const char* const Entries[] = {"mnuOriginal", "mnuStretch", "mnuMaxWidth", "mnuMaxHeight"};

// The marks are read from the one pop-up menu the window owns, not from any element.
QList<bool> Marks(frmLabel& w) {
    const frmPopUp& p = *w.PopUp;
    return {p.mnuOriginal->isChecked(), p.mnuStretch->isChecked(), p.mnuMaxWidth->isChecked(),
            p.mnuMaxHeight->isChecked()};
}
// Frames compared to within a twip: an element keeps its place in single precision.
bool NearlyEqual(const QRectF& a, const QRectF& b) {
    // Each of the four values may be off by less than one twip, so a left of 743.4 still matches
    // 743.5.
    return std::abs(a.left() - b.left()) < 1 && std::abs(a.top() - b.top()) < 1 &&
           std::abs(a.width() - b.width()) < 1 && std::abs(a.height() - b.height()) < 1;
}
}  // namespace

void TestSizeModes::modes_data() {
    QTest::addColumn<int>("mode");  // index into Entries
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<QRectF>("frame");
    // The picture is 96 by 120 pixels: 2540 by 3175 HIMETRIC, 1440 by 1800 twips, the
    // same 4 to 5 ratio as 800 by 1000 HIMETRIC.
    QTest::newRow("Original Size") << 0 << 0 << false << QRectF(2860, 500, 1440, 1800);
    // Formats that are not case pieces give the same frame as format 0 for Original Size.
    QTest::newRow("Original Size, Mini Case") << 0 << 2 << false << QRectF(2860, 500, 1440, 1800);
    QTest::newRow("Original Size, Mini Disk") << 0 << 3 << false << QRectF(2860, 500, 1440, 1800);
    // Max. Width keeps the 6800 width and sets the height to 6800 × 1.25 = 8500. Max. Height keeps
    // the 6800 height and sets the width to 6800 × 0.8 = 5440.
    QTest::newRow("Stretch") << 1 << 0 << true << QRectF(360, 360, 6800, 6800);
    QTest::newRow("Max. Width") << 2 << 0 << true << QRectF(360, 360, 6800, 8500);
    QTest::newRow("Max. Height") << 3 << 0 << true << QRectF(360, 360, 5440, 6800);

    // On a case piece the modes fit the front panel: the piece stands 25 pixels (375 twips)
    // into its surface, and the panel spans the piece's height.
    const auto twips = [](double mm) { return mm * 1440 / 25.4; };
    // For the Tray Card, panel(6.5, 144.5, 118) gives left 375 + 368.5 = 743.5, width 138 mm ≈
    // 7823.6 and height 118 mm ≈ 6689.8 twips.
    const auto panel = [&](double fromMm, double toMm, double heightMm) {
        return QRectF(375 + twips(fromMm), 375, twips(toMm - fromMm), twips(heightMm));
    };
    struct Piece {
        const char* name;
        surface::LabelFormat format;
        QRectF front;
    };
    const Piece pieces[] = {
        {"Tray Card", surface::LabelFormat::TrayCard, panel(6.5, 144.5, 118)},
        {"Booklet", surface::LabelFormat::Booklet, panel(121, 242, 120)},
        {"DVD Cover", surface::LabelFormat::DvdCover, panel(143.5, 273, 183)},
        {"Slim DVD Cover", surface::LabelFormat::SlimDvdCover, panel(136.5, 266, 183)},
    };
    // Each piece adds four rows built from its front panel. Original Size is centred across the
    // panel and sits 140 twips below its top, the same offset as the 500 = 360 + 140 of the plain
    // rows.
    for (const Piece& p : pieces) {
        const QRectF f = p.front;
        const int format = int(p.format);
        QTest::addRow("Original Size, %s", p.name)
            << 0 << format << false << QRectF(f.center().x() - 720, f.top() + 140, 1440, 1800);
        QTest::addRow("Stretch, %s", p.name) << 1 << format << true << f;
        QTest::addRow("Max. Width, %s", p.name)
            << 2 << format << true << QRectF(f.topLeft(), QSizeF(f.width(), f.width() * 1.25));
        QTest::addRow("Max. Height, %s", p.name)
            << 3 << format << true << QRectF(f.topLeft(), QSizeF(f.height() * 0.8, f.height()));
    }
}

void TestSizeModes::modes() {
    QFETCH(int, mode);
    QFETCH(int, format);
    QFETCH(bool, stretch);
    QFETCH(QRectF, frame);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    QRadioButton* options[] = {w.Option1, w.Option2, w.Option3, w.Option4};
    // Case pieces are chosen through the PieceFormats menu, whose actions carry the format number
    // as data. The QCOMPARE fails if no action matched.
    if (surface::IsPiece(surface::LabelFormat(format))) {
        for (QAction* a : w.PieceFormats->menu()->actions())
            if (a->data().toInt() == format) a->trigger();
        QCOMPARE(int(w.Doc.Format), format);
    } else {
        // For the plain formats the format number indexes the four option buttons, so it must be 0
        // to 3.
        options[format]->click();
    }
    // The scripted open dialog returns the new PNG when the picture tool asks for a file, and the
    // click adds it as image element 1.
    lw.dialogs().AnswerOpen(kit::Png(dir_, QStringLiteral("m.png"), {96, 120}));
    kit::ClickToolbar(lw, "kPicture");
    ImageControl& e = w.imgBG(1);
    // At 96 pixels per inch, 96 pixels is one inch, or 2540 HIMETRIC, and 120 pixels is 3175.
    QCOMPARE(e.Picture().Width(), 2540);
    QCOMPARE(e.Picture().Height(), 3175);
    // Start from a stretched frame of another shape, with every mark set.
    e.SetStretch(true);
    e.Move(1500, 1800);
    e.SetWidth(2000);
    e.SetHeight(900);
    for (QAction* a :
         {w.PopUp->mnuOriginal, w.PopUp->mnuStretch, w.PopUp->mnuMaxWidth, w.PopUp->mnuMaxHeight})
        a->setChecked(true);

    // The scripted menu returns this entry's name when the context menu opens at a point inside
    // the element.
    lw.dialogs().AnswerMenu(QString::fromLatin1(Entries[mode]));
    kit::MenuClick(lw, kit::PointIn(lw, e));

    const QRectF got(e.Left(), e.Top(), e.Width(), e.Height());
    // On failure, the message shows the frame that was actually set.
    QVERIFY2(NearlyEqual(got, frame), qPrintable(QStringLiteral("(%1, %2, %3 x %4)")
                                                     .arg(got.left())
                                                     .arg(got.top())
                                                     .arg(got.width())
                                                     .arg(got.height())));
    QCOMPARE(e.Stretch(), stretch);
    // Exactly the chosen entry must be left checked.
    QList<bool> only = {false, false, false, false};
    only[mode] = true;
    QCOMPARE(Marks(w), only);
    // The resize handle stays hidden, and the element the menu was opened on becomes the selected
    // image.
    QVERIFY(!w.picPaintResize[0]->isVisible());
    QCOMPARE(w.State.SelectedImage, e.Index());
}

// The marks belong to the menu: B's menu shows the mode last chosen for A.
void TestSizeModes::marksDoNotFollowTheElement() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    const QString file = kit::Png(dir_, QStringLiteral("s.png"), {30, 30});
    for (int i = 0; i < 2; ++i) {
        lw.dialogs().AnswerOpen(file);
        kit::ClickToolbar(lw, "kPicture");
    }
    ImageControl& a = w.imgBG(1);
    ImageControl& b = w.imgBG(2);
    b.Move(1200, 4000);

    lw.dialogs().AnswerMenu(QStringLiteral("mnuStretch"));
    kit::MenuClick(lw, kit::PointIn(lw, a));
    a.ZOrder(1);  // the stretched square would cover B
    lw.dialogs().AnswerMenu(QString());
    kit::MenuClick(lw, kit::PointIn(lw, b));

    // Two menu calls show that the second click reached B rather than the stretched A.
    QCOMPARE(lw.dialogs().CallsOf("Menu").size(), size_t(2));
    QCOMPARE(w.State.SelectedImage, b.Index());
    QCOMPARE(Marks(w), QList<bool>({false, true, false, false}));
    // Dismissing the menu leaves B at its original size, even though the Stretch mark is set.
    QCOMPARE(QSizeF(b.Width(), b.Height()), QSizeF(450, 450));
}

QTEST_MAIN(TestSizeModes)
#include "tst_size_modes.moc"
