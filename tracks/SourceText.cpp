#include "tracks/SourceText.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

#include "basics/RuntimeError.h"

namespace tracks::detail {

namespace {

// Windows-1252's characters for the bytes 0x80 to 0x9F; the five it leaves undefined stand
// for themselves, as Windows decodes them.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeCp1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

}  // namespace

void Fail(const QString& path, const QString& readAs, int line, const QString& cause) {
    const QString where = line > 0 ? QStringLiteral("line %1: ").arg(line) : QString();
    // A cause from elsewhere (Qt's XML reader) may end its sentence itself, and quote the
    // file's own bytes, line breaks and all: the message is one line.
    QString text = cause.simplified();
    if (text.endsWith(u'.')) text.chop(1);
    throw basics::RuntimeError(basics::err::InvalidFileFormat,
                               QStringLiteral("Cannot read '%1' as %2: %3%4.")
                                   .arg(QDir::toNativeSeparators(path), readAs, where, text));
}

QString DecodeText(const QByteArray& bytes, const QString& path, const QString& readAs) {
    QString text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                          : QStringConverter::Utf16BE);
        text = utf16(bytes.mid(2));
        if (utf16.hasError()) Fail(path, readAs, 0, QStringLiteral("it is damaged UTF-16 text"));
    } else {
        const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8(body);
        if (utf8.hasError()) text = DecodeCp1252(body);
    }
    // Text has no control characters but tabs and line ends (and the end-of-file mark some
    // old programs leave).
    int line = 1;
    for (const QChar c : std::as_const(text)) {
        const char16_t u = c.unicode();
        if (u == '\n') {
            ++line;
        } else if (u < 0x20 && u != '\t' && u != '\r' && u != 0x1A) {
            Fail(path, readAs, line,
                 u == 0 ? QStringLiteral("it is not text (a zero byte)")
                        : QStringLiteral("it is not text (control character %1)").arg(int(u)));
        }
    }
    return text;
}

QStringList SplitLines(const QString& text, const QString& path, const QString& readAs) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start <= size) {
        qsizetype end = start;
        while (end < size && text[end] != u'\n' && text[end] != u'\r') ++end;
        if (end - start > MaxLineLength)
            Fail(path, readAs, int(lines.size()) + 1,
                 QStringLiteral("the line is longer than %1 characters").arg(MaxLineLength));
        QString line = text.mid(start, end - start);
        line.remove(QChar(0x1A));
        lines.append(line);
        if (end == size) break;
        start = end + (text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n' ? 2 : 1);
    }
    return lines;
}

void AddRow(TrackList& list, Track row, const QString& path, const QString& readAs, int line) {
    if (list.rows.size() >= std::size_t(MaxRows))
        Fail(path, readAs, line, QStringLiteral("it has more than %1 tracks").arg(MaxRows));
    list.rows.push_back(std::move(row));
}

QString EntryFile(const QString& entry, const QString& folder) {
    // A drive letter's colon makes "C:\x" look like a URL of scheme "c".
    const bool drive = entry.size() >= 2 && entry[1] == u':' && entry[0].isLetter();
    if (!drive && entry.contains(QStringLiteral("://"))) {
        const QUrl url(entry);
        return url.isLocalFile() ? url.toLocalFile() : QString();
    }
    const QString asWritten = QDir(folder).filePath(entry);
    if (!entry.contains(u'\\') || QFileInfo::exists(asWritten)) return QDir::cleanPath(asWritten);
    QString slashed = entry;
    slashed.replace(u'\\', u'/');
    return QDir::cleanPath(QDir(folder).filePath(slashed));
}

}  // namespace tracks::detail

namespace tracks::detail {

qint64 ParseClock(QStringView text) {
    const auto fields = text.split(u':');
    if (fields.size() < 2 || fields.size() > 3) return -1;
    qint64 total = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QStringView field = fields[i];
        // The first field up to five digits (over a thousand hours is no track), the others two.
        if (field.isEmpty() || field.size() > (i == 0 ? 5 : 2)) return -1;
        if (i > 0 && field.size() != 2) return -1;
        for (const QChar c : field)
            if (c < u'0' || c > u'9') return -1;
        const int value = field.toInt();
        if (i > 0 && value >= 60) return -1;
        total = total * 60 + value;
    }
    return total * 1000;
}

}  // namespace tracks::detail
