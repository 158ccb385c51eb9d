/*
 * Reads a comma- or tab-separated data file into a DataTable, and turns a typed choice of records
 * into indices into it. The bytes are decoded as UTF-8, or else as Windows-1252, and then checked
 * for control codes. The separator is chosen from the suffix or the first line, and Parser walks
 * the text once, tracking its index and line count. The first record becomes the field names only
 * when more records follow and each trimmed cell is a valid, unrepeated name; otherwise the fields
 * are numbered from 1.
 */
#include "merge/DataTable.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include "basics/RegularFile.h"
#include "basics/RuntimeError.h"

namespace merge {

namespace {

const QString ReadAs = QStringLiteral("a data file");

// Every parse error goes through here, so each message names the file and the line on which the
// faulty record or quote begins.
[[noreturn]] void Fault(const QString& fileName, int line, const QString& cause) {
    throw basics::RuntimeError(basics::err::InvalidFileFormat,
                               QStringLiteral("Cannot read '%1' as %2: line %3 %4.")
                                   .arg(fileName, ReadAs)
                                   .arg(line)
                                   .arg(cause));
}

// Windows-1252's letters where Latin-1 has control codes; the five bytes it leaves
// undefined keep their Latin-1 meaning, as Windows itself reads them.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString Decode(QByteArrayView bytes) {
    // A UTF-8 byte order mark is dropped before either decoding, so it never reaches the first
    // field name.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // The whole input must decode as UTF-8 without an error; a single bad sequence sends every
    // byte through the Windows-1252 path instead.
    if (!utf8.hasError()) return text;
    // That path gives exactly one character per byte, so the string can be sized to the byte count
    // and filled in place.
    text.resize(bytes.size());
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

// Text holds no control codes but tabs and line ends (and the C1 codes that only a
// Windows-1252 file's undefined bytes give, which are harmless in a caption).
bool IsText(QChar c) {
    const char16_t u = c.unicode();
    // Of the codes below space, only tab, LF and CR pass; DEL is rejected too.
    return u >= 0x20 ? u != 0x7F : (u == '\t' || u == '\n' || u == '\r');
}

// A .tsv or .tab suffix always means tabs and .csv always means commas; any other file uses tabs
// only if its first line has a tab and no comma.
bool Tabbed(const QString& fileName, const QString& text) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("tsv") || suffix == QLatin1String("tab")) return true;
    if (suffix == QLatin1String("csv")) return false;
    const QStringView first = QStringView(text).left(text.indexOf(QLatin1Char('\n')));
    return first.contains(QLatin1Char('\t')) && !first.contains(QLatin1Char(','));
}

// The parser holds references to the text and the file name, so both must outlive it. Its line_
// counts every line end it steps over, including those inside quoted values, so a record's line is
// the one it starts on.
class Parser {
public:
    Parser(const QString& text, QChar separator, const QString& fileName)
        : s_(text), separator_(separator), fileName_(fileName) {}

    // The next record's fields and the line it begins on; false at the end of the text.
    bool Next(QStringList& fields, int& line) {
        // The outer loop skips blank lines. A line holding only a separator gives two empty
        // fields, so it still counts as a record.
        for (;;) {
            if (i_ >= s_.size()) return false;
            fields.clear();
            line = line_;
            for (;;) {
                // The check comes before the append, so a record holds at most MaxFields fields.
                if (fields.size() == MaxFields)
                    Fault(fileName_, line,
                          QStringLiteral("has more than %1 fields").arg(MaxFields));
                fields.append(Field());
                // A separator after a field always means another field follows, so a trailing
                // comma adds a final empty field.
                if (i_ < s_.size() && s_[i_] == separator_) {
                    ++i_;
                    continue;
                }
                EndOfLine();
                break;
            }
            // A blank line is no record.
            if (fields.size() > 1 || !fields.first().isEmpty()) return true;
        }
    }

private:
    QString Field() {
        // A quote opens a quoted value only at the start of a field; elsewhere it stays in the
        // value as a plain character.
        if (i_ < s_.size() && s_[i_] == QLatin1Char('"')) return Quoted();
        const qsizetype start = i_;
        while (i_ < s_.size() && s_[i_] != separator_ && s_[i_] != QLatin1Char('\n') &&
               s_[i_] != QLatin1Char('\r'))
            ++i_;
        return s_.mid(start, i_ - start);
    }

    QString Quoted() {
        const int opened = line_;
        QString value;
        ++i_;
        for (;;) {
            if (i_ >= s_.size())
                Fault(fileName_, opened, QStringLiteral("opens a quote that is never closed"));
            const QChar c = s_[i_];
            if (c == QLatin1Char('"')) {
                // A doubled quote inside a quoted value stands for one literal quote.
                if (i_ + 1 < s_.size() && s_[i_ + 1] == QLatin1Char('"')) {
                    value += c;
                    i_ += 2;
                    continue;
                }
                ++i_;
                break;
            }
            // A line break in a value is one '\n', whichever way the file ends its lines.
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // EndOfLine advances line_, so errors raised later in the same record still report
                // the right line.
                EndOfLine();
                value += QLatin1Char('\n');
                continue;
            }
            value += c;
            ++i_;
        }
        // After a closing quote, only a separator, a line end or the end of the text may follow;
        // for example "ab"c is a fault.
        if (i_ < s_.size() && s_[i_] != separator_ && s_[i_] != QLatin1Char('\n') &&
            s_[i_] != QLatin1Char('\r'))
            Fault(fileName_, line_, QStringLiteral("has text after a closing quote"));
        return value;
    }

    // Steps over one line end of any kind (CR LF, LF, CR) at i_, if there is one.
    void EndOfLine() {
        // At the end of the text, line_ is not advanced.
        if (i_ >= s_.size()) return;
        if (s_[i_] == QLatin1Char('\r')) {
            ++i_;
            if (i_ < s_.size() && s_[i_] == QLatin1Char('\n')) ++i_;
        } else if (s_[i_] == QLatin1Char('\n')) {
            ++i_;
        }
        ++line_;
    }

    const QString& s_;
    const QChar separator_;
    const QString& fileName_;
    qsizetype i_ = 0;
    int line_ = 1;
};

}  // namespace

