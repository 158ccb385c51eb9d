// The window's keyboard: the arrows and Delete act on the element pressed last, the standard
// shortcuts run the toolbar's commands and undo, Escape hides the handles, and none of it
// reaches past the inline editor while that has the keyboard.

#include <QtTest>

#include "kit/ElementTestKit.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

struct Fixture {
    QTemporaryDir dir;
    LoadedWindow lw;
    // `w` is initialised from `lw`, so it has to stay declared after `lw`, because members are
    // initialised in declaration order.
    frmLabel& w = lw.w();

    Fixture() {
        kit::ClickToolbar(lw, "kText");
        // The Open dialog's answer is queued before the picture button is clicked, so the picture
        // command receives the 40 by 30 PNG written into `dir` and does not wait for an answer.
        lw.dialogs().AnswerOpen(kit::Png(dir, QStringLiteral("e.png"), {40, 30}));
        kit::ClickToolbar(lw, "kPicture");
        // The two elements are placed apart so that a click at one element's point presses only
        // that element and never the other.
        Text().Move(1500, 3000);
        Picture().Move(3000, 4500);
        w.RecordStep();
        // The log is cleared after the setup's own Open dialog, so each test sees only the dialogs
        // that its own keys and clicks open.
        lw.dialogs().Calls.clear();
        // Keys go to the window handle and take effect only while the window is active. Without
        // that, every test would fail for a reason unrelated to the keys, so the whole run stops
        // here.
        if (!kit::Activate(lw)) qFatal("the window does not become active");
    }
    Label& Text() { return w.lblCD(1); }
    ImageControl& Picture() { return w.imgBG(1); }
    // Lets a data row pick its element with one bool: true for lblCD(1), false for imgBG(1), seen
    // through their common WindowlessControl base.
    WindowlessControl& Element(bool text) {
        return text ? static_cast<WindowlessControl&>(Text()) : Picture();
    }
    // Sends only the first key combination of the sequence, with its modifiers. A multi-stroke
    // sequence would lose its later strokes.
    void Press(const QKeySequence& keys) {
        const QKeyCombination k = keys[0];
        QTest::keyClick(w.windowHandle(), k.key(), k.keyboardModifiers());
    }
    // Uses the platform's first binding of a standard key. Where several bindings matter, as for
    // Redo in undoAndRedoKeys, each binding is pressed on its own.
    void Press(QKeySequence::StandardKey key) { Press(QKeySequence::keyBindings(key).first()); }
    // The number of entries on the window's history stack; the difference before and after a key
    // press gives the steps that the press recorded.
    int Steps() { return w.History.Stack().count(); }
};

// The expected text includes TenSpaces because the message box text is compared exactly.
const QString TextQuestion =
    QStringLiteral("Are you sure you want to remove this label?") + TenSpaces;
const QString PictureQuestion =
    QStringLiteral("Are you sure you want to remove this picture?") + TenSpaces;

}  // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void arrowsMoveTheCurrentElement_data();
    void arrowsMoveTheCurrentElement();
    void deleteAsksAsTheMenuDoes_data();
    void deleteAsksAsTheMenuDoes();
    void deleteFollowsTheKindPressedLast();
    void noCurrentElementNoAction();
    void toolbarShortcuts_data();
    void toolbarShortcuts();
    void escapeHidesHandles();
    void undoAndRedoKeys();
    void editorKeepsItsKeys_data();
    void editorKeepsItsKeys();
};

void TestKeyboard::arrowsMoveTheCurrentElement_data() {
    QTest::addColumn<bool>("text");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QPointF>("travel");  // twips
    // A plain arrow moves 15 twips and Shift moves ten times as far, 150 twips. The rows alternate
    // element and axis, so both elements and all four directions are covered.
    QTest::newRow("text left") << true << QKeySequence(Qt::Key_Left) << QPointF(-15, 0);
    QTest::newRow("text right") << true << QKeySequence(Qt::Key_Right) << QPointF(15, 0);
    QTest::newRow("text shift up")
        << true << QKeySequence(Qt::SHIFT | Qt::Key_Up) << QPointF(0, -150);
    QTest::newRow("text shift down")
        << true << QKeySequence(Qt::SHIFT | Qt::Key_Down) << QPointF(0, 150);
    QTest::newRow("picture up") << false << QKeySequence(Qt::Key_Up) << QPointF(0, -15);
    QTest::newRow("picture down") << false << QKeySequence(Qt::Key_Down) << QPointF(0, 15);
    QTest::newRow("picture shift left")
        << false << QKeySequence(Qt::SHIFT | Qt::Key_Left) << QPointF(-150, 0);
    QTest::newRow("picture shift right")
        << false << QKeySequence(Qt::SHIFT | Qt::Key_Right) << QPointF(150, 0);
}

