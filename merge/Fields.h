#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace merge {

// The values one disc of a run is drawn with: a record of the data file (if there is one),
// the disc's number and how many discs there are, and the day of the run.
struct Record {
    QString fileName;    // the data file, for messages; empty without one
    int line = 0;        // the line the record begins on; 0 without a data file
    QStringList fields;  // names, as the data file gives them
    QStringList values;  // one for each name
    int disc = 1;        // ${disc}
    int discs = 1;       // ${discs}
    QDate date;          // ${date}; today when not set
};

// A place for a value in a caption: ${name}, or ${name:0N} for a number shown with at
// least N digits (leading zeros). Names are those of IsFieldName, plus the numbers of a
// data file without names; "${" that does not begin one is kept as written.
struct FieldUse {
    qsizetype at = 0;      // where "${" stands
    qsizetype length = 0;  // up to and with "}"
    QString name;
    int width = 0;  // digits to fill to with zeros; 0 for none
};
QList<FieldUse> FieldsIn(const QString& text);

// `text` with each field filled from `record`; a field the record has no value for stays as
// written, and its name goes to `missing` when that is given (the first such field).
QString Fill(const QString& text, const Record& record, QString* missing = nullptr);

// Throws basics::RuntimeError (InvalidPropertyValue) when `text` has a field that `record`
// has no value for, naming the field and, with a data file, the file and the record's line.
void CheckFields(const QString& text, const Record& record);

}  // namespace merge
