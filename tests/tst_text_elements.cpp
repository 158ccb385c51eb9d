// Text elements as a person handles them: inserted from the toolbar, dragged, edited in
// place after a double-click, and changed through the Label menu.

#include <QRadioButton>
#include <QtTest>

#include "basics/Units.h"
#include "design/DesignFile.h"
#include "kit/ElementTestKit.h"
#include "window/frmPopUp.h"

using namespace basics;
using namespace imaging;
using namespace forms;

class TestTextElements : public QObject {
    Q_OBJECT

private slots:
    void insertPlacesByFormat_data();
    void insertPlacesByFormat();
    void insertNeverTakesOverAnElement();
    void insertRefusedAtTopOfRange();
    void dragMovesByPointerTravel_data();
    void dragMovesByPointerTravel();
    void twoButtonsDoNotDrag();
    void hoverMakesCurrent();
    void draggedOffLabelIsOutOfReach();
    void rightClickHidesHandlesThenOpensMenu();
    void editorFollowsTyping();
    void editorClosesOnFocusLossAndInsert();
    void fontDialog_data();
    void fontDialog();
    void layeringAcrossKinds();
    void removeAsksAndKeepsCounter();
    void removeClosesEditor();
    void screenDrawsAsEveryOutput_data();
    void screenDrawsAsEveryOutput();
};

namespace {

// Clicks the text tool and returns the element at NextLabelIndex - 1. This relies on each
// successful insert leaving the counter one past the element it loaded. In
// insertNeverTakesOverAnElement, the element is 4 and the counter ends at 5.
Label& Insert(LoadedWindow& lw) {
    kit::ClickToolbar(lw, "kText");
    return lw.w().lblCD(lw.w().State.NextLabelIndex - 1);
}

}  // namespace

// Format is the index of the radio button clicked, Option1 to Option4. Top is the expected top in
// twips: 500 for the first two formats and 1500 for the two mini formats.
void TestTextElements::insertPlacesByFormat_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("top");
    QTest::newRow("Standard") << 0 << 500.0;
    QTest::newRow("Jewel Case") << 1 << 500.0;
    QTest::newRow("Mini Case") << 2 << 1500.0;
    QTest::newRow("Mini Disk") << 3 << 1500.0;
}

void TestTextElements::insertPlacesByFormat() {
    QFETCH(int, format);
    QFETCH(double, top);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    QRadioButton* options[] = {w.Option1, w.Option2, w.Option3, w.Option4};
    options[format]->click();
    // Makes element 0 current with its first handle shown, so the checks can see that inserting
    // leaves the selection at 0 and hides the handle.
    w.State.SelectedLabel = 0;
    w.picPaintResize[0]->setVisible(true);

    kit::ClickToolbar(lw, "kText");

    QVERIFY(w.lblCD.IsLoaded(1));
    const Label& e = w.lblCD(1);
    QCOMPARE(e.Caption(), QStringLiteral("Text1"));
    QVERIFY(e.Visible());
    QVERIFY(e.Width() > 0);
    // The new element is centred in a 7160-twip width; for example, a 1000-twip-wide caption
    // starts at 3080.
    QCOMPARE(e.Left(), float((7160 - e.Width()) / 2));
    QCOMPARE(e.Top(), float(top));
    // The counter moves from 1 to 2, one past the element just loaded.
    QCOMPARE(w.State.NextLabelIndex, int16_t(2));
    QCOMPARE(w.State.SelectedLabel, int16_t(0));  // a new element is not made current
    QVERIFY(!w.picPaintResize[0]->isVisible());
}

// A counter recomputed after removals may point at an element that still exists.
void TestTextElements::insertNeverTakesOverAnElement() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    for (int i = 0; i < 3; ++i) Insert(lw);
    w.lblCD(2).SetCaption(QStringLiteral("keep me"));
    // Winds the counter back onto index 2 while elements 2 and 3 are still loaded.
    w.State.NextLabelIndex = 2;

    // The insert has to step past the loaded indexes 2 and 3. It loads 4 and leaves the counter at
    // 5, with no message box.
    kit::ClickToolbar(lw, "kText");

    QCOMPARE(w.lblCD(2).Caption(), QStringLiteral("keep me"));
    QVERIFY(w.lblCD.IsLoaded(4));
    QCOMPARE(w.lblCD(4).Caption(), QStringLiteral("Text4"));
    QCOMPARE(w.State.NextLabelIndex, int16_t(5));
    QVERIFY(lw.dialogs().CallsOf("MsgBox").empty());
}

