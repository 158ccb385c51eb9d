#include "basics/LargePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace basics {

QByteArray NewLargeBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    if (size < LargeBufferBytes) return bytes;
    // Advice, given before the first touch: refused where the kernel has no large pages,
    // and then the memory works as any other.
    constexpr auto LargePage = std::uintptr_t(LargePageBytes);
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (begin + LargePage - 1) & ~(LargePage - 1);
    const std::uintptr_t last = (begin + std::uintptr_t(size)) & ~(LargePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    return bytes;
}

}  // namespace basics
