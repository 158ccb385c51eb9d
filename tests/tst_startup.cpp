// Start-up: one copy at a time, and the splash window's one second.
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app/Startup.h"
#include "app/frmSplash.h"
#include "forms/FaceFont.h"
#include "kit/ScriptedDialogService.h"
#include "window/frmLabel.h"

namespace {

// Runs the built program without a screen, with its runtime and data folders inside the given
// directory. The lock file and the recovery copy therefore stay in the test's temporary folder.
struct Program {
    QProcess process;
    explicit Program(const QString& runtimeDir) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        // The program keeps a recovery copy of the design in the user's data folder.
        env.insert(QStringLiteral("XDG_DATA_HOME"), runtimeDir + QStringLiteral("/data"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ORBELLINE_BINARY), {});
    }
    // A copy still running when the test ends is killed and waited for, for up to 5 seconds.
    ~Program() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void secondCopyEndsAtOnceAndAStaleLockDoesNotBlock() {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        // Qt expects XDG_RUNTIME_DIR to be readable and writable only by its owner.
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString lock = runtime.path() + QStringLiteral("/quennard-orbelline.lock");

        auto first = std::make_unique<Program>(runtime.path());
        QVERIFY(first->process.waitForStarted());
        // The second copy starts only after the first has taken the lock, so the two cannot race
        // for it.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock), 10000);

        // The second copy must end by itself with code 0, without printing widget messages, while
        // the first keeps running.
        Program second(runtime.path());
        QVERIFY(second.process.waitForFinished(10000));
        QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process.exitCode(), 0);
        QCOMPARE(second.process.readAllStandardError().contains("QWidget"), false);
        QCOMPARE(first->process.state(), QProcess::Running);

        // A copy that crashed leaves its lock behind; the next start takes it over.
        first->process.kill();
        QVERIFY(first->process.waitForFinished(5000));
        QVERIFY(QFile::exists(lock));
        Program third(runtime.path());
        QVERIFY(third.process.waitForStarted());
        // If the lock still blocked start-up, the third copy would have ended within 2.5 seconds.
        QVERIFY(!third.process.waitForFinished(2500));  // still running: it started
    }

    // Tahoma is registered so the splash's fonts resolve. Any dialog the load opens would be
    // recorded by the scripted service, and the QPointer turns null once the splash is deleted.
    void splashWindow() {
        forms::RegisterTahoma();
        forms::ScriptedDialogService dialogs;
        forms::ScopedDialogService installed(dialogs);
        QElapsedTimer clock;
        clock.start();
        auto* splash = new frmSplash;
        QPointer<frmSplash> alive(splash);
        splash->show();

        QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(splash->windowFlags() & Qt::WindowType_Mask,
                 Qt::SplashScreen);  // no task bar entry
        QCOMPARE(splash->size(), QSize(338, 228));
        QCOMPARE(splash->Label4->text(), QStringLiteral("Quennard"));
        QCOMPARE(splash->Label1->text(), QStringLiteral("Orbelline"));
        QCOMPARE(splash->Label4->pos(), QPoint(36, 24));
        QCOMPARE(splash->Label1->pos(), QPoint(36, 40));
        QVERIFY(splash->Label1->font().bold());
        QCOMPARE(splash->Label1->font().pointSizeF(), 15.75);
        QCOMPARE(splash->Timer1.interval(), 1000);
        QVERIFY(splash->Timer1.isSingleShot());

        // The timer fires once, after a second; the load closes the splash and then the
        // main window shows.
        QTRY_VERIFY_WITH_TIMEOUT(alive.isNull() || !alive->isVisible(), 5000);
        // The splash being gone only after a second has passed shows that the single-shot timer
        // drove the close.
        QVERIFY(clock.elapsed() >= 1000);
        QTRY_VERIFY(alive.isNull());
        const auto tops = QApplication::topLevelWidgets();
        frmLabel* main = nullptr;
        // The window found is the last frmLabel among the top-level widgets.
        for (QWidget* w : tops)
            if (auto* f = qobject_cast<frmLabel*>(w)) main = f;
        QVERIFY(main);
        QVERIFY(main->isVisible());
        QCOMPARE(main->windowTitle(), QStringLiteral("Quennard Orbelline 1.1.0"));
        // A normal start-up must open no dialog at all.
        QVERIFY(dialogs.Calls.empty());
        delete main;
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