void TestTextElements::insertRefusedAtTopOfRange() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    // Activation gives the window keyboard focus, so the inline editor can be opened and later
    // checked as still open.
    QVERIFY(kit::Activate(lw));
    Label& first = Insert(lw);
    lw.DoubleClick(kit::PointIn(lw, first));
    QVERIFY(w.txtCD->isVisible());
    // 32767 is the largest int16_t, so the counter has no room to advance.
    w.State.NextLabelIndex = 32767;

    kit::ClickToolbar(lw, "kText");

    const auto boxes = lw.dialogs().CallsOf("MsgBox");
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0].flags, 48);
    QVERIFY(boxes[0].title.isEmpty());
    QVERIFY2(boxes[0].text.contains(QLatin1String("32767")), qPrintable(boxes[0].text));
    // The message ends in the same ten trailing spaces as the removal prompt checked in
    // removeAsksAndKeepsCounter.
    QVERIFY(boxes[0].text.endsWith(QLatin1String("          ")));
    // The count includes a member at index 0 besides element 1; removeClosesEditor ends at 1 after
    // both of its inserted elements are gone.
    QCOMPARE(w.lblCD.Count(), 2);
    QCOMPARE(w.State.NextLabelIndex, int16_t(32767));
    QVERIFY(w.txtCD->isVisible());  // refused before anything, even the focus, changed
}

void TestTextElements::dragMovesByPointerTravel_data() {
    // The element starts at a half twip, so the grab point does too; it is rounded to a
    // whole twip with halves going to the even neighbour.
    QTest::addColumn<int>("pressX");  // surface pixel
    // DragX is the grab point's offset from the element's left, in whole twips. Pixel 223 is 3345
    // twips, and 3345 - 3302.5 = 42.5, which rounds to 42. Pixel 224 is 3360 twips, 57.5 past the
    // left edge, which rounds to 58.
    QTest::addColumn<int>("dragX");
    QTest::newRow("42.5 rounds down") << 223 << 42;
    QTest::newRow("57.5 rounds up") << 224 << 58;
}

void TestTextElements::dragMovesByPointerTravel() {
    QFETCH(int, pressX);
    QFETCH(int, dragX);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    Label& e = Insert(lw);
    e.SetLeft(3302.5);
    const int pressY = 40;
    // A freshly inserted element sits at top 500 (Standard), so pressing 40 pixels down (600
    // twips) grabs it 100 twips below its top.
    const int dragY = pressY * 15 - 500;

    const QPoint press = lw.SurfacePoint({double(pressX), double(pressY)});
    lw.Press(press);
    QCOMPARE(w.DragX, int16_t(dragX));
    QCOMPARE(w.DragY, int16_t(dragY));
    QCOMPARE(e.MousePointer(), int(pointer::SizeAll));
    QCOMPARE(w.State.SelectedLabel, e.Index());
    // Three moves of (10, 7) pixels with the left button held, 30 by 21 pixels in all. The release
    // happens at that total.
    for (int i = 1; i <= 3; ++i) lw.Move(press + QPoint(10 * i, 7 * i), Qt::LeftButton);
    QCOMPARE(e.MousePointer(), int(pointer::SizeAll));
    lw.Release(press + QPoint(30, 21));

    // Each step moves by the pointer's travel, so the grab point stays under the pointer.
    QCOMPARE(e.Left(), float((pressX + 30) * 15 - dragX));
    QCOMPARE(e.Top(), float((pressY + 21) * 15 - dragY));
    QCOMPARE(e.MousePointer(), int(pointer::Default));
}

void TestTextElements::twoButtonsDoNotDrag() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    Label& e = Insert(lw);
    const QPointF before(e.Left(), e.Top());
    const QPoint at = kit::PointIn(lw, e);
    // Queues an empty menu answer, because the right press alone opens the Label menu.
    lw.dialogs().AnswerMenu(QString());  // the right press opens the menu; dismiss it

    // The right button joins a held left button, both move together, and they are released right
    // first. The element stays put but remains current.
    lw.Press(at, Qt::LeftButton);
    lw.Press(at, Qt::RightButton, Qt::LeftButton);
    lw.Move(at + QPoint(25, 15), Qt::LeftButton | Qt::RightButton);
    lw.Release(at + QPoint(25, 15), Qt::RightButton, Qt::LeftButton);
    lw.Release(at + QPoint(25, 15), Qt::LeftButton);

    QCOMPARE(QPointF(e.Left(), e.Top()), before);
    QCOMPARE(w.State.SelectedLabel, e.Index());
}

