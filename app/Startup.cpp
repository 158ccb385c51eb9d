#include "app/Startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

#include "app/frmSplash.h"
#include "platform/DialogService.h"

bool PrevInstance() {
    // One lock per user; QLockFile takes over a lock whose holder no longer runs.
    static std::unique_ptr<QLockFile> lock;
    if (lock) return false;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    auto candidate = std::make_unique<QLockFile>(dir + QStringLiteral("/quennard-orbelline.lock"));
    candidate->setStaleLockTime(0);
    if (!candidate->tryLock(0)) {
        // A lock file we cannot even inspect must not keep the program from starting.
        return candidate->error() == QLockFile::LockFailedError;
    }
    lock = std::move(candidate);
    return false;
}

void RegisterTahoma() {
    for (const char* file :
         {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

bool StartUp() {
    if (PrevInstance()) return false;
    QApplication::setApplicationName(QStringLiteral(ORBELLINE_TITLE));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(ORBELLINE_VERSION_MAJOR)
                                            .arg(ORBELLINE_VERSION_MINOR)
                                            .arg(ORBELLINE_VERSION_PATCH));
    RegisterTahoma();
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* splash = new frmSplash;
    splash->show();
    return true;
}
