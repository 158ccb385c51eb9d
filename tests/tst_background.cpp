// The background: its colour from the colour dialog, its picture beneath every element,
// and the BG menu that removes the picture.

#include <QtTest>

#include "kit/ElementTestKit.h"
#include "window/frmPopUp.h"

using namespace basics;
using namespace imaging;
using namespace forms;

class TestBackground : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void colour_data();
    void colour();
    void pressOnSurface_data();
    void pressOnSurface();
    void removePicture();

private:
    void SetBackgroundPicture(LoadedWindow& lw);
    void ShowHandles(LoadedWindow& lw);
    QTemporaryDir dir_;
};

namespace {
// Surface pixels inside the Standard label: one under the background picture, one beyond it.
const QPoint UnderPicture(200, 200);
const QPoint BeyondPicture(250, 400);

// Reads one pixel of the grabbed background control, so that what is drawn is checked and not only
// the stored properties.
QColor Shown(frmLabel& w, QPoint surfacePixel) {
    return w.picBG->grab().toImage().pixelColor(surfacePixel);
}
}  // namespace

void TestBackground::SetBackgroundPicture(LoadedWindow& lw) {
    // The picture is plain yellow, so any pixel it covers reads yellow whatever the back colour
    // is.
    lw.dialogs().AnswerOpen(kit::Png(dir_, QStringLiteral("bg.png"), {300, 300}, Qt::yellow));
    kit::ClickToolbar(lw, "kBGPIC");
    // A handle of zero means there is no picture, here and in every check below.
    QVERIFY(lw.w().picBG->Picture().Handle() != 0);
}

void TestBackground::ShowHandles(LoadedWindow& lw) {
    // Adds a picture element and selects it so that its resize handles show. The tests then watch
    // whether a press on the surface hides them.
    lw.dialogs().AnswerOpen(kit::Png(dir_, QStringLiteral("e.png"), {20, 20}));
    kit::ClickToolbar(lw, "kPicture");
    ImageControl& e = lw.w().imgBG(1);
    e.Move(4500, 3000);
    lw.Click(kit::PointIn(lw, e));
    QVERIFY(lw.w().picPaintResize[0]->isVisible());
}

void TestBackground::colour_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<OleColor>("after");
    QTest::newRow("colour chosen") << "choose" << OleColor(0x0000FF);
    QTest::newRow("cancelled") << "cancel" << OleColor(0x336699);
    QTest::newRow("dialog fails") << "fail" << OleColor(0x336699);
}

void TestBackground::colour() {
    QFETCH(QString, answer);
    QFETCH(OleColor, after);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    SetBackgroundPicture(lw);
    // A known colour is set first. The dialog can then be checked to open on it, and the two rows
    // that change nothing can be seen to keep it.
    w.picBG->SetBackColor(0x336699);
    if (answer == QLatin1String("choose"))
        lw.dialogs().AnswerColor(0x0000FF);
    else if (answer == QLatin1String("cancel"))
        lw.dialogs().AnswerCancel();
    else
        lw.dialogs().AnswerDialog([](CommonDialog&) -> bool {
            throw RuntimeError(28, QStringLiteral("The colour dialog cannot be shown"));
        });

    kit::ClickToolbar(lw, "kCDBG");

    const auto asked = lw.dialogs().CallsOf("Color");
    QCOMPARE(asked.size(), size_t(1));
    // The dialog must be handed the current back colour as its starting value.
    QCOMPARE(asked[0].dialog.Color, OleColor(0x336699));
    QVERIFY(lw.dialogs().CallsOf("MsgBox").empty());
    QCOMPARE(w.picBG->BackColor(), after);
    QCOMPARE(Shown(w, BeyondPicture), ToQColor(after));
    // In all three rows the picture covers its own area whatever the back colour is.
    QCOMPARE(Shown(w, UnderPicture), QColor(Qt::yellow));
}