void TestTextElements::hoverMakesCurrent() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    Label& a = Insert(lw);
    Label& b = Insert(lw);
    // Moves the second element below the first, since both are inserted at the same place, so each
    // can be hovered on its own.
    b.SetTop(2500);
    lw.Move(kit::PointIn(lw, b));
    QCOMPARE(w.State.SelectedLabel, b.Index());
    lw.Move(kit::PointIn(lw, a));
    QCOMPARE(w.State.SelectedLabel, a.Index());
    QCOMPARE(a.MousePointer(), int(pointer::Default));
}

// Capture carries a drag across the masks; once there, the element can no longer be reached.
void TestTextElements::draggedOffLabelIsOutOfReach() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    Label& a = Insert(lw);
    Label& b = Insert(lw);
    b.SetTop(2500);
    // Surface pixel (6, 6) lies outside the label, where picMain covers the surface.
    const QPoint corner = lw.SurfacePoint({6, 6});
    const QPoint grab = kit::PointIn(lw, a, 0.1, 0.3);
    // A six-step drag from near the element's top left corner carries it to within 100 twips of
    // the origin.
    lw.Drag(grab, corner, 6);
    QVERIFY(a.Left() < 100 && a.Top() < 100);

    lw.Move(kit::PointIn(lw, b));
    QCOMPARE(w.State.SelectedLabel, b.Index());
    // At the corner the window hands the pointer to picMain. The click there therefore leaves b
    // current, and a stays loaded but cannot be picked.
    QCOMPARE(lw.WidgetAt(corner), static_cast<QWidget*>(w.picMain));
    lw.Click(corner);
    QCOMPARE(w.State.SelectedLabel, b.Index());
    QVERIFY(w.lblCD.IsLoaded(a.Index()));
}

void TestTextElements::rightClickHidesHandlesThenOpensMenu() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    Label& e = Insert(lw);
    w.ShowCorner();
    bool handlesShownAtMenu = true;
    // Records whether the first handle is visible when the menu command runs. It starts true, so a
    // command that never runs fails the check.
    connect(w.PopUp->toFrontLbl, &QAction::triggered, this,
            [&] { handlesShownAtMenu = w.picPaintResize[0]->isVisible(); });
    // Picking toFrontLbl makes the menu action trigger, which runs the recorder above.
    lw.dialogs().AnswerMenu(QStringLiteral("toFrontLbl"));

    kit::MenuClick(lw, kit::PointIn(lw, e));

    const auto menus = lw.dialogs().CallsOf("Menu");
    QCOMPARE(menus.size(), size_t(1));
    QCOMPARE(menus[0].text, QStringLiteral("mnuLabel"));
    QVERIFY(!handlesShownAtMenu);
    QCOMPARE(e.MousePointer(), int(pointer::Default));
    QCOMPARE(w.State.SelectedLabel, e.Index());
}

void TestTextElements::editorFollowsTyping() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    // The editor needs a focused window for the hasFocus check and for typed keys.
    QVERIFY(kit::Activate(lw));
    Label& e = Insert(lw);
    e.SetForeColor(0x0000FF);
    const QRectF frame(e.Left(), e.Top(), e.Width(), e.Height());

    lw.DoubleClick(kit::PointIn(lw, e));

    TextBox* t = w.txtCD;
    QVERIFY(t->isVisible());
    QVERIFY(t->hasFocus());
    QCOMPARE(t->text(), QStringLiteral("Text1"));
    QCOMPARE(t->selectedText(), QStringLiteral("Text1"));
    QCOMPARE(t->ForeColor(), OleColor(0x0000FF));
    // The editor sits 30 twips left of and above the element, is 80 wider and is 30 shorter. An
    // element at (3000, 500) sized 600 by 300 gives an editor at (2970, 470) sized 680 by 270.
    QCOMPARE(QRectF(t->LeftTwips(), t->TopTwips(), t->WidthTwips(), t->HeightTwips()),
             QRectF(frame.left() - 30, frame.top() - 30, frame.width() + 80, frame.height() - 30));
    QCOMPARE(e.MousePointer(), int(pointer::Default));

    kit::Type(lw, "Hello there");  // replaces the selected text, key by key
    QCOMPARE(e.Caption(), QStringLiteral("Hello there"));
    // After each key the element is refitted and the editor's width follows it at +80, while its
    // left edge stays where it opened.
    QCOMPARE(t->WidthTwips(), double(e.Width() + 80));
    QCOMPARE(t->LeftTwips(), frame.left() - 30);
    QVERIFY(e.Width() > frame.width());

    kit::Key(lw, Qt::Key_Return);
    QVERIFY(!t->isVisible());
    QCOMPARE(e.Caption(), QStringLiteral("Hello there"));
    kit::Type(lw, "z");  // a closed editor takes no more keys
    QCOMPARE(e.Caption(), QStringLiteral("Hello there"));

    // Emptied, the element stays in the design with no text.
    lw.DoubleClick(kit::PointIn(lw, e));
    QVERIFY(t->isVisible());
    kit::Key(lw, Qt::Key_Delete);
    QCOMPARE(e.Caption(), QString());
    kit::Key(lw, Qt::Key_Enter);
    QVERIFY(!t->isVisible());
    QVERIFY(w.lblCD.IsLoaded(e.Index()));
    QCOMPARE(e.Caption(), QString());
}

