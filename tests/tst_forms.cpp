// The forms run time: control arrays, windowless controls in a picture box with the run
// time's mouse routing and stacking order, and the dialogs behind their one service.

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <csignal>
#include <future>
#include <optional>
#include <stdexcept>

#include "basics/RuntimeError.h"
#include "basics/Units.h"
#include "forms/ControlArray.h"
#include "forms/ImageControl.h"
#include "forms/Label.h"
#include "forms/PictureBox.h"
#include "forms/QtDialogService.h"
#include "forms/TextBox.h"
#include "imaging/ImageMemory.h"
#include "imaging/JpegLines.h"
#include "imaging/LargeText.h"
#include "imaging/Picture.h"
#include "imaging/PictureDrawing.h"
#include "imaging/PngEncoder.h"
#include "kit/ElementTestKit.h"
#include "kit/FileSizeLimit.h"
#include "kit/ScriptedDialogService.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

// A surface with a recording of every mouse event its controls and itself receive.
struct Surface {
    // Top-level window the events are sent to; at 200 by 200 pixels it fits the whole picture box,
    // so every test point lands inside it.
    QWidget top;
    // Sized to the same 200 by 200 pixels as the window, given in twips at the 15 per pixel used
    // throughout this test: 200 * 15 = 3000.
    PictureBox* box;
    // One entry per event in delivery order, shaped "name.Down(1)" for mouse events and
    // "name.Click" for clicks, so a whole sequence is checked with one comparison.
    QStringList log;

    // The box's own events are recorded as "box", which shows when a click falls through every
    // control. A window that is never exposed only raises a warning, and the test goes on.
    Surface() {
        top.resize(200, 200);
        box = new PictureBox(&top);
        box->SetSizeTwips(200 * 15, 200 * 15);
        Record(box->Events, QStringLiteral("box"));
        top.show();
        if (!QTest::qWaitForWindowExposed(&top)) qWarning("not exposed");
    }

    // Replaces all five bindings of e, dropping any handler set before. The control index the
    // handlers receive is ignored, and only the button argument is logged.
    void Record(MouseBindings& e, const QString& name) {
        // Builds one handler per event name; what always points at a string literal, so it stays
        // valid inside the stored lambda.
        auto mouse = [this, name](const char* what) {
            return [this, name, what](int16_t, int b, int, double, double) {
                log << QStringLiteral("%1.%2(%3)").arg(name, QString::fromLatin1(what)).arg(b);
            };
        };
        e.MouseDown = mouse("Down");
        e.MouseMove = mouse("Move");
        e.MouseUp = mouse("Up");
        e.Click = [this, name](int16_t) { log << name + QStringLiteral(".Click"); };
        e.DblClick = [this, name](int16_t) { log << name + QStringLiteral(".DblClick"); };
    }

    // Takes the rectangle in pixels and converts it to twips, e.g. QRect(10, 10, 50, 20) becomes
    // Move(150, 150), width 750 and height 300. The caller owns the returned label and must keep
    // it alive for the test, since Surface keeps no pointer to it.
    std::unique_ptr<Label> AddLabel(const QString& name, QRect px) {
        auto l = std::make_unique<Label>(&box->Content());
        l->Move(px.x() * 15, px.y() * 15);
        l->SetWidth(px.width() * 15);
        l->SetHeight(px.height() * 15);
        Record(l->Events, name);
        return l;
    }

    // Local and window positions are the same point because top is the window itself. The event
    // goes synchronously to the QWindow, so Qt delivers it to the widget under the point as it
    // would a real mouse event.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton b, Qt::MouseButtons held) {
        QWindow* window = top.windowHandle();
        QMouseEvent e(type, QPointF(at), QPointF(at), window->mapToGlobal(QPointF(at)), b, held,
                      Qt::NoModifier);
        QApplication::sendEvent(window, &e);
    }
    // On a press Qt counts the pressed button as held, so b joins the buttons already down in
    // also.
    void Press(QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::MouseButtons also = {}) {
        Send(QEvent::MouseButtonPress, at, b, also | b);
    }
    // The released button is no longer held; still lists only the buttons that stay down.
    void Release(QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::MouseButtons still = {}) {
        Send(QEvent::MouseButtonRelease, at, b, still);
    }
    // A move carries no button of its own; held alone says which buttons are down.
    void Move(QPoint at, Qt::MouseButtons held) { Send(QEvent::MouseMove, at, Qt::NoButton, held); }
    void Click(QPoint at) {
        Press(at);
        Release(at);
    }
    // Sends only the double-click event; the caller supplies the press before it and the release
    // after it.
    void DblClick(QPoint at) {
        Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    }
};

}  // namespace

