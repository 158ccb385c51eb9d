/*
 * Builds the discs of a run. ParseSeries and SeriesText read and write a series of ${disc}
 * numbers. MakeRun turns a data table, a series or both, with copies, into one Record a disc, and
 * refuses through Refuse a run of more than MaxRecords discs.
 */
#include "merge/Run.h"

#include <QRegularExpression>

#include "basics/RuntimeError.h"
#include "merge/DataTable.h"

namespace merge {

namespace {

[[noreturn]] void Refuse(const QString& cause) {
    throw basics::RuntimeError(basics::err::InvalidPropertyValue, cause);
}

}  // namespace

std::optional<Series> ParseSeries(const QString& text, QString* error) {
    auto fail = [&](const QString& cause) -> std::optional<Series> {
        if (error) *error = cause;
        return std::nullopt;
    };
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{1,6})\\s*-\\s*(\\d{1,6})\\s*(?::\\s*(\\d{1,6})\\s*)?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return fail(QStringLiteral("The series '%1' is not understood: write FROM-TO or "
                                   "FROM-TO:STEP, such as 1-12 or 10-100:10.")
                        .arg(text.trimmed()));
    Series s{m.captured(1).toInt(), m.captured(2).toInt(),
             m.captured(3).isEmpty() ? 1 : m.captured(3).toInt()};
    // A backwards series and a step of 0 are refused before Count, which divides by the step.
    // Count need not reach `to`: 1-12:5 gives 11/5+1 = 3 discs, numbered 1, 6 and 11.
    if (s.from > s.to)
        return fail(QStringLiteral("The series %1 runs backwards.").arg(text.trimmed()));
    if (s.step < 1) return fail(QStringLiteral("The series' step must be 1 or more."));
    if (s.Count() > MaxRecords)
        return fail(QStringLiteral("The series %1 has more than %2 discs.")
                        .arg(text.trimmed())
                        .arg(MaxRecords));
    return s;
}

QString SeriesText(const Series& s) {
    QString text = QStringLiteral("%1-%2").arg(s.from).arg(s.to);
    if (s.step != 1) text += QStringLiteral(":%1").arg(s.step);
    return text;
}

QList<Record> MakeRun(const RunSettings& settings, const DataTable* table, QDate date) {
    QList<Record> run;
    if (!table && !settings.series) return run;
    const int copies = std::max(1, settings.copies);
    if (table) {
        QString why;
        const auto chosen = ParseRecordList(settings.records, int(table->records.size()), &why);
        if (!chosen) Refuse(QStringLiteral("'%1': %2").arg(table->fileName, why));
        // An empty list chooses every record, so an empty choice here means the table holds no
        // records.
        if (chosen->isEmpty())
            Refuse(QStringLiteral("'%1' holds no records to print.").arg(table->fileName));
        // The product is taken in 64 bits, so a large number of copies cannot overflow before the
        // comparison.
        if (qint64(chosen->size()) * copies > MaxRecords)
            Refuse(QStringLiteral("%1 records of %2 copies each are more than %3 discs.")
                       .arg(chosen->size())
                       .arg(copies)
                       .arg(MaxRecords));
        // The copies of a record follow one another: records A and B with 2 copies give A, A, B,
        // B.
        for (int r : *chosen)
            for (int c = 0; c < copies; ++c) {
                Record record;
                record.fileName = table->fileName;
                record.line = table->lines[r];
                record.fields = table->fields;
                record.values = table->records[r];
                run.append(record);
            }
    } else {
        if (qint64(settings.series->Count()) * copies > MaxRecords)
            Refuse(QStringLiteral("The series of %1 discs, %2 copies each, is more than %3 discs.")
                       .arg(settings.series->Count())
                       .arg(copies)
                       .arg(MaxRecords));
        // A series alone gives default Records, without file, line or values; only disc, discs and
        // date are set below.
        run.resize(qsizetype(settings.series->Count()) * copies);
    }
    // With a data file the series must number every disc. A longer series is allowed, and its last
    // numbers go unused.
    if (settings.series && table && settings.series->Count() < run.size())
        Refuse(QStringLiteral("The series %1 numbers %2 discs; the run has %3.")
                   .arg(SeriesText(*settings.series))
                   .arg(settings.series->Count())
                   .arg(run.size()));
    for (qsizetype i = 0; i < run.size(); ++i) {
        Record& record = run[i];
        // A series alone gives each of its numbers as many copies as asked.
        const qsizetype step = table ? i : i / copies;
        // A series 1-3 alone with 2 copies: i from 0 to 5 gives steps 0,0,1,1,2,2 and discs
        // 1,1,2,2,3,3. With a data file each disc takes the next number, so 3 records, 2 copies
        // and 10-60:10 give 10 to 60. Without a series the number is the place in the run, from 1.
        record.disc = settings.series ? settings.series->from + int(step) * settings.series->step
                                      : int(i) + 1;
        record.discs = int(run.size());
        record.date = date;
    }
    return run;
}

}  // namespace merge