void TestTextElements::editorClosesOnFocusLossAndInsert() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    QVERIFY(kit::Activate(lw));
    Label& e = Insert(lw);

    lw.DoubleClick(kit::PointIn(lw, e));
    kit::Type(lw, "Ab");
    // Surface pixel (250, 400) holds no element.
    lw.Click(lw.SurfacePoint({250, 400}));  // empty surface takes the focus
    QVERIFY(!w.txtCD->isVisible());
    QCOMPARE(e.Caption(), QStringLiteral("Ab"));

    lw.DoubleClick(kit::PointIn(lw, e));
    kit::Type(lw, "Cd");
    // Inserting from the toolbar closes the open editor and keeps its text before element 2 is
    // added.
    kit::ClickToolbar(lw, "kText");
    QVERIFY(!w.txtCD->isVisible());
    QCOMPARE(e.Caption(), QStringLiteral("Cd"));
    QCOMPARE(w.lblCD(2).Caption(), QStringLiteral("Text2"));
    kit::Type(lw, "x");  // nothing is listening any more
    QCOMPARE(e.Caption(), QStringLiteral("Cd"));
}

void TestTextElements::fontDialog_data() {
    QTest::addColumn<QString>("answer");  // "choose", "cancel" or "fail"
    QTest::newRow("font chosen") << "choose";
    QTest::newRow("cancelled") << "cancel";
    QTest::newRow("dialog fails") << "fail";
}

