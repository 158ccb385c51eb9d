#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace merge {

// What a data file may hold (docs/merge.md). Far beyond a run of discs anyone prints, and
// small enough that a file of nonsense is refused before it fills the memory.
constexpr qsizetype MaxDataBytes = 16 * 1024 * 1024;
constexpr int MaxRecords = 10000;
constexpr int MaxFields = 256;

// A data file read: the fields' names and one list of values a record, each as long as the
// names. Without a line of names the fields are numbered "1", "2", ...
struct DataTable {
    QString fileName;  // as the messages name it
    bool named = false;
    QStringList fields;
    QList<QStringList> records;
    QList<int> lines;  // the line (1-based) on which each record begins

    int Field(const QString& name) const { return int(fields.indexOf(name)); }
};

// Reads CSV (RFC 4180: fields in double quotes may hold separators, doubled quotes and line
// breaks) or TSV: tabs separate the fields when the file's name ends in .tsv or .tab, or
// when its first line holds a tab and no comma. UTF-8 with or without a byte order mark,
// otherwise Windows-1252. The first line names the fields when each of its fields is a
// name (see IsFieldName) and no two are alike. Blank lines are skipped.
//
// Throws basics::RuntimeError (InvalidFileFormat) naming `fileName`, the line and the
// cause: bytes that are not text, a record with another number of fields than the first,
// an unclosed quote, text after a closing quote, more than the limits above.
DataTable ParseDataTable(const QByteArray& bytes, const QString& fileName);

// Reads and parses the file; a file that cannot be read throws its error naming it.
DataTable ReadDataTable(const QString& path);

// A name a field can have in a caption's ${name}: a letter or underscore first, then
// letters, digits, underscores, hyphens, dots or spaces, not ending in a space.
bool IsFieldName(const QString& text);

// The records chosen by a list such as "1,3-5" (1-based, in the order given, repeats
// allowed), as 0-based indexes into `count` records; every record for an empty list.
// Nothing, with the cause in `error`, for a list that is not understood or names a record
// that is not there.
std::optional<QList<int>> ParseRecordList(const QString& text, int count, QString* error);

}  // namespace merge