void TestKeyboard::arrowsMoveTheCurrentElement() {
    QFETCH(bool, text);
    QFETCH(QKeySequence, key);
    QFETCH(QPointF, travel);
    Fixture f;
    WindowlessControl& e = f.Element(text);
    // Clicking the element makes it the current one that the keys act on.
    f.lw.Click(kit::PointIn(f.lw, e));
    const QPointF start(e.Left(), e.Top());
    const QPoint handle = f.w.picPaintResize[0]->pos();
    const int steps = f.Steps();

    // Two presses, so the single undo below can show that each press is a step of its own: one
    // undo leaves the element one travel from the start, not back at the start.
    f.Press(key);
    f.Press(key);

    QCOMPARE(QPointF(e.Left(), e.Top()), start + 2 * travel);
    QCOMPARE(f.Steps(), steps + 2);  // a step per key press
    if (!text) {                     // the handles shown around the picture go with it
        QVERIFY(f.w.picPaintResize[0]->isVisible());
        // Handles move in pixels, 15 twips to a pixel. For example, two Shift+Right presses travel
        // 2 × 150 twips, which moves the handle 2 × 10 = 20 pixels.
        QCOMPARE(f.w.picPaintResize[0]->pos(), handle + 2 * (travel / 15).toPoint());
    }
    f.Press(QKeySequence::Undo);
    QCOMPARE(QPointF(e.Left(), e.Top()), start + travel);
    // Moving by key opens no dialog of any kind.
    QVERIFY(f.lw.dialogs().Calls.empty());
}

void TestKeyboard::deleteAsksAsTheMenuDoes_data() {
    QTest::addColumn<bool>("text");
    QTest::addColumn<int>("answer");
    QTest::newRow("text, yes") << true << int(mb::IdYes);
    QTest::newRow("text, no") << true << int(mb::IdNo);
    QTest::newRow("picture, yes") << false << int(mb::IdYes);
    QTest::newRow("picture, no") << false << int(mb::IdNo);
}

void TestKeyboard::deleteAsksAsTheMenuDoes() {
    QFETCH(bool, text);
    QFETCH(int, answer);
    Fixture f;
    f.lw.Click(kit::PointIn(f.lw, f.Element(text)));
    // The answer is queued before Delete, so the confirmation takes it instead of waiting.
    f.lw.dialogs().AnswerMsgBox(answer);

    f.Press(QKeySequence::Delete);

    const auto asked = f.lw.dialogs().CallsOf("MsgBox");
    QCOMPARE(asked.size(), size_t(1));
    QCOMPARE(asked[0].text, text ? TextQuestion : PictureQuestion);
    QCOMPARE(asked[0].title, QStringLiteral("Remove"));
    QCOMPARE(asked[0].flags, mb::YesNo + mb::Question + mb::DefaultButton2);
    // Yes removes only the element pressed last, and No keeps both. For example, the "picture,
    // yes" row expects lblCD(1) still loaded and imgBG(1) gone.
    const bool removed = answer == mb::IdYes;
    QCOMPARE(f.w.lblCD.IsLoaded(1), !(text && removed));
    QCOMPARE(f.w.imgBG.IsLoaded(1), !(!text && removed));
    if (removed) {
        // Undo brings the removed element back, so a deletion made by key is one undoable step.
        f.Press(QKeySequence::Undo);
        QVERIFY(f.w.lblCD.IsLoaded(1) && f.w.imgBG.IsLoaded(1));
    }
}

void TestKeyboard::deleteFollowsTheKindPressedLast() {
    Fixture f;
    f.lw.Click(kit::PointIn(f.lw, f.Text()));
    f.lw.Click(kit::PointIn(f.lw, f.Picture()));
    // No answer is queued in this test, so it checks only what was asked and in which order: first
    // about the picture pressed last, then about the text pressed after it.
    f.Press(QKeySequence::Delete);
    f.lw.Click(kit::PointIn(f.lw, f.Text()));
    f.Press(QKeySequence::Delete);
    const auto asked = f.lw.dialogs().CallsOf("MsgBox");
    QCOMPARE(asked.size(), size_t(2));
    QCOMPARE(asked[0].text, PictureQuestion);
    QCOMPARE(asked[1].text, TextQuestion);
}

// Nothing pressed yet, or the element pressed last undone away: the keys find no element and
// do nothing, quietly.
void TestKeyboard::noCurrentElementNoAction() {
    Fixture f;
    // A snapshot of the design before any key, compared exactly below.
    const design::DesignData before = f.w.Doc.Data();
    for (const QKeySequence& k :
         {QKeySequence(Qt::Key_Left), QKeySequence(Qt::SHIFT | Qt::Key_Down),
          QKeySequence(QKeySequence::Delete)})
        f.Press(k);
    QVERIFY(f.w.Doc.Data() == before);

    kit::ClickToolbar(f.lw, "kText");
    // The new label is lblCD(2) because lblCD(1) already exists from the fixture.
    Label& added = f.w.lblCD(2);
    added.Move(4500, 1500);
    f.lw.Click(kit::PointIn(f.lw, added));
    f.Press(QKeySequence::Undo);  // the move
    f.Press(QKeySequence::Undo);  // the insert
    // After both undos, the element pressed last no longer exists, so the keys below have no
    // current element even though one was pressed.
    QVERIFY(!f.w.lblCD.IsLoaded(2));
    f.Press(QKeySequence(Qt::Key_Right));
    f.Press(QKeySequence::Delete);
    // After the undos, the design is compared with design::SameDesign against the snapshot, and no
    // dialog may have been called.
    QVERIFY(design::SameDesign(f.w.Doc.Data(), before));
    QVERIFY(f.lw.dialogs().Calls.empty());
}

