#include "basics/SaveFile.h"

#include <QSaveFile>

#include "basics/RuntimeError.h"

namespace basics {

void CannotWrite(const QString& fileName, const QString& cause) {
    throw RuntimeError(err::PathFileAccess,
                       QStringLiteral("Cannot write '%1': %2.").arg(fileName, cause));
}

void WriteFileAtomically(const QString& fileName, const QByteArray& bytes) {
    WriteFileAtomically(fileName, [&bytes](const PieceWriter& put) { put(bytes); });
}

void WriteFileAtomically(const QString& fileName,
                         const std::function<void(const PieceWriter&)>& make) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) CannotWrite(fileName, file.errorString().toLower());
    // Whatever stops the making, the file is not committed and QSaveFile leaves nothing.
    make([&](const QByteArray& bytes) {
        // A short write (the disk filled up on the way) is no error yet: the next write tells.
        for (qint64 done = 0; done < bytes.size();) {
            const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
            if (n <= 0) {
                // Read before cancelling: cancelling replaces the cause with its own words.
                const QString cause = file.errorString().toLower();
                file.cancelWriting();
                CannotWrite(fileName, cause);
            }
            done += n;
        }
    });
    if (!file.commit()) CannotWrite(fileName, file.errorString().toLower());
}

}  // namespace basics
