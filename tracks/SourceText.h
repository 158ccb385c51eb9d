#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "tracks/TrackList.h"

// What the readers of the text sources share: the limits, the decoding, the lines and the
// one form of their messages. Not part of the library's interface.
namespace tracks::detail {

// Documented in docs/track-sources.md.
constexpr qint64 MaxSourceBytes = qint64(4) << 20;
constexpr int MaxLineLength = 4096;
constexpr int MaxRows = 1000;

// Raises the RuntimeError of a source that cannot be read: "Cannot read 'NAME' as READAS:
// line N: CAUSE." (no line when `line` is 0).
[[noreturn]] void Fail(const QString& path, const QString& readAs, int line, const QString& cause);

// The text of a source's bytes: UTF-8 with or without a byte order mark, UTF-16 with one,
// otherwise Windows-1252. Raises Fail when the bytes are no text (a zero byte or another
// control character; the line is named).
QString DecodeText(const QByteArray& bytes, const QString& path, const QString& readAs);

// The text's lines (LF, CR LF or CR), each checked against MaxLineLength.
QStringList SplitLines(const QString& text, const QString& path, const QString& readAs);

// Adds a row, refusing the one past MaxRows.
void AddRow(TrackList& list, Track row, const QString& path, const QString& readAs, int line);

// The local file an entry of a playlist or cue sheet names: a path (absolute, or relative to
// `folder`; backslashes of a list made on Windows are taken for slashes where the name as
// written does not exist) or a file: URL. Empty for a URL of another scheme.
QString EntryFile(const QString& entry, const QString& folder);

}  // namespace tracks::detail

namespace tracks::detail {

// "m:ss" or "h:mm:ss" (minutes, seconds below 60 after the first field) in milliseconds; -1
// when the text is no such length.
qint64 ParseClock(QStringView text);

}  // namespace tracks::detail
