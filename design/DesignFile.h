#pragma once

#include <QByteArray>
#include <QString>

#include "design/Document.h"

namespace design {

// A design kept in a file: versioned JSON in UTF-8, pictures embedded as the bytes of the
// files they came from. docs/design-file.md describes the format.
inline const QString DesignFileDescription = QStringLiteral("Quennard Orbelline Design");
inline const QString DesignFileSuffix = QStringLiteral("orbl");

// The largest design file that is read at all.
constexpr qint64 MaxDesignFileBytes = qint64(1) << 30;

// The file's bytes for a design.
QByteArray SerializeDesign(const DesignData& design);

// A design from a file's bytes. Anything wrong (truncated, malformed, another version,
// wrongly typed, oversized, a picture that cannot be read) raises a platform::RuntimeError
// whose description names `nameForMessages` and the cause. Nothing is half-built: the
// caller gets a whole design or an error.
DesignData ParseDesign(const QByteArray& bytes, const QString& nameForMessages);

// The same on a file, read without blocking on anything that is not a regular file.
DesignData ReadDesignFile(const QString& fileName);

// Writes atomically (QSaveFile): on failure an existing file is left as it was, and the
// error names the file and the cause.
void WriteDesignFile(const QString& fileName, const DesignData& design);

}  // namespace design
