// A second start with a design file hands it to the copy that runs. The running copy's side
// is played here by the channel itself (holding the lock as a running copy does); the second
// start is the real program.

#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QtTest>

#include "app/InstanceChannel.h"

namespace {

// The real program started beside a "running copy" whose runtime folder is `runtime`.
struct SecondStart {
    QProcess process;
    SecondStart(const QString& runtime, const QStringList& arguments, const QString& cwd) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(cwd);
        process.start(QStringLiteral(ORBELLINE_BINARY), arguments);
    }
    ~SecondStart() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

// Holds the lock and listens where the program looks, as a running copy does.
struct RunningCopy {
    QTemporaryDir runtime;
    std::unique_ptr<QLockFile> lock;
    InstanceChannel channel;
    QStringList received;

    bool Start(bool listen = true) {
        if (!runtime.isValid()) return false;
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        lock = std::make_unique<QLockFile>(
            runtime.filePath(QStringLiteral("quennard-orbelline.lock")));
        if (!lock->tryLock(0)) return false;
        channel.FileReceived = [this](const QString& file) { received << file; };
        return !listen || channel.Listen(Name());
    }
    QString Name() const { return runtime.filePath(QStringLiteral("quennard-orbelline.socket")); }
};

// Writes raw bytes to the channel and returns its answer (empty when it hung up without one).
QByteArray Exchange(const QString& name, const QByteArray& bytes) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(2000)) return "no connection";
    socket.write(bytes);
    QByteArray answer;
    // Both ends live in this thread: let the event loop run while waiting.
    (void)QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return answer.contains('\n') || socket.state() == QLocalSocket::UnconnectedState;
        },
        3000);
    return answer + socket.readAll();
}

}  // namespace

class TestHandOver : public QObject {
    Q_OBJECT

private slots:
    // With a file the second start hands it over (absolute, whatever its folder) and ends
    // with status 0; without one it ends silently as before, handing nothing over.
    void secondStart_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");  // relative to the working folder
        QTest::newRow("relative file") << QStringList{"labels/party.orbl"} << "labels/party.orbl";
        QTest::newRow("name with spaces and accents")
            << QStringList{"Fête d'été.orbl"} << "Fête d'été.orbl";
        QTest::newRow("no file") << QStringList() << "";
    }
    void secondStart() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        RunningCopy copy;
        QVERIFY(copy.Start());
        QTemporaryDir cwd;
        QVERIFY(cwd.isValid());

        SecondStart second(copy.runtime.path(), arguments, cwd.path());
        QTRY_VERIFY_WITH_TIMEOUT(second.process.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process.exitCode(), 0);
        QCOMPARE(second.process.readAllStandardError(), QByteArray());
        if (expected.isEmpty())
            QCOMPARE(copy.received, QStringList());
        else
            QCOMPARE(copy.received, QStringList{QDir(cwd.path()).absoluteFilePath(expected)});
    }

    // A copy that holds the lock but does not take the file: the second start says so in
    // one line and ends with a failure status rather than pretend.
    void nobodyListening() {
        RunningCopy copy;
        QVERIFY(copy.Start(false));
        SecondStart second(copy.runtime.path(), {QStringLiteral("/tmp/x.orbl")},
                           copy.runtime.path());
        QVERIFY(second.process.waitForFinished(20000));
        QCOMPARE(second.process.exitCode(), 1);
        const QByteArray err = second.process.readAllStandardError();
        QVERIFY2(err.count('\n') == 1 && err.contains("/tmp/x.orbl"), err.constData());
    }

    // The channel takes one absolute path a line and nothing else.
    void channelTakesOnlyAPath_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("taken");
        QTest::newRow("absolute path") << QByteArray("/home/me/a b.orbl\n") << "/home/me/a b.orbl";
        QTest::newRow("only the first line")
            << QByteArray("/x/one.orbl\n/x/two.orbl\n") << "/x/one.orbl";
        QTest::newRow("relative path") << QByteArray("a.orbl\n") << "";
        QTest::newRow("empty line") << QByteArray("\n") << "";
        QTest::newRow("not UTF-8") << QByteArray("/x/\xff\xfe.orbl\n") << "";
        QTest::newRow("control character") << QByteArray("/x/a\x1b[2J.orbl\n") << "";
        QTest::newRow("a command") << QByteArray("$(rm -rf ~)\n") << "";
        QTest::newRow("longer than a path")
            << QByteArray("/" + QByteArray(InstanceChannel::MaxPathBytes, 'a') + "\n") << "";
        QTest::newRow("endless line")
            << QByteArray("/" + QByteArray(3 * InstanceChannel::MaxPathBytes, 'a')) << "";
    }
    void channelTakesOnlyAPath() {
        QFETCH(QByteArray, message);
        QFETCH(QString, taken);
        RunningCopy copy;
        QVERIFY(copy.Start());
        const QByteArray answer = Exchange(copy.Name(), message);
        QCOMPARE(answer, taken.isEmpty() ? QByteArray("refused\n") : QByteArray("ok\n"));
        QCoreApplication::processEvents();
        QCOMPARE(copy.received, taken.isEmpty() ? QStringList() : QStringList{taken});
    }

    // The socket is its owner's alone, and one left behind by a copy that crashed (the
    // lock then taken over) does not keep the next copy from listening.
    void socketIsPrivateAndStaleOneReplaced() {
        RunningCopy copy;
        QVERIFY(copy.Start(false));
        QFile stale(copy.Name());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        QVERIFY2(copy.channel.Listen(copy.Name()), qPrintable(copy.channel.ErrorString()));
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(copy.Name()).permissions() & others, QFile::Permissions());
        QCOMPARE(Exchange(copy.Name(), "/x/after.orbl\n"), QByteArray("ok\n"));
    }
};

QTEST_MAIN(TestHandOver)
#include "tst_handover.moc"
