#pragma once

#include <QByteArray>

namespace basics {

// A large page, and the size below which a buffer or a file takes too few pages for the
// faults to matter.
constexpr qsizetype LargePageBytes = qsizetype(2) << 20;
constexpr qsizetype LargeBufferBytes = qsizetype(4) << 20;

// Bytes for a large buffer that is filled as soon as it is made (a photograph's file decoded
// from its text), laid in 2 MB pages where the system has them: faulting in 4 KB pages costs
// more than filling them on the virtual machines this program is measured on. The pages
// wholly inside the buffer are the ones that can be large; a small buffer is an ordinary one.
QByteArray NewLargeBytes(qsizetype size);

}  // namespace basics