// Drives controls through synthetic Qt mouse events and scripted dialog answers, with no person at
// the screen.
class TestForms : public QObject {
    Q_OBJECT
private slots:
    void controlArrayErrors() {
        QWidget host;
        PictureBox box(&host);
        // The element passed in becomes index 0, the design-time template that Load copies.
        ControlArray<Label> labels(std::make_unique<Label>(&box.Content()));
        labels(0).SetCaption(QStringLiteral("Template"));
        labels(0).SetMousePointer(5);
        bool clicked = false;
        // The handler gets the index of the element that fired, so a click on copy 3 must pass 3.
        labels(0).Events.Click = [&](int16_t index) { clicked = index == 3; };

        Label& copy = labels.Load(3);
        QCOMPARE(copy.Index(), int16_t(3));
        QCOMPARE(copy.Caption(), QStringLiteral("Template"));
        QCOMPARE(copy.MousePointer(), 5);
        QVERIFY(!copy.Visible());  // a loaded copy starts hidden
        copy.Events.Click(copy.Index());
        QVERIFY(clicked);  // the bindings came along

        QCOMPARE(kit::ErrorOf([&] { labels.Load(3); }), err::ObjectAlreadyLoaded);
        QCOMPARE(kit::ErrorOf([&] { labels(4); }), err::ControlArrayElementMissing);
        QCOMPARE(kit::ErrorOf([&] { labels.Unload(4); }), err::ControlArrayElementMissing);
        QCOMPARE(kit::ErrorOf([&] { labels.Unload(0); }), err::CannotUnloadDesignTimeControl);
        // 32768 is one above the int16_t maximum, so the index overflows rather than being
        // reported as missing.
        QCOMPARE(kit::ErrorOf([&] { labels.Load(32768); }), err::Overflow);
        QCOMPARE(labels.UBound(), 3);
        labels.Unload(3);
        QCOMPARE(kit::ErrorOf([&] { labels(3); }), err::ControlArrayElementMissing);
        // After unloading copy 3 only the template is left in the box's stacking order, so an
        // unloaded copy is also taken out of it.
        QCOMPARE(box.StackingOrder().size(), size_t(1));
    }

    // Zero is a valid size and negative ones are refused, fractional ones too. A refused value
    // leaves the old width of 0 in place.
    void negativeSizeIsRefused() {
        QWidget host;
        PictureBox box(&host);
        ImageControl image(&box.Content());
        image.SetWidth(0);
        QCOMPARE(kit::ErrorOf([&] { image.SetWidth(-1); }), err::InvalidPropertyValue);
        QCOMPARE(kit::ErrorOf([&] { image.SetHeight(-0.5); }), err::InvalidPropertyValue);
        QCOMPARE(image.Width(), 0.0f);
    }

    void clickAndDoubleClickOrder() {
        Surface s;
        auto a = s.AddLabel(QStringLiteral("a"), QRect(10, 10, 50, 20));
        s.Press({20, 20});
        s.Release({20, 20});
        s.Press({20, 20});  // Qt's own order for a double click: press, then the double click
        s.DblClick({20, 20});
        s.Release({20, 20});
        // The second press yields no Down and the release after the double click yields no Click:
        // the double-click event stands in for both.
        QCOMPARE(s.log, QStringList({"a.Down(1)", "a.Up(1)", "a.Click", "a.DblClick", "a.Up(1)"}));
    }

