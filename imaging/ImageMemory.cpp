#include "imaging/ImageMemory.h"

#include <sys/mman.h>

#include <QCoreApplication>
#include <atomic>
#include <cstdint>
#include <limits>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace imaging {

namespace {

constexpr std::size_t LargePage = std::size_t(2) << 20;
// Below this an image takes too few pages for the faults to matter.
constexpr qint64 LargeImageBytes = qint64(4) << 20;

struct Mapping {
    void* start;
    std::size_t length;
};

void Unmap(void* info) {
    auto* m = static_cast<Mapping*>(info);
    ::munmap(m->start, m->length);
    delete m;
}

}  // namespace

QImage NewImage(QSize size, QImage::Format format) {
    if (size.isEmpty() || format == QImage::Format_Invalid) return QImage(size, format);
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Lines 32-bit aligned, as QImage makes its own.
    const qint64 bytesPerLine = ((qint64(size.width()) * depth + 31) >> 5) << 2;
    const qint64 bytes = bytesPerLine * size.height();
    if (bytes < LargeImageBytes || bytesPerLine > std::numeric_limits<int>::max())
        return QImage(size, format);

    const std::size_t length = (std::size_t(bytes) + LargePage - 1) & ~(LargePage - 1);
    // Mapped one large page too long, then trimmed, so that the pixels start on a page.
    void* raw = ::mmap(nullptr, length + LargePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return QImage(size, format);
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (base + LargePage - 1) & ~std::uintptr_t(LargePage - 1);
    if (aligned > base) ::munmap(raw, aligned - base);
    const std::uintptr_t end = base + length + LargePage;
    if (end > aligned + length)
        ::munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
    void* start = reinterpret_cast<void*>(aligned);
    // Refused where the kernel has no large pages: the mapping then works as any other.
    ::madvise(start, length, MADV_HUGEPAGE);

    auto* mapping = new Mapping{start, length};
    QImage image(static_cast<uchar*>(start), size.width(), size.height(), bytesPerLine, format,
                 Unmap, mapping);
    if (image.isNull()) {
        Unmap(mapping);
        return QImage(size, format);
    }
    return image;
}

void GiveBackFreedMemorySoon() {
#if defined(__GLIBC__)
    static std::atomic<bool> asked{false};
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || asked.exchange(true)) return;
    QMetaObject::invokeMethod(
        app,
        [] {
            asked = false;
            malloc_trim(0);
        },
        Qt::QueuedConnection);
#endif
}

}  // namespace imaging
