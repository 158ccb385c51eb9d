#include "app/Startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLockFile>
#include <QStandardPaths>
#include <cstdio>
#include <memory>

#include "app/InstanceChannel.h"
#include "app/OpenQueue.h"
#include "app/frmSplash.h"
#include "basics/Version.h"
#include "forms/DialogService.h"
#include "forms/FaceFont.h"

bool PrevInstance() {
    // One lock per user; QLockFile takes over a lock whose holder no longer runs.
    static std::unique_ptr<QLockFile> lock;
    if (lock) return false;
    auto candidate = std::make_unique<QLockFile>(InstanceChannel::Folder() +
                                                 QStringLiteral("/quennard-orbelline.lock"));
    candidate->setStaleLockTime(0);
    if (!candidate->tryLock(0)) {
        // A lock file we cannot even inspect must not keep the program from starting.
        return candidate->error() == QLockFile::LockFailedError;
    }
    lock = std::move(candidate);
    return false;
}

int HandOverToRunningCopy(const QString& designFile) {
    if (designFile.isEmpty()) return 0;
    if (InstanceChannel::Send(designFile)) return 0;
    // Nobody sees a window of this copy: the one line is all the caller learns.
    fprintf(stderr, "orbelline: the running copy of the program did not take '%s'.\n",
            qUtf8Printable(designFile));
    return 1;
}

bool StartUp(const QString& designFile) {
    if (PrevInstance()) return false;
    QApplication::setApplicationName(QStringLiteral(ORBELLINE_TITLE));
    QApplication::setApplicationVersion(basics::Version());
    // The desktop finds the program's entry and icon for its windows by this name.
    QApplication::setDesktopFileName(QStringLiteral("example.quennard_orbelline.Orbelline"));
    forms::RegisterTahoma();
    QApplication::setFont(forms::FaceFont(8));

    // Design files to open: the argument and what later starts hand over. They wait for
    // the main window's load, so that the start-up sequence stays as it is.
    auto* requests = new OpenQueue(qApp);
    if (!designFile.isEmpty()) requests->Add(designFile);
    auto* channel = new InstanceChannel(qApp);
    channel->FileReceived = [requests](const QString& file) { requests->Add(file, true); };
    // A copy that cannot listen still runs; later starts with a file then report it.
    channel->Listen();

    auto* splash = new frmSplash;
    splash->MainWindowLoaded = [requests](frmLabel& window) { requests->SetWindow(&window); };
    splash->show();
    return true;
}
