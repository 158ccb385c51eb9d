/*
 * Keeps a copy of the document in a file, written by a single-shot timer so that a burst of
 * changes costs one write. Schedule starts the timer only when it is idle, so the interval runs
 * from the first change. Write skips a design equal to the one last written or given to Holds. An
 * empty document removes the file through Discard instead.
 */
#include "design/RecoveryFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "basics/RuntimeError.h"
#include "design/DesignFile.h"

namespace design {

RecoveryFile::RecoveryFile(const Document& document, QString fileName, QObject* parent)
    : QObject(parent), doc_(document), fileName_(std::move(fileName)) {
    timer_.setSingleShot(true);
    timer_.setInterval(IntervalMs);
    connect(&timer_, &QTimer::timeout, this, &RecoveryFile::Write);
}

QString RecoveryFile::DefaultFileName() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Falls back to the temporary folder when the platform gives no application data folder.
    if (folder.isEmpty()) folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("recovery.") + DesignFileSuffix);
}

bool RecoveryFile::Exists() const {
    return QFileInfo::exists(fileName_);
}

void RecoveryFile::Schedule() {
    if (!timer_.isActive()) timer_.start();
}

// Stopping the timer first lets a direct call replace the pending one. written_ changes only after
// a successful write, so after a failure the next Write tries again even with no change.
void RecoveryFile::Write() {
    timer_.stop();
    if (doc_.IsEmpty()) {
        Discard();
        return;
    }
    DesignData now = doc_.Data();
    if (written_ && *written_ == now) return;
    try {
        QDir().mkpath(QFileInfo(fileName_).absolutePath());
        WriteDesignFile(fileName_, now);
        written_ = std::move(now);
        ++writes_;
    } catch (const basics::RuntimeError& e) {
        qWarning().noquote() << "The recovery copy of the design was not written:"
                             << e.Description();
    }
}

// Clearing written_ means the next non-empty design is written even if it equals the one removed.
void RecoveryFile::Discard() {
    timer_.stop();
    written_.reset();
    if (QFileInfo::exists(fileName_) && !QFile::remove(fileName_))
        qWarning().noquote() << "The recovery copy" << fileName_ << "could not be removed.";
}

DesignData RecoveryFile::Read() const {
    return ReadDesignFile(fileName_);
}

}  // namespace design