void TestTextElements::fontDialog() {
    QFETCH(QString, answer);
    LoadedWindow lw;
    Label& e = Insert(lw);
    e.SetFontItalic(true);
    e.SetForeColor(0x00FF00);
    const QPointF at(e.Left(), e.Top());
    const QSizeF size(e.Width(), e.Height());
    if (answer == QLatin1String("choose")) {
        // Accepts the dialog with every font field changed, so each one can be checked on the
        // element.
        lw.dialogs().AnswerDialog([](CommonDialog& d) {
            d.FontName = QStringLiteral("DejaVu Serif");
            d.FontSize = 20;
            d.FontBold = true;
            d.FontItalic = false;
            d.FontStrikethru = true;
            d.FontUnderline = true;
            d.Color = 0xFF0000;
            return true;
        });
    } else if (answer == QLatin1String("cancel")) {
        lw.dialogs().AnswerCancel();
    } else {
        // The dialog throws error 28. The element must come through unchanged and no message box
        // may appear.
        lw.dialogs().AnswerDialog([](CommonDialog&) -> bool {
            throw RuntimeError(28, QStringLiteral("The font dialog cannot be shown"));
        });
    }
    lw.dialogs().AnswerMenu(QStringLiteral("mnuFont"));

    kit::MenuClick(lw, kit::PointIn(lw, e));

    const auto fonts = lw.dialogs().CallsOf("Font");
    QCOMPARE(fonts.size(), size_t(1));
    const CommonDialog& asked = fonts[0].dialog;
    // The dialog is pre-filled from the element's current font and colour, including the italic
    // and the colour set above.
    QCOMPARE(asked.Flags, 259);
    QCOMPARE(asked.FontName, QStringLiteral("Tahoma"));
    QCOMPARE(asked.FontSize, 12.0);
    QVERIFY(!asked.FontBold && asked.FontItalic && !asked.FontStrikethru && !asked.FontUnderline);
    QCOMPARE(asked.Color, OleColor(0x00FF00));
    QVERIFY(lw.dialogs().CallsOf("MsgBox").empty());
    // The element's position holds in all three cases; only its size is refitted, and only when a
    // font was chosen.
    QCOMPARE(QPointF(e.Left(), e.Top()), at);

    if (answer == QLatin1String("choose")) {
        QCOMPARE(e.FontName(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(e.FontSize(), 20.0);
        QVERIFY(e.FontBold() && !e.FontItalic() && e.FontStrikethru() && e.FontUnderline());
        QCOMPARE(e.ForeColor(), OleColor(0xFF0000));
        QVERIFY(e.Height() > size.height());  // refitted to the new font
    } else {
        QCOMPARE(e.FontName(), QStringLiteral("Tahoma"));
        QCOMPARE(e.FontSize(), 12.0);
        QVERIFY(!e.FontBold() && e.FontItalic() && !e.FontStrikethru() && !e.FontUnderline());
        QCOMPARE(e.ForeColor(), OleColor(0x00FF00));
        QCOMPARE(QSizeF(e.Width(), e.Height()), size);
    }
}

// Text and pictures share one stacking order: the pointer over the overlap reaches the top one.
void TestTextElements::layeringAcrossKinds() {
    QTemporaryDir dir;
    LoadedWindow lw;
    frmLabel& w = lw.w();
    // Queues the answer for the open-file dialog: an 80 by 60 PNG in a temporary folder, which the
    // picture tool then loads as imgBG(1).
    lw.dialogs().AnswerOpen(kit::Png(dir, QStringLiteral("p.png"), {80, 60}));
    kit::ClickToolbar(lw, "kPicture");
    ImageControl& picture = w.imgBG(1);
    Label& text = Insert(lw);
    // The picture covers the left half of the text; the right half stays in reach.
    picture.Move(text.Left() + text.Width() / 2 - picture.Width(), text.Top() - 150);
    const QPoint overlap = kit::PointIn(lw, text, 0.25);
    const QPoint textOnly = kit::PointIn(lw, text, 0.8);

    // Clears both selections, then moves onto the overlap and one pixel lower so the pointer
    // really moves there even if a previous call left it in place. Text wins when both are set.
    auto whoIsOnTop = [&] {
        w.State.SelectedLabel = 0;
        w.State.SelectedImage = 0;
        lw.Move(overlap);
        lw.Move(overlap + QPoint(0, 1));
        return w.State.SelectedLabel   ? QStringLiteral("text")
               : w.State.SelectedImage ? QStringLiteral("picture")
                                       : QString();
    };
    QCOMPARE(whoIsOnTop(), QStringLiteral("text"));

    lw.dialogs().AnswerMenu(QStringLiteral("toBackLbl"));
    // The menu is opened on the text-only part, so the press reaches the text whatever the
    // stacking.
    kit::MenuClick(lw, textOnly);
    QCOMPARE(whoIsOnTop(), QStringLiteral("picture"));

    lw.dialogs().AnswerMenu(QStringLiteral("toFrontLbl"));
    kit::MenuClick(lw, textOnly);
    QCOMPARE(whoIsOnTop(), QStringLiteral("text"));
}

void TestTextElements::removeAsksAndKeepsCounter() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    for (int i = 0; i < 3; ++i) Insert(lw);
    Label& third = w.lblCD(3);
    // Moves the third element clear of the other two so the pointer reaches only it.
    third.SetTop(2500);

    lw.dialogs().AnswerMenu(QStringLiteral("mnuRemove"));
    // The first prompt is answered No, which must leave element 3 loaded.
    lw.dialogs().AnswerMsgBox(mb::IdNo);
    kit::MenuClick(lw, kit::PointIn(lw, third));
    QVERIFY(w.lblCD.IsLoaded(3));

    // Shows the handles before the confirmed removal, so the check below can see that removal
    // hides them.
    w.ShowCorner();
    lw.dialogs().AnswerMenu(QStringLiteral("mnuRemove"));
    lw.dialogs().AnswerMsgBox(mb::IdYes);
    kit::MenuClick(lw, kit::PointIn(lw, third));

    const auto boxes = lw.dialogs().CallsOf("MsgBox");
    QCOMPARE(boxes.size(), size_t(2));
    for (const auto& box : boxes) {
        QCOMPARE(box.text, QStringLiteral("Are you sure you want to remove this label?          "));
        QCOMPARE(box.title, QStringLiteral("Remove"));
        QCOMPARE(box.flags, 292);
    }
    QVERIFY(!w.lblCD.IsLoaded(3));
    QVERIFY(w.lblCD.IsLoaded(1) && w.lblCD.IsLoaded(2));
    QVERIFY(!w.picPaintResize[0]->isVisible());
    // After removal the selection still holds index 3, and the counter stays at 4 rather than
    // dropping back.
    QCOMPARE(w.State.SelectedLabel, int16_t(3));
    QCOMPARE(w.State.NextLabelIndex, int16_t(4));

    // The next insert uses index 4, so the removed index 3 is not reused.
    kit::ClickToolbar(lw, "kText");
    QCOMPARE(w.lblCD(4).Caption(), QStringLiteral("Text4"));
}

// The editor writes into the current element; once that element is gone, typing must
// reach nothing. A press on the surface already takes the focus from the editor, so the
// command is also run with the editor still open, as a menu that keeps the focus leaves it.
void TestTextElements::removeClosesEditor() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    QVERIFY(kit::Activate(lw));
    Insert(lw);
    // Moves the second element below the first so each can be reached separately.
    Insert(lw).SetTop(2500);

    lw.DoubleClick(kit::PointIn(lw, w.lblCD(1)));
    QVERIFY(w.txtCD->isVisible());
    lw.dialogs().AnswerMenu(QStringLiteral("mnuRemove"));
    lw.dialogs().AnswerMsgBox(mb::IdYes);
    // The editor ends 60 twips above the element's bottom (30 higher, 30 shorter), so a point 95%
    // of the way down lands on the element itself.
    kit::MenuClick(lw, kit::PointIn(lw, w.lblCD(1), 0.5, 0.95));  // below the editor
    QVERIFY(!w.lblCD.IsLoaded(1));
    QVERIFY(!w.txtCD->isVisible());

    lw.DoubleClick(kit::PointIn(lw, w.lblCD(2)));
    QVERIFY(w.txtCD->hasFocus());
    lw.dialogs().AnswerMsgBox(mb::IdYes);
    // Runs the command directly while the editor still has focus, with no press on the surface to
    // close it first.
    w.mnuRemove_Click();
    QVERIFY(!w.lblCD.IsLoaded(2));
    QVERIFY(!w.txtCD->isVisible());
    kit::Type(lw, "more");
    // Only index 0 is left. The typed keys loaded nothing and wrote nowhere.
    QCOMPARE(w.lblCD.Count(), 1);
}

