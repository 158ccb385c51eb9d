// The recovery copy of the design: written a while after changes (never more often than the
// interval), removed when the design is given up cleanly, and offered back by the next start
// when a session ended without that.

#include <QFile>
#include <QRadioButton>
#include <QStandardPaths>
#include <QtTest>

#include "design/DesignFile.h"
#include "kit/ElementTestKit.h"
#include "output/Render.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

// The path that every test checks and removes. The window's own RecoveryFile must report the same
// name, which keptInTheTestDataFolder asserts.
QString CopyPath() {
    return design::RecoveryFile::DefaultFileName();
}

bool CopyExists() {
    return QFile::exists(CopyPath());
}

}  // namespace

// All tests share the single copy at CopyPath(), so cleanup deletes it after each one. Otherwise a
// copy left by one test would be offered when the next window starts.
class TestRecovery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void keptInTheTestDataFolder();
    void writtenAtMostOncePerInterval();
    void captionBeingTypedIsKept();
    void removedWhenTheDesignIsGivenUp_data();
    void removedWhenTheDesignIsGivenUp();
    void offeredAtTheNextStart_data();
    void offeredAtTheNextStart();
    void unreadableCopyIsReportedAndDiscarded();

private:
    // Holds the picture file inserted in offeredAtTheNextStart, and lives as long as the test
    // object.
    QTemporaryDir dir_;
};

void TestRecovery::initTestCase() {
    // Test mode redirects QStandardPaths' writable locations into a ".qttest" folder. It must be
    // on before any window works out the copy's path, and keptInTheTestDataFolder checks that it
    // is.
    QStandardPaths::setTestModeEnabled(true);
}

void TestRecovery::cleanup() {
    // Removing a file that does not exist just returns false, so tests that never wrote a copy are
    // unaffected.
    QFile::remove(CopyPath());
}

void TestRecovery::keptInTheTestDataFolder() {
    LoadedWindow lw;
    QCOMPARE(lw.w().Recovery->FileName(), CopyPath());
    QVERIFY2(CopyPath().startsWith(
                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/'),
             qPrintable(CopyPath()));
    QVERIFY2(CopyPath().contains(QLatin1String("/.qttest/")), qPrintable(CopyPath()));
}

void TestRecovery::writtenAtMostOncePerInterval() {
    LoadedWindow lw;
    design::RecoveryFile& copy = *lw.w().Recovery;
    kit::ClickToolbar(lw, "kText");
    // A change only marks the copy pending; nothing is written yet.
    QVERIFY(copy.Pending());
    kit::ClickToolbar(lw, "kText");
    // The check below holds only if IntervalMs is longer than these 300 ms.
    QTest::qWait(300);
    QVERIFY(!CopyExists());  // changes close together make one write, after the interval

    // Waits up to three intervals. Writes() then shows that the two clicks made a single write,
    // which holds both text items.
    QTRY_VERIFY_WITH_TIMEOUT(CopyExists(), 3 * design::RecoveryFile::IntervalMs);
    QCOMPARE(copy.Writes(), 1);
    QCOMPARE(design::ReadDesignFile(CopyPath()).items.size(), size_t(2));

    const QPoint from = kit::PointIn(lw, lw.w().lblCD(1));
    lw.Drag(from, from + QPoint(20, 40));
    // The drag marks a new write as pending, but the count stays at 1 until the interval passes
    // again.
    QVERIFY(copy.Pending());
    QCOMPARE(copy.Writes(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(copy.Writes(), 2, 3 * design::RecoveryFile::IntervalMs);
    const auto moved = design::ReadDesignFile(CopyPath());
    // The copy must hold the label's position after the move.
    QCOMPARE(std::get<design::TextItem>(moved.items[0]).frame.left(),
             double(lw.w().lblCD(1).Left()));

    copy.Write();  // nothing changed since: the file is left alone
    QCOMPARE(copy.Writes(), 2);
}

// A caption being typed is no step until the editor closes, but a crash would lose it.
void TestRecovery::captionBeingTypedIsKept() {
    LoadedWindow lw;
    QVERIFY(kit::Activate(lw));
    kit::ClickToolbar(lw, "kText");
    // Writing here clears what the insert left pending, so Pending() below can only come from the
    // typing.
    lw.w().Recovery->Write();
    lw.DoubleClick(kit::PointIn(lw, lw.w().lblCD(1)));
    kit::Type(lw, "Unsaved words");
    // The caption editor is still open, so the typed text is not yet a step.
    QVERIFY(lw.w().txtCD->isVisible());
    QVERIFY(lw.w().Recovery->Pending());
    lw.w().Recovery->Write();
    QCOMPARE(std::get<design::TextItem>(design::ReadDesignFile(CopyPath()).items[0]).caption,
             QStringLiteral("Unsaved words"));
}

void TestRecovery::removedWhenTheDesignIsGivenUp_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");  // to the save question
    QTest::addColumn<bool>("removed");
    QTest::newRow("closed, not saved") << "close" << int(mb::IdNo) << true;
    QTest::newRow("close cancelled") << "close" << int(mb::IdCancel) << false;
    QTest::newRow("new design, not saved") << "new" << int(mb::IdNo) << true;
    QTest::newRow("new design cancelled") << "new" << int(mb::IdCancel) << false;
    // An answer of 0 means no message box is scripted, because undo asks nothing.
    QTest::newRow("undone back to empty") << "undo" << 0 << true;
}

void TestRecovery::removedWhenTheDesignIsGivenUp() {
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, removed);
    LoadedWindow lw;
    kit::ClickToolbar(lw, "kText");
    lw.w().Recovery->Write();
    QVERIFY(CopyExists());
    // The answer is queued before the command that asks the save question.
    if (answer) lw.dialogs().AnswerMsgBox(answer);

    if (how == QLatin1String("close"))
        lw.w().close();
    else if (how == QLatin1String("new"))
        kit::ClickToolbar(lw, "kNew");
    else
        lw.w().Undo();

    QCOMPARE(!CopyExists(), removed);
    // The window goes away only when a close is answered No. A cancelled close, New and Undo all
    // leave it shown.
    QCOMPARE(lw.w().isVisible(), !(how == QLatin1String("close") && removed));
    if (removed) {  // and nothing writes it again behind the user's back
        // Waiting past a full interval shows that no pending write brings the copy back.
        QTest::qWait(design::RecoveryFile::IntervalMs + 500);
        QVERIFY(!CopyExists());
    }
}

void TestRecovery::offeredAtTheNextStart_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("restored") << int(mb::IdYes);
    QTest::newRow("discarded") << int(mb::IdNo);
}