    void captureFollowsThePressedControl() {
        Surface s;
        auto a = s.AddLabel(QStringLiteral("a"), QRect(10, 10, 50, 20));
        double lastX = 0;
        a->Events.MouseMove = [&](int16_t, int b, int, double x, double) {
            s.log << QStringLiteral("a.Move(%1)").arg(b);
            lastX = x;
        };
        // The press inside the label makes it take the mouse, so moves and the release go to it
        // even far outside its area.
        s.Press({20, 20});
        s.Move({150, 150}, Qt::LeftButton);  // far outside the label
        s.Release({150, 150});
        QCOMPARE(s.log, QStringList({"a.Down(1)", "a.Move(1)", "a.Up(1)"}));  // no click outside
        // 150 px * 15 = 2250 twips from the box corner, minus the label's left edge at 10 * 15 =
        // 150, gives 2100.
        QCOMPARE(lastX, 150.0 * 15 - 10 * 15);  // twips from the label's own corner

        s.log.clear();
        // Once the last button is released the label lets go, and a move with no button held goes
        // to whatever is under the pointer.
        s.Move({150, 150}, Qt::NoButton);  // capture is over: the box has the pointer
        QCOMPARE(s.log, QStringList({"box.Move(0)"}));
    }

    void twoButtonsHeldReportTheirSum() {
        Surface s;
        auto a = s.AddLabel(QStringLiteral("a"), QRect(10, 10, 50, 20));
        s.Press({20, 20});
        s.Press({20, 20}, Qt::RightButton, Qt::LeftButton);
        s.Move({30, 20}, Qt::LeftButton | Qt::RightButton);
        s.Release({30, 20}, Qt::RightButton, Qt::LeftButton);
        s.Release({30, 20});
        // Left counts 1 and right 2, so a move with both held reports 3. Each Up names only the
        // button released, and one Click follows the final release.
        QCOMPARE(s.log, QStringList({"a.Down(1)", "a.Down(2)", "a.Move(3)", "a.Up(2)", "a.Up(1)",
                                     "a.Click"}));
    }

    // The labels overlap between 30 and 60 pixels on both axes, so the point (40, 40) lies in both
    // of them.
    void stackingOrderDecidesHitsAndHiddenAreIgnored() {
        Surface s;
        auto below = s.AddLabel(QStringLiteral("below"), QRect(10, 10, 50, 50));
        auto above = s.AddLabel(QStringLiteral("above"), QRect(30, 30, 50, 50));
        s.Click({40, 40});
        // The label added later lies above the earlier one and takes the hit.
        QCOMPARE(s.log.last(), QStringLiteral("above.Click"));

        above->ZOrder(1);  // to the bottom
        s.log.clear();
        s.Click({40, 40});
        QCOMPARE(s.log.last(), QStringLiteral("below.Click"));

        below->SetVisible(false);
        s.log.clear();
        s.Click({40, 40});
        QCOMPARE(s.log.last(), QStringLiteral("above.Click"));

        // With both labels hidden the click falls through to the box itself.
        above->SetVisible(false);
        s.log.clear();
        s.Click({40, 40});
        QCOMPARE(s.log, QStringList({"box.Down(1)", "box.Up(1)", "box.Click"}));
    }