void TestTextElements::screenDrawsAsEveryOutput_data() {
    QTest::addColumn<QString>("design");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("change");
    // Four designs, three device pixel ratios and three changes make 36 rows.
    for (const char* design : {"rich", "texts-only", "shaped", "at-the-limits"})
        for (double ratio : {1.0, 1.5, 2.0})
            for (const char* change : {"none", "caption", "font"})
                QTest::addRow("%s, ratio %g, %s", design, ratio, change)
                    << QString::fromLatin1(design) << ratio << QString::fromLatin1(change);
}

// The screen keeps each caption laid out between paints; whatever happened to the caption since,
// and whatever it holds (tabs, line breaks, other scripts, lines through it), the screen shows
// what every other output draws.
void TestTextElements::screenDrawsAsEveryOutput() {
    QFETCH(QString, design);
    QFETCH(double, ratio);
    QFETCH(QString, change);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    w.Doc.Assign(design::ReadDesignFile(
        QStringLiteral(ORBELLINE_SOURCE_DIR "/tests/data/designs/%1.orbl").arg(design)));
    // The first screen paint lays out every caption and keeps the layouts for later paints.
    kit::DrawSurface(w.Doc, ratio, imaging::RenderTarget::Screen);
    // Indexes below the counter may have gaps, so unloaded ones are skipped.
    for (int i = 1; i < w.State.NextLabelIndex; ++i) {
        if (!w.lblCD.IsLoaded(i)) continue;
        forms::Label& e = w.lblCD(i);
        // Both changes happen after the first paint, so any layout kept from it is out of date.
        if (change == QLatin1String("caption")) e.SetCaption(e.Caption() + QStringLiteral("WW"));
        if (change == QLatin1String("font")) e.SetFontSize(e.FontSize() + 3);
    }
    // A worst channel difference of 0 means the screen and the bitmap output match pixel for
    // pixel.
    QCOMPARE(
        kit::WorstChannelDifference(kit::DrawSurface(w.Doc, ratio, imaging::RenderTarget::Screen),
                                    kit::DrawSurface(w.Doc, ratio, imaging::RenderTarget::Bitmap)),
        0);
}

QTEST_MAIN(TestTextElements)
#include "tst_text_elements.moc"
