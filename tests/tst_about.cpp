// The about box: the product's identity, its layout, the two links handed to the desktop,
// and that it is modal, owned by the main window and closed only by OK.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "kit/TestSupport.h"
#include "window/frmAbout.h"

namespace {

// Runs `inside` on the about box while ShowAbout's modal loop runs. Closes any box that
// the check leaves open, so that a failing check cannot hang the test.
void WhileShown(frmLabel& w, const std::function<void(frmAbout&)>& inside,
                int* showings = nullptr) {
    // Polls every 10 ms instead of acting once, because the box becomes the active modal widget
    // only after ShowAbout has entered its loop, and this function regains control only through
    // timers.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
        // Ticks that come before the box exists, or while another modal widget is active, are
        // ignored. Only a visible frmAbout goes on to the check.
        if (!box || !box->isVisible()) return;
        // Stopping first means the check runs at most once per call, even if `inside` spins a
        // nested event loop during which the timer would fire again.
        poll.stop();
        if (showings) ++*showings;
        inside(*box);
        // A check that forgets to close the box, or fails before closing it, is reported here. The
        // box is then ended so that ShowAbout can return.
        if (box->isVisible()) {
            QTest::qFail("the box is still open after the check", __FILE__, __LINE__);
            box->done(0);
        }
    });
    // This timer is the last resort for a box the poll never matches: after 10 seconds any active
    // modal widget is closed, so the test ends instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    poll.start();
    guard.start(10000);
    // This call blocks in the modal loop. Both timers live on this stack frame and stay valid
    // until it returns.
    w.ShowAbout();
}

}  // namespace

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void texts();
    void layout_data();
    void layout();
    void links_data();
    void links();
    void modalCentredAndClosedByOK();
};

void TestAbout::texts() {
    QWidget owner;
    frmAbout box(&owner);
    QCOMPARE(box.Label4->text(), QStringLiteral("Quennard Orbelline 1.1.0"));
    QCOMPARE(
        box.lCopy->text(),
        QStringLiteral(
            "Copyright \u00A9 2026 The Quennard Orbelline authors\n\n"
            "Questions, ideas and bug reports are welcome: visit our web site or write to us."));
    QCOMPARE(box.Label1->text(), QStringLiteral("Website:"));
    QCOMPARE(box.Label3->text(), QStringLiteral("E-Mail:"));
    QCOMPARE(box.Label2->text(), QStringLiteral(ORBELLINE_WEBSITE));
    QCOMPARE(box.Label5->text(), QStringLiteral(ORBELLINE_EMAIL));
    QCOMPARE(box.cmdOK->text(), QStringLiteral("OK"));

    // The point sizes are compared as fractional values, so the fonts must carry exactly these
    // sizes, not ones rounded to whole points.
    const QFont title = box.Label4->font();
    QCOMPARE(title.family(), QStringLiteral("Tahoma"));
    QCOMPARE(title.pointSizeF(), 9.75);
    QVERIFY(title.bold());
    QCOMPARE(box.font().pointSizeF(), 8.25);
    QVERIFY(box.lCopy->wordWrap());

    // Both link labels share one dark red text colour and the pointing-hand cursor.
    for (QLabel* link : {box.Label2, box.Label5}) {
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    }
    QCOMPARE(box.palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
}

// Twips of the laid-out area, 15 to a pixel, inside a one-pixel border.
void TestAbout::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QSize>("size");  // empty: sized to its text
    QTest::newRow("Label4") << "Label4" << QPoint(645, 600) << QSize();
    QTest::newRow("lCopy") << "lCopy" << QPoint(645, 960) << QSize(5520, 1155);
    QTest::newRow("Label1") << "Label1" << QPoint(645, 2160) << QSize();
    QTest::newRow("Label2") << "Label2" << QPoint(1560, 2160) << QSize();
    QTest::newRow("Label3") << "Label3" << QPoint(645, 2400) << QSize();
    QTest::newRow("Label5") << "Label5" << QPoint(1560, 2400) << QSize();
    QTest::newRow("cmdOK") << "cmdOK" << QPoint(2850, 3600) << QSize(1095, 375);
}

