/*
 * Turns millisecond lengths and byte sizes into display text. -1 stands for unknown, which makes
 * every function here return empty. RowLength and TotalLine build on FormatLength and FormatSize.
 */
#include "tracks/TrackList.h"

#include <QLocale>

namespace tracks {

QString FormatLength(qint64 ms) {
    if (ms < 0) return {};
    // Rounds to the nearest second: 59500 ms gives 60 s, shown as "1:00".
    const qint64 seconds = (ms + 500) / 1000;
    const qint64 hours = seconds / 3600;
    // 3725000 ms gives 3725 s, which is 1 hour, 2 minutes and 5 seconds: "1:02:05".
    const qint64 minutes = seconds / 60 % 60;
    const qint64 rest = seconds % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(rest, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}

QString FormatSize(qint64 bytes) {
    if (bytes < 0) return {};
    // The C locale: a label reads the same whoever prints it.
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString RowLength(const Track& track) {
    if (track.lengthMs >= 0) return FormatLength(track.lengthMs);
    return FormatSize(track.sizeBytes);
}

QString TotalLine(const TrackList& list) {
    if (list.rows.empty()) return {};
    bool lengths = true, sizes = true;
    qint64 ms = 0, bytes = 0;
    for (const Track& row : list.rows) {
        if (row.lengthMs < 0) lengths = false;
        if (row.sizeBytes < 0) sizes = false;
        // Once a row is unknown, its sum stops growing, because that total is never shown.
        if (lengths) ms += row.lengthMs;
        if (sizes) bytes += row.sizeBytes;
    }
    if (lengths) return QStringLiteral("Total ") + FormatLength(ms);
    if (sizes) return QStringLiteral("Total ") + FormatSize(bytes);
    return {};
}

}  // namespace tracks