    void hiddenControlsAreNotDrawn() {
        QWidget host;
        PictureBox box(&host);
        box.SetSizeTwips(100 * 15, 100 * 15);
        box.SetBackColor(White);
        Label text(&box.Content());
        text.SetAutoSize(true);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSize(20);
        text.SetFont(f);
        text.SetCaption(QStringLiteral("MMMM"));
        text.SetForeColor(Black);

        // Paints the box's content straight into an image, so the box need not be shown on screen.
        auto render = [&] {
            QImage img(100, 100, QImage::Format_RGB32);
            QPainter p(&img);
            box.PaintContent(p, img.rect());
            return img;
        };
        // Counts pixels with gray level below 128. With a white back colour only the black caption
        // can produce them.
        auto darkPixels = [](const QImage& img) {
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) < 128;
            return n;
        };
        // Four 20-point "M" characters leave well over 20 dark pixels; if the named font is
        // missing, Qt picks a substitute.
        QVERIFY(darkPixels(render()) > 20);
        text.SetVisible(false);
        QCOMPARE(darkPixels(render()), 0);
    }

    void handlerErrorsAreReportedNotFatal() {
        ScriptedDialogService dialogs;
        // The answer is scripted before the error occurs, so the message box the run time shows
        // gets OK and does not block.
        dialogs.AnswerMsgBox(mb::IdOk);
        ScopedDialogService installed(dialogs);
        Surface s;
        auto a = s.AddLabel(QStringLiteral("a"), QRect(10, 10, 50, 20));
        a->Events.MouseDown = [](int16_t, int, int, double, double) {
            throw RuntimeError(err::ControlArrayElementMissing, QStringLiteral("gone"));
        };
        s.Click({20, 20});
        // The handler's error goes to the installed service as exactly one MsgBox call, and the
        // call carries the error's text.
        QCOMPARE(dialogs.CallsOf("MsgBox").size(), size_t(1));
        QCOMPARE(dialogs.Calls[0].text, QStringLiteral("gone          "));
        QCOMPARE(dialogs.Calls[0].flags, mb::Exclamation);
        // The error in MouseDown did not stop the run time: the Up and Click for the same press
        // were still delivered.
        QCOMPARE(s.log.last(), QStringLiteral("a.Click"));  // the run time went on
    }

    void hidingAFocusedTextBoxHandsTheFocusToItsContainer() {
        QWidget top;
        PictureBox* box = new PictureBox(&top);
        TextBox* text = new TextBox(box);
        int lost = 0;
        text->LostFocus = [&] { ++lost; };
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        // Activating the window is needed before setFocus can take effect, and QTRY_VERIFY waits
        // because focus arrives through later events.
        top.activateWindow();
        text->setFocus();
        QTRY_VERIFY(text->hasFocus());
        text->hide();
        QVERIFY(box->hasFocus());
        QCOMPARE(lost, 1);
        // Keys go to whichever widget now has focus; the hidden text box must not receive them.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        QCOMPARE(text->text(), QString());  // nothing typed into the hidden box
    }

    // Each filter lists description and pattern pairs separated by '|'. QtNameFilters turns them
    // into Qt's "Description (*.a *.b)" form: semicolons become spaces, spaces after them are
    // dropped, and a trailing space in a description is trimmed.
    void nameFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("save: the description names its pattern")
            << "Windows Bitmap (*.bmp) |*.bmp" << QStringList{"Windows Bitmap (*.bmp)"};
        QTest::newRow("open: the picture filters, with and without patterns in the description")
            << "All Picture Files|*.bmp;*.dib;*.gif;*.jpg; *.wmf;*.emf;*.ico;*.cur;*.png"
               "|Bitmaps (*.bmp;*.dib)|*.bmp;*.dib|GIF Images (*.gif)|*.gif"
               "|MetaFiles (*.wmf;*.emf)|*.wmf; *.emf"
            << QStringList{
                   "All Picture Files (*.bmp *.dib *.gif *.jpg *.wmf *.emf *.ico *.cur "
                   "*.png)",
                   "Bitmaps (*.bmp *.dib)", "GIF Images (*.gif)", "MetaFiles (*.wmf *.emf)"};
        // A description that names its own patterns has them replaced by the real ones, whereas
        // words in parentheses with no pattern are kept and the patterns are appended.
        QTest::newRow("a description naming other patterns shows the real ones")
            << "Pictures (*.pic)|*.bmp" << QStringList{"Pictures (*.bmp)"};
        QTest::newRow("words in parentheses are no patterns")
            << "Labels (old style)|*.lbl" << QStringList{"Labels (old style) (*.lbl)"};
    }

    void nameFilters() {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(QtNameFilters(filter), expected);
    }

    // Each row's name says which buttons its flag value asks for and which one should be the
    // default. The expected default and escape buttons are given as Qt standard buttons.
    void messageBoxDefaultButton_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("escapeButton");
        const int ok = QMessageBox::Ok, cancel = QMessageBox::Cancel, yes = QMessageBox::Yes,
                  no = QMessageBox::No;
        QTest::newRow("OK only") << 0 << ok << ok;
        QTest::newRow("warning") << 48 << ok << ok;
        QTest::newRow("OK/Cancel, second") << 257 << cancel << cancel;
        QTest::newRow("Yes/No") << 36 << yes << no;
        QTest::newRow("remove question: Yes/No, second") << 292 << no << no;
        QTest::newRow("Yes/No/Cancel") << 35 << yes << cancel;
        QTest::newRow("Yes/No/Cancel, second") << 291 << no << cancel;
        QTest::newRow("close question: Yes/No/Cancel, third") << 547 << cancel << cancel;
        QTest::newRow("third of two falls back to the first") << 516 << yes << no;
    }

    void messageBoxDefaultButton() {
        QFETCH(int, flags);
        QFETCH(int, defaultButton);
        QFETCH(int, escapeButton);
        // The empty title makes the box use ApplicationTitle(), which the last check confirms.
        const std::unique_ptr<QMessageBox> box =
            BuildMessageBox(QStringLiteral("Really?"), flags, QString(), nullptr);
        auto* expected =
            qobject_cast<QPushButton*>(box->button(QMessageBox::StandardButton(defaultButton)));
        QVERIFY(expected);
        QCOMPARE(box->defaultButton(), expected);
        QVERIFY(expected->isDefault());
        // Exactly one push button may be the default, not merely the expected one among several.
        for (QAbstractButton* b : box->buttons())
            if (b != expected) QVERIFY(!qobject_cast<QPushButton*>(b)->isDefault());
        QCOMPARE(box->escapeButton(), box->button(QMessageBox::StandardButton(escapeButton)));
        QCOMPARE(box->windowTitle(), ApplicationTitle());
    }

    // A test that installs a scripted service may leave its scope early: a failing check
    // returns, an error unwinds. The service it installed must go with it, and the one that
    // was there before (a test's own, or the program's) must be back, never a destroyed one.
    void scopedServiceIsRemovedHoweverTheScopeIsLeft_data() {
        // Six rows: a test's service or the program's service underneath, each left by normal end,
        // early return or exception.
        QTest::addColumn<bool>("outerInstalled");
        QTest::addColumn<QString>("leave");
        for (bool outer : {true, false})
            for (const char* leave : {"end", "return", "throw"})
                QTest::addRow("%s, %s", outer ? "over a test's service" : "over the program's",
                              leave)
                    << outer << QString::fromLatin1(leave);
    }

    void scopedServiceIsRemovedHoweverTheScopeIsLeft() {
        QFETCH(bool, outerInstalled);
        QFETCH(QString, leave);
        ScriptedDialogService outer;
        // Held in an optional so the row can choose at run time which service to install, while
        // the guard still lives until the test ends.
        std::optional<ScopedDialogService> outerGuard;
        // The program installs the dialogs a person sees at start-up.
        QtDialogService program;
        if (outerInstalled)
            outerGuard.emplace(outer);
        else
            outerGuard.emplace(program);

        const DialogService* during = nullptr;
        // The inner service is current only inside this lambda; its guard must restore the outer
        // one on each of the three exits.
        auto scope = [&] {
            ScriptedDialogService inner;
            ScopedDialogService installed(inner);
            during = &DialogService::Current();
            if (leave == QLatin1String("return")) return;  // as QVERIFY does when it fails
            if (leave == QLatin1String("throw")) throw std::runtime_error("unwound");
        };
        // Swallows the "throw" row's exception so the checks below still run.
        try {
            scope();
        } catch (const std::runtime_error&) {
        }

        // Non-null and not outer shows that the inner service really was current inside the scope.
        QVERIFY(during != nullptr && during != &outer);
        if (outerInstalled) {
            QCOMPARE(&DialogService::Current(), &outer);
            // A MsgBox after the scope must reach the outer service and be recorded there, not in
            // the destroyed inner one.
            MsgBox(QStringLiteral("after"));
            QCOMPARE(outer.CallsOf("MsgBox").size(), size_t(1));
        } else {
            QCOMPARE(&DialogService::Current(), &program);
        }
    }

    // Each Answer call scripts the reply to the next dialog. The dialog's result only reaches
    // FileName when the user does not cancel.
    void cancelledDialogWithCancelErrorRaises() {
        ScriptedDialogService dialogs;
        ScopedDialogService installed(dialogs);
        CommonDialog d;
        d.FileName = QStringLiteral("before");
        dialogs.AnswerCancel();
        // With CancelError off, a cancel returns quietly and FileName keeps its value.
        d.ShowOpen();  // CancelError off: nothing raised, nothing changed
        QCOMPARE(d.FileName, QStringLiteral("before"));
        d.CancelError = true;
        dialogs.AnswerCancel();
        QCOMPARE(kit::ErrorOf([&] { d.ShowSave(); }), err::CancelSelected);
        dialogs.AnswerSave(QStringLiteral("/tmp/x.bmp"));
        // A dialog answered with a path stores it in FileName.
        d.ShowSave();
        QCOMPARE(d.FileName, QStringLiteral("/tmp/x.bmp"));
    }
};

// Runs every private slot as a test, with each _data slot supplying the rows for the slot of the
// same name.
QTEST_MAIN(TestForms)
#include "tst_forms.moc"