void TestBackground::pressOnSurface_data() {
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<bool>("handlesAfter");
    // Only a right press on a background with a picture opens the menu. A right press without a
    // picture keeps the selection, and any left press clears it.
    QTest::newRow("right, no picture") << false << int(Qt::RightButton) << false << true;
    QTest::newRow("right, picture") << true << int(Qt::RightButton) << true << false;
    QTest::newRow("left, no picture") << false << int(Qt::LeftButton) << false << false;
    QTest::newRow("left, picture") << true << int(Qt::LeftButton) << false << false;
}

void TestBackground::pressOnSurface() {
    QFETCH(bool, picture);
    QFETCH(int, button);
    QFETCH(bool, menu);
    QFETCH(bool, handlesAfter);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    if (picture) SetBackgroundPicture(lw);
    ShowHandles(lw);
    // Starts true so that the check below fails unless the menu action really fires, and fires
    // while the handles are already hidden.
    bool handlesAtMenu = true;
    connect(w.PopUp->mnuRemoveBG, &QAction::triggered, this,
            [&] { handlesAtMenu = w.picPaintResize[0]->isVisible(); });
    // The scripted menu picks the remove entry and the confirmation is answered No, so the picture
    // must remain in every row.
    lw.dialogs().AnswerMenu(QStringLiteral("mnuRemoveBG"));
    lw.dialogs().AnswerMsgBox(mb::IdNo);

    lw.Click(lw.SurfacePoint(BeyondPicture), Qt::MouseButton(button));

    const auto menus = lw.dialogs().CallsOf("Menu");
    QCOMPARE(menus.size(), size_t(menu ? 1 : 0));
    if (menu) {
        QCOMPARE(menus[0].text, QStringLiteral("mnuBG"));
        // The remove entry must be the first action of the BG menu.
        QCOMPARE(w.PopUp->mnuBG->actions().first(), w.PopUp->mnuRemoveBG);
        QCOMPARE(w.PopUp->mnuRemoveBG->text(), QStringLiteral("Remove Background Picture"));
        QVERIFY(!handlesAtMenu);
    }
    QCOMPARE(w.picPaintResize[0]->isVisible(), handlesAfter);
    // A picture exists afterwards exactly when one was set before the press.
    QCOMPARE(w.picBG->Picture().Handle() != 0, picture);
}

void TestBackground::removePicture() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    SetBackgroundPicture(lw);
    w.picBG->SetBackColor(0x00FF00);

    lw.dialogs().AnswerMenu(QStringLiteral("mnuRemoveBG"));
    lw.dialogs().AnswerMsgBox(mb::IdNo);
    // The first attempt is refused, so the picture and its yellow must remain.
    kit::MenuClick(lw, lw.SurfacePoint(BeyondPicture));
    QVERIFY(w.picBG->Picture().Handle() != 0);
    QCOMPARE(Shown(w, UnderPicture), QColor(Qt::yellow));

    // The handles are shown before the second attempt, so that removing the picture can be seen to
    // clear the selection as well.
    ShowHandles(lw);
    lw.dialogs().AnswerMenu(QStringLiteral("mnuRemoveBG"));
    lw.dialogs().AnswerMsgBox(mb::IdYes);
    kit::MenuClick(lw, lw.SurfacePoint(BeyondPicture));

    QCOMPARE(w.picBG->Picture().Handle(), quint64(0));
    // With the picture gone, the pixel it covered shows the green back colour set above.
    QCOMPARE(Shown(w, UnderPicture), QColor(Qt::green));
    QVERIFY(!w.picPaintResize[0]->isVisible());
    const auto boxes = lw.dialogs().CallsOf("MsgBox");
    // Both attempts, the refused one and the accepted one, ask the same question with the same
    // title and flags.
    QCOMPARE(boxes.size(), size_t(2));
    for (const auto& box : boxes) {
        QCOMPARE(
            box.text,
            QStringLiteral("Are you sure you want to remove this background picture?          "));
        QCOMPARE(box.title, QStringLiteral("Remove"));
        QCOMPARE(box.flags, 292);
    }
}

QTEST_MAIN(TestBackground)
#include "tst_background.moc"
