// The basics: the run time's conversion of a floating value to a 16-bit integer.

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
#include "kit/ElementTestKit.h"
#include "kit/FileSizeLimit.h"
#include "kit/ScriptedDialogService.h"

using namespace basics;

class TestBasics : public QObject {
    Q_OBJECT
private slots:
    // These rows pin the rounding. Exact halves go to the nearest even number, so 2.5 gives 2 and
    // 3.5 gives 4, while a value even slightly off the half rounds to the nearer integer.
    void cint_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("overflows");
        QTest::newRow("half down to even") << 2.5 << 2 << false;
        QTest::newRow("half up to even") << 3.5 << 4 << false;
        QTest::newRow("negative half to even") << -2.5 << -2 << false;
        QTest::newRow("just below half") << 2.4999 << 2 << false;
        QTest::newRow("just above half") << 2.5001 << 3 << false;
        QTest::newRow("top of range") << 32767.0 << 32767 << false;
        QTest::newRow("rounds to top") << 32767.4 << 32767 << false;
        // 32767.5 rounds to the even 32768, which is past the top of the 16-bit range, so it
        // overflows. In the same way -32768.5 rounds to the even -32768 and stays inside.
        QTest::newRow("half at top rounds past it") << 32767.5 << 0 << true;
        QTest::newRow("bottom of range") << -32768.0 << -32768 << false;
        QTest::newRow("half at bottom rounds to even inside") << -32768.5 << -32768 << false;
        // -32768.6 rounds to -32769, which is below the range.
        QTest::newRow("below bottom") << -32768.6 << 0 << true;
        QTest::newRow("past top") << 40000.0 << 0 << true;
    }

    void cint() {
        QFETCH(double, value);
        QFETCH(int, expected);
        QFETCH(bool, overflows);
        if (overflows) {
            // An out-of-range value must end in err::Overflow, as ErrorOf reports it, and must not
            // produce any result.
            QCOMPARE(kit::ErrorOf([&] { CInt(value); }), err::Overflow);
        } else {
            QCOMPARE(int(CInt(value)), expected);
        }
    }
};

QTEST_MAIN(TestBasics)
#include "tst_basics.moc"
