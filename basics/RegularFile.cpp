#include "basics/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "basics/RuntimeError.h"

namespace basics {

namespace {

QString Quoted(const QString& fileName) {
    return QStringLiteral("'%1'").arg(fileName);
}

// The kind of a file that is no regular file, for the message.
QString NotARegularFile(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("it is a folder, not a file");
    if (S_ISFIFO(mode)) return QStringLiteral("it is a named pipe, not a regular file");
    if (S_ISSOCK(mode)) return QStringLiteral("it is a socket, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("it is a device, not a regular file");
    return QStringLiteral("it is not a regular file");
}

}  // namespace

QByteArray ReadRegularFile(const QString& fileName, qint64 maxBytes, int errorNumber,
                           const QString& readAs) {
    auto fail = [&](const QString& cause) {
        throw RuntimeError(
            errorNumber,
            QStringLiteral("Cannot read %1 as %2: %3.").arg(Quoted(fileName), readAs, cause));
    };
    // Opened without waiting (a named pipe would wait for a writer), and asked about what
    // was opened, not about the name, so that nothing can change in between.
    const QByteArray native = QFile::encodeName(fileName);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        if (error == ENOENT)
            throw RuntimeError(err::FileNotFound,
                               QStringLiteral("File not found: %1").arg(Quoted(fileName)));
        if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            fail(NotARegularFile(st.st_mode));
        if (error == EACCES) fail(QStringLiteral("permission denied"));
        fail(QString::fromLocal8Bit(std::strerror(error)).toLower());
    }
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail(QString::fromLocal8Bit(std::strerror(errno)).toLower());
    if (!S_ISREG(st.st_mode)) fail(NotARegularFile(st.st_mode));
    if (qint64(st.st_size) > maxBytes)
        fail(QStringLiteral("the file is too large (more than %1 MiB)").arg(maxBytes >> 20));

    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) fail(file.errorString().toLower());
    // A file that grew since it was asked about is held to the same limit.
    if (bytes.size() > maxBytes)
        fail(QStringLiteral("the file is too large (more than %1 MiB)").arg(maxBytes >> 20));
    return bytes;
}

}  // namespace basics
