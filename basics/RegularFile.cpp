#include "basics/RegularFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "basics/LargePages.h"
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

constexpr auto LargePage = std::size_t(LargePageBytes);

// Anonymous memory in whole large pages, starting on one.
class LargePages {
public:
    explicit LargePages(std::size_t bytes) {
        length_ = (bytes + LargePage - 1) & ~(LargePage - 1);
        // Mapped one large page too long, then trimmed, so that the memory starts on a page.
        void* raw = ::mmap(nullptr, length_ + LargePage, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) throw std::bad_alloc();
        const auto base = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (base + LargePage - 1) & ~std::uintptr_t(LargePage - 1);
        if (aligned > base) ::munmap(raw, aligned - base);
        const std::uintptr_t end = base + length_ + LargePage;
        if (end > aligned + length_)
            ::munmap(reinterpret_cast<void*>(aligned + length_), end - aligned - length_);
        data_ = reinterpret_cast<char*>(aligned);
        // Refused where the kernel has no large pages: the mapping then works as any other.
        ::madvise(data_, length_, MADV_HUGEPAGE);
    }
    ~LargePages() { ::munmap(data_, length_); }
    LargePages(const LargePages&) = delete;
    LargePages& operator=(const LargePages&) = delete;

    char* Data() const { return data_; }
    std::size_t Length() const { return length_; }

private:
    char* data_ = nullptr;
    std::size_t length_ = 0;
};

}  // namespace

namespace {

// Reads the file into what `read` makes of it, once it has been opened and checked.
template <typename Read>
auto ReadChecked(const QString& fileName, qint64 maxBytes, int errorNumber, const QString& readAs,
                 Read read) {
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

    return read(file, qint64(st.st_size), fail);
}

}  // namespace

QByteArray ReadRegularFile(const QString& fileName, qint64 maxBytes, int errorNumber,
                           const QString& readAs) {
    return ReadChecked(
        fileName, maxBytes, errorNumber, readAs, [&](QFile& file, qint64, const auto& fail) {
            QByteArray bytes = file.readAll();
            if (file.error() != QFileDevice::NoError) fail(file.errorString().toLower());
            // A file that grew since it was asked about is held to the same limit.
            if (bytes.size() > maxBytes)
                fail(
                    QStringLiteral("the file is too large (more than %1 MiB)").arg(maxBytes >> 20));
            // readAll grows its buffer as it reads and leaves it that large: for a photograph
            // kept with its picture, nearly twice the file (heaptrack, 20 photographs of
            // 2.3 MB: 84 MB where 47 MB do).
            bytes.squeeze();
            return bytes;
        });
}

void ReadRegularFileBriefly(const QString& fileName, qint64 maxBytes, int errorNumber,
                            const QString& readAs,
                            const std::function<void(const QByteArray&)>& use) {
    ReadChecked(
        fileName, maxBytes, errorNumber, readAs, [&](QFile& file, qint64 size, const auto& fail) {
            if (size < LargeBufferBytes) {
                const QByteArray bytes = file.readAll();
                if (file.error() != QFileDevice::NoError) fail(file.errorString().toLower());
                if (bytes.size() > maxBytes)
                    fail(QStringLiteral("the file is too large (more than %1 MiB)")
                             .arg(maxBytes >> 20));
                use(bytes);
                return 0;
            }
            // Room for one byte more than the file was said to hold, so that a file
            // that grew since is seen to, and read whole as readAll would.
            auto pages = std::make_unique<LargePages>(std::size_t(size) + 1);
            qint64 got = 0;
            for (;;) {
                if (got == qint64(pages->Length())) {
                    if (got > maxBytes)
                        fail(QStringLiteral("the file is too large (more than %1 MiB)")
                                 .arg(maxBytes >> 20));
                    auto larger = std::make_unique<LargePages>(pages->Length() * 2);
                    std::memcpy(larger->Data(), pages->Data(), std::size_t(got));
                    pages = std::move(larger);
                }
                const qint64 n = file.read(pages->Data() + got, qint64(pages->Length()) - got);
                if (n < 0) fail(file.errorString().toLower());
                if (n == 0) break;
                got += n;
            }
            if (got > maxBytes)
                fail(
                    QStringLiteral("the file is too large (more than %1 MiB)").arg(maxBytes >> 20));
            use(QByteArray::fromRawData(pages->Data(), got));
            return 0;
        });
}

}  // namespace basics