void TestRecovery::offeredAtTheNextStart() {
    QFETCH(int, answer);
    QImage crashed;
    {
        // The first window lives only in this block and is destroyed without close(), so nothing
        // removes the copy.
        LoadedWindow first;
        first.dialogs().AnswerOpen(kit::Png(dir_, QStringLiteral("p.png"), {40, 30}, Qt::blue));
        kit::ClickToolbar(first, "kPicture");
        kit::ClickToolbar(first, "kText");
        first.dialogs().AnswerColor(0x336699);
        kit::ClickToolbar(first, "kCDBG");
        // Option2's state must come back with the restore, as checked further down.
        first.w().Option2->click();
        first.w().Recovery->Write();
        // Rendered before the window goes: this is the picture a restore must reproduce.
        crashed = output::RenderDesign(first.w().Doc);
    }  // gone without closing, as a crash leaves it
    QVERIFY(CopyExists());

    ScriptedDialogService dialogs;
    // Installs the scripted dialogs for the new window, so the answer queued next goes to the
    // restore question.
    ScopedDialogService installed(dialogs);
    dialogs.AnswerMsgBox(answer);
    frmLabel w;
    QVERIFY(w.Form_Load());
    w.show();
    QVERIFY(dialogs.Calls.empty());  // not during the load itself

    // The question comes later, from the event loop, so QTRY keeps processing events until it
    // appears.
    QTRY_COMPARE(dialogs.CallsOf("MsgBox").size(), size_t(1));
    const auto asked = dialogs.CallsOf("MsgBox")[0];
    QCOMPARE(asked.flags, mb::YesNo + mb::Question);
    QVERIFY(!asked.title.isEmpty());
    QVERIFY(asked.text.endsWith(TenSpaces));
    // The message names the copy by its native path.
    QVERIFY2(asked.text.contains(QDir::toNativeSeparators(CopyPath())), qPrintable(asked.text));

    if (answer == mb::IdYes) {
        QCOMPARE(output::RenderDesign(w.Doc), crashed);
        QVERIFY(w.Option2->isChecked());
        QVERIFY(CopyExists());  // still unsaved work: kept until a clean close
        w.Undo();               // the restoring is a step like any other
        QVERIFY(w.Doc.IsEmpty());
    } else {
        QVERIFY(w.Doc.IsEmpty());
        QVERIFY(!CopyExists());
    }
}

void TestRecovery::unreadableCopyIsReportedAndDiscarded() {
    QDir().mkpath(QFileInfo(CopyPath()).absolutePath());
    // mkpath is needed because the test-mode data folder may not exist yet if no window has
    // written a copy.
    QFile f(CopyPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\"version\": 1, \"items\": [");  // cut off
    f.close();

    ScriptedDialogService dialogs;
    ScopedDialogService installed(dialogs);
    frmLabel w;
    QVERIFY(w.Form_Load());
    w.show();

    QTRY_COMPARE(dialogs.CallsOf("MsgBox").size(), size_t(1));
    const auto told = dialogs.CallsOf("MsgBox")[0];
    QCOMPARE(told.flags, mb::Exclamation);  // the program's usual error message, no question
    QVERIFY2(told.text.contains(QFileInfo(CopyPath()).fileName()), qPrintable(told.text));
    // The unreadable copy is deleted, and the design starts empty.
    QVERIFY(!CopyExists());
    QVERIFY(w.Doc.IsEmpty());
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
