#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace basics {

// Writes a whole file at once, atomically: the bytes land under the name only when all of
// them were written; on failure an existing file is left byte for byte and no temporary
// file stays behind. Raises a RuntimeError "Cannot write 'name': cause." whose cause is
// the failing step's own (no space left on device, permission denied, ...).
void WriteFileAtomically(const QString& fileName, const QByteArray& bytes);

// The same for a file made piece by piece: `make` hands each piece to the function it is
// given as soon as it is made, so that a large file is never held whole in memory.
using PieceWriter = std::function<void(const QByteArray&)>;
void WriteFileAtomically(const QString& fileName,
                         const std::function<void(const PieceWriter&)>& make);

// The same error, for a file that cannot be written for a reason found before writing.
[[noreturn]] void CannotWrite(const QString& fileName, const QString& cause);

}  // namespace basics