void TestKeyboard::toolbarShortcuts_data() {
    // The standard key is stored as an int column and cast back to QKeySequence::StandardKey in
    // the test.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("asks");
    QTest::newRow("New") << int(QKeySequence::New) << "MsgBox";  // the save question
    QTest::newRow("Save") << int(QKeySequence::Save) << "Save";
    QTest::newRow("Print") << int(QKeySequence::Print) << "Printer";
}

void TestKeyboard::toolbarShortcuts() {
    QFETCH(int, key);
    QFETCH(QString, asks);
    Fixture f;
    f.Press(QKeySequence::StandardKey(key));
    const auto asked = f.lw.dialogs().CallsOf(asks);
    QCOMPARE(asked.size(), size_t(1));
    // Only New asks through a message box, so only there is a title checked; the other rows are
    // told apart by which dialog was called.
    if (asks == QLatin1String("MsgBox"))
        QCOMPARE(asked[0].title, QStringLiteral("Save current design?"));
    QVERIFY(f.w.lblCD.IsLoaded(1));  // nothing was answered: the design stays
}

void TestKeyboard::escapeHidesHandles() {
    Fixture f;
    f.lw.Click(kit::PointIn(f.lw, f.Picture()));
    QVERIFY(f.w.picPaintResize[0]->isVisible());
    // Escape only hides the handles; the picture stays loaded.
    f.Press(QKeySequence(Qt::Key_Escape));
    QVERIFY(!f.w.picPaintResize[0]->isVisible());
    QVERIFY(f.w.imgBG.IsLoaded(1));
}

void TestKeyboard::undoAndRedoKeys() {
    Fixture f;
    const float left = f.Text().Left();
    const QPoint from = kit::PointIn(f.lw, f.Text());
    // A 20 pixel drag moves the text 20 × 15 = 300 twips, the distance that each redo below must
    // restore.
    f.lw.Drag(from, from + QPoint(20, 0));
    f.Press(QKeySequence::Undo);
    QCOMPARE(f.Text().Left(), left);
    // Every Redo binding of the platform is tried. The undo at the end of each pass brings back
    // the same state, so the next binding has the same step to redo.
    for (const QKeySequence& redo : QKeySequence::keyBindings(QKeySequence::Redo)) {
        f.Press(redo);
        QCOMPARE(f.Text().Left(), left + 300);
        f.Press(QKeySequence::Undo);
    }
}

void TestKeyboard::editorKeepsItsKeys_data() {
    QTest::addColumn<QKeySequence>("key");
    const std::pair<const char*, QKeySequence> keys[] = {
        {"Delete", QKeySequence(QKeySequence::Delete)},
        {"Left", QKeySequence(Qt::Key_Left)},
        {"Shift+Down", QKeySequence(Qt::SHIFT | Qt::Key_Down)},
        {"Escape", QKeySequence(Qt::Key_Escape)},
        {"Undo", QKeySequence(QKeySequence::Undo)},
        {"Redo", QKeySequence(QKeySequence::Redo)},
        {"New", QKeySequence(QKeySequence::New)},
        {"Save", QKeySequence(QKeySequence::Save)},
        {"Print", QKeySequence(QKeySequence::Print)},
    };
    for (const auto& [name, key] : keys) QTest::newRow(name) << key;
}

void TestKeyboard::editorKeepsItsKeys() {
    QFETCH(QKeySequence, key);
    Fixture f;
    // Double-clicking the text opens the inline editor txtCD, and typing gives it content while
    // the focus stays in it.
    f.lw.DoubleClick(kit::PointIn(f.lw, f.Text()));
    kit::Type(f.lw, "ab");
    QVERIFY(f.w.txtCD->hasFocus());
    const QPointF text(f.Text().Left(), f.Text().Top());
    const QPointF picture(f.Picture().Left(), f.Picture().Top());
    const int steps = f.Steps();

    f.Press(key);

    // None of the window's key actions may have happened: no dialog, the editor still shown, both
    // elements loaded and unmoved, and no new step.
    QVERIFY(f.lw.dialogs().Calls.empty());
    QVERIFY(f.w.txtCD->isVisible());
    QVERIFY(f.w.lblCD.IsLoaded(1) && f.w.imgBG.IsLoaded(1));
    QCOMPARE(QPointF(f.Text().Left(), f.Text().Top()), text);
    QCOMPARE(QPointF(f.Picture().Left(), f.Picture().Top()), picture);
    QCOMPARE(f.Steps(), steps);

    // Once the editor is closed, the keys are the window's again.
    kit::Key(f.lw, Qt::Key_Return);
    f.Press(QKeySequence(Qt::Key_Right));
    // The text is still the current element after the edit, and the edit itself did not move it,
    // so Right moves it exactly 15 twips.
    QCOMPARE(f.Text().Left(), text.x() + 15);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
