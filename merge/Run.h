#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "merge/Fields.h"

namespace merge {

struct DataTable;

// Numbers for ${disc}: from, to and step, all positive, from no greater than to.
struct Series {
    int from = 1;
    int to = 1;
    int step = 1;

    int Count() const { return (to - from) / step + 1; }
    bool operator==(const Series&) const = default;
};

// "FROM-TO" or "FROM-TO:STEP", e.g. 1-12 or 10-100:10. Nothing, with the cause in `error`,
// for anything else, a series that runs backwards or one of more than MaxRecords discs.
std::optional<Series> ParseSeries(const QString& text, QString* error);
QString SeriesText(const Series& series);

// Where the discs of a run get their values.
struct RunSettings {
    QString dataFile;              // empty: no data file
    QString records;               // the records chosen, as ParseRecordList reads them
    std::optional<Series> series;  // numbers the discs
    int copies = 1;                // of each record

    bool IsRun() const { return !dataFile.isEmpty() || series.has_value(); }
    bool operator==(const RunSettings&) const = default;
};

// The discs of a run, one record each, in printing order. With a data file (`table`): each
// chosen record `copies` times, numbered 1, 2, ... or through the series when there is one
// (which must then hold a number for every disc); with a series alone: one disc for each of
// its numbers. Every disc is of `date`. Throws basics::RuntimeError for records that are not
// understood, a series too short for the discs, or more than MaxRecords discs.
QList<Record> MakeRun(const RunSettings& settings, const DataTable* table, QDate date);

}  // namespace merge