void TestAbout::layout() {
    QFETCH(QString, name);
    QFETCH(QPoint, topLeft);
    QFETCH(QSize, size);
    QWidget owner;
    frmAbout box(&owner);
    QCOMPARE(box.size(), QSize(453, 277));  // 6795 by 4155 twips

    auto* control = box.findChild<QWidget*>(name);
    QVERIFY(control);
    // Twips are divided by 15 and offset by the one-pixel border. For example, Label4 at (645,
    // 600) twips must sit at (1, 1) + (43, 40) = (44, 41) pixels.
    QCOMPARE(control->pos(), QPoint(1, 1) + topLeft / 15);
    if (!size.isEmpty()) {
        // A fixed size converts the same way: cmdOK's 1095 by 375 twips must be 73 by 25 pixels.
        QCOMPARE(control->size(), size / 15);
    } else {
        auto* label = qobject_cast<QLabel*>(control);
        // A label without a fixed size must be exactly its size hint and at least as wide as its
        // whole text in its own font, so that no caption is clipped.
        QCOMPARE(control->size(), label->sizeHint());
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= control->width());
    }
    // Every control must also lie wholly inside the box.
    QVERIFY(box.rect().contains(control->geometry()));
}

void TestAbout::links_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");
    QTest::newRow("web site") << "Label2" << ORBELLINE_WEBSITE;
    QTest::newRow("e-mail") << "Label5"
                            << "mailto:" ORBELLINE_EMAIL;
}

void TestAbout::links() {
    QFETCH(QString, name);
    QFETCH(QString, url);
    LoadedWindow lw;
    WhileShown(lw.w(), [&](frmAbout& box) {
        auto* link = box.findChild<QLabel*>(name);
        // Each of two clicks in a row must reach the desktop and leave the box open. So a link
        // neither closes the box nor works only once.
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
            QVERIFY(box.isVisible());
        }
        // A press that ends outside the link is no click.
        QTest::mousePress(link, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-20, -20));
        box.cmdOK->click();
    });
    // The third press ends outside the label, so exactly the two real clicks must be recorded,
    // each carrying the row's address. The e-mail link's address has the mailto: prefix.
    const auto urls = lw.dialogs().CallsOf(QStringLiteral("Url"));
    QCOMPARE(urls.size(), size_t(2));
    for (const auto& call : urls) QCOMPARE(call.text, url);
}

void TestAbout::modalCentredAndClosedByOK() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    int showings = 0;
    WhileShown(
        w,
        [&](frmAbout& box) {
            QVERIFY(box.isModal());
            QCOMPARE(box.parentWidget(), &w);
            // Centred to within one pixel of the main window's frame centre, which allows for
            // rounding when the sizes differ by an odd number.
            QVERIFY(qAbs(box.frameGeometry().center().x() - w.frameGeometry().center().x()) <= 1);
            QVERIFY(qAbs(box.frameGeometry().center().y() - w.frameGeometry().center().y()) <= 1);
            // The texts are changed while the box is shown. The second showing can then prove that
            // each showing builds the box afresh.
            box.Label4->setText(QStringLiteral("changed while shown"));
            box.lCopy->clear();
            QTest::mouseClick(box.cmdOK, Qt::LeftButton);
        },
        &showings);
    QCOMPARE(showings, 1);
    // After OK, no frmAbout is left among the window's children.
    QVERIFY(w.findChildren<frmAbout*>().isEmpty());  // released on closing

    WhileShown(
        w,
        [&](frmAbout& box) {
            QCOMPARE(box.Label4->text(), QStringLiteral("Quennard Orbelline 1.1.0"));
            QVERIFY(box.lCopy->text().endsWith(QStringLiteral("write to us.")));
            // If Return left the box open, WhileShown would report a failure and close the box
            // itself.
            QTest::keyClick(&box, Qt::Key_Return);
        },
        &showings);
    // One counter is shared by both calls, so 2 means each call saw exactly one showing.
    QCOMPARE(showings, 2);
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
