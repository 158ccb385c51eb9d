#include <QRegularExpression>

#include "tracks/Readers.h"
#include "tracks/SourceText.h"

namespace tracks::detail {

namespace {

const QString ReadAs = QStringLiteral("a track list");

// "7. Title", "07) Title", "7 - Title": a number the line gives itself.
int TakeNumber(QString& line) {
    static const QRegularExpression number(
        QStringLiteral(R"(^(\d{1,3})(?:[.)]|\s+[-\x{2013}\x{2014}])\s+(\S.*)$)"));
    const auto match = number.match(line);
    if (!match.hasMatch()) return 0;
    line = match.captured(2);
    return match.captured(1).toInt();
}

// "Title 3:45", "Title - 3:45", "Title (1:02:03)", "Title [3:45]": a length at the end.
qint64 TakeLength(QString& line) {
    static const QRegularExpression length(
        QStringLiteral(R"(^(.*?)\s*[-\x{2013}\x{2014}]?\s*([(\[]?)(\d+(?::\d\d){1,2})([)\]]?)$)"));
    const auto match = length.match(line);
    if (!match.hasMatch()) return -1;
    // Brackets come in pairs, and a line of only a length is a title that looks like one.
    const QString open = match.captured(2), close = match.captured(4);
    if (open.isEmpty() != close.isEmpty() || match.captured(1).isEmpty()) return -1;
    const qint64 ms = ParseClock(match.captured(3));
    if (ms < 0) return -1;
    line = match.captured(1);
    return ms;
}

}  // namespace

TrackList ReadPlainText(const QByteArray& bytes, const QString& path) {
    TrackList list;
    const QStringList lines = SplitLines(DecodeText(bytes, path, ReadAs), path, ReadAs);
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        Track row;
        row.number = TakeNumber(line);
        if (row.number == 0) row.number = int(list.rows.size()) + 1;
        row.lengthMs = TakeLength(line);
        row.title = line;
        AddRow(list, std::move(row), path, ReadAs, i + 1);
    }
    return list;
}

}  // namespace tracks::detail
