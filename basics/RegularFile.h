#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace basics {

// The bytes of a regular file, opened without waiting (a named pipe would wait for a writer)
// and asked about what was opened, not about its name. Anything that is no regular file,
// or is larger than maxBytes, is refused before it is read. Raises a RuntimeError:
// FileNotFound when there is no such file, otherwise `errorNumber` with the description
// "Cannot read 'NAME' as READAS: CAUSE." (readAs: "a picture", "a design", ...).
QByteArray ReadRegularFile(const QString& fileName, qint64 maxBytes, int errorNumber,
                           const QString& readAs);

// The same file and checks, for bytes that are only looked at while `use` runs (a design is
// read into its values and let go): a large file is read into memory taken in 2 MB pages
// where the system has them. Faulting in 4 KB pages costs more than the reading itself on the
// virtual machines this program is measured on, and a design of photographs is tens of
// megabytes. The bytes are gone when `use` returns; nothing may keep them, not even as a copy
// of the QByteArray, which shares them.
void ReadRegularFileBriefly(const QString& fileName, qint64 maxBytes, int errorNumber,
                            const QString& readAs,
                            const std::function<void(const QByteArray&)>& use);

}  // namespace basics
