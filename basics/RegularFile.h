#pragma once

#include <QByteArray>
#include <QString>

namespace basics {

// The bytes of a regular file, opened without waiting (a named pipe would wait for a writer)
// and asked about what was opened, not about its name. Anything that is no regular file,
// or is larger than maxBytes, is refused before it is read. Raises a RuntimeError:
// FileNotFound when there is no such file, otherwise `errorNumber` with the description
// "Cannot read 'NAME' as READAS: CAUSE." (readAs: "a picture", "a design", ...).
QByteArray ReadRegularFile(const QString& fileName, qint64 maxBytes, int errorNumber,
                           const QString& readAs);

}  // namespace basics