// A name starts with a letter or underscore and goes on with letters, digits, underscores, dots,
// hyphens or spaces, but may not end in a space. "Disc no." passes; "2nd" fails.
bool IsFieldName(const QString& text) {
    static const QRegularExpression name(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_.\\- ]*$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    return !text.endsWith(QLatin1Char(' ')) && name.match(text).hasMatch();
}

DataTable ParseDataTable(const QByteArray& bytes, const QString& fileName) {
    // The size is checked before decoding, so an oversized file is never decoded.
    if (bytes.size() > MaxDataBytes)
        throw basics::RuntimeError(
            basics::err::InvalidFileFormat,
            QStringLiteral("Cannot read '%1' as %2: it is larger than %3 MB.")
                .arg(fileName, ReadAs)
                .arg(MaxDataBytes / (1024 * 1024)));
    const QString text = Decode(bytes);
    int line = 1;
    // The whole text is checked before any parsing, with its own line count.
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) ++line;
        if (!IsText(c)) Fault(fileName, line, QStringLiteral("holds bytes that are not text"));
    }

    DataTable table;
    table.fileName = fileName;
    Parser parser(text, Tabbed(fileName, text) ? QLatin1Char('\t') : QLatin1Char(','), fileName);
    QStringList fields;
    int at = 0;
    while (parser.Next(fields, at)) {
        // The first record sets the width that every later record must match.
        const qsizetype width = table.records.isEmpty() ? fields.size() : table.records[0].size();
        if (fields.size() != width)
            Fault(fileName, at,
                  QStringLiteral("has %1 fields where the first line has %2")
                      .arg(fields.size())
                      .arg(width));
        // One more than the limit, for a first line that may hold names.
        if (table.records.size() > MaxRecords)
            Fault(fileName, at, QStringLiteral("is beyond %1 records").arg(MaxRecords));
        table.records.append(fields);
        table.lines.append(at);
    }
    if (table.records.isEmpty()) return table;

    // A line alone is a record, not names for none.
    QStringList names;
    for (const QString& f : table.records.first()) names.append(f.trimmed());
    // The first record can only be names if more records follow. Each trimmed name must be valid,
    // and indexOf finding it at its own position rules out repeats: "Name,Name" is read as data
    // with fields "1" and "2".
    table.named = table.records.size() > 1;
    for (qsizetype n = 0; n < names.size(); ++n)
        table.named = table.named && IsFieldName(names[n]) && names.indexOf(names[n]) == n;
    if (table.named) {
        table.fields = names;
        // The header is removed from records and lines together, so the two lists stay aligned.
        table.records.removeFirst();
        table.lines.removeFirst();
    } else {
        for (int n = 1; n <= names.size(); ++n) table.fields.append(QString::number(n));
    }
    // Once the names are removed, the limit applies to the data records alone.
    if (table.records.size() > MaxRecords)
        Fault(fileName, table.lines.last(), QStringLiteral("is beyond %1 records").arg(MaxRecords));
    return table;
}

DataTable ReadDataTable(const QString& path) {
    // One byte more than the limit, so that a larger file is told as such.
    const QByteArray bytes =
        basics::ReadRegularFile(path, MaxDataBytes + 1, basics::err::InvalidFileFormat, ReadAs);
    return ParseDataTable(bytes, path);
}

// Takes comma-separated numbers and ranges, 1-based as typed, and returns 0-based indices in the
// order given, keeping duplicates. With a count of 6, "3-5,1" gives {2,3,4,0}. On failure it
// stores the cause in error, if given, and returns nullopt.
std::optional<QList<int>> ParseRecordList(const QString& text, int count, QString* error) {
    auto fail = [&](const QString& cause) -> std::optional<QList<int>> {
        if (error) *error = cause;
        return std::nullopt;
    };
    static const QRegularExpression item(
        QStringLiteral("^\\s*(\\d{1,6})\\s*(?:-\\s*(\\d{1,6})\\s*)?$"));
    QList<int> chosen;
    for (const QString& part : text.split(QLatin1Char(','))) {
        if (part.trimmed().isEmpty()) continue;
        const QRegularExpressionMatch m = item.match(part);
        if (!m.hasMatch())
            return fail(QStringLiteral("The records '%1' are not understood: write numbers "
                                       "and ranges such as 1,3-5.")
                            .arg(text.trimmed()));
        const int from = m.captured(1).toInt();
        const int to = m.captured(2).isEmpty() ? from : m.captured(2).toInt();
        if (from > to)
            return fail(
                QStringLiteral("The range %1 of the records runs backwards.").arg(part.trimmed()));
        if (from < 1 || to > count)
            return fail(QStringLiteral("Record %1 does not exist: the data file has %2.")
                            .arg(from < 1 ? from : to)
                            .arg(count));
        // Repeated records count toward the limit too, so "1,1" chooses two discs.
        if (chosen.size() + (to - from + 1) > MaxRecords)
            return fail(QStringLiteral("The records '%1' choose more than %2 discs.")
                            .arg(text.trimmed())
                            .arg(MaxRecords));
        for (int r = from; r <= to; ++r) chosen.append(r - 1);
    }
    // An empty text, or one holding only commas, chooses every record.
    if (chosen.isEmpty())
        for (int r = 0; r < count; ++r) chosen.append(r);
    return chosen;
}

}  // namespace merge
