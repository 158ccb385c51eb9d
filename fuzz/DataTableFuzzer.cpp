// libFuzzer target for the data file reader and the fields it fills. Whatever the bytes, the
// reader gives records as wide as the fields, within the limits, each on a later line than
// the one before, names that a caption can use; or one error that names the file. Filling a
// caption from any record, with any text, keeps what is not a field as it was.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "basics/RuntimeError.h"
#include "merge/DataTable.h"
#include "merge/Fields.h"

namespace {

[[noreturn]] void Fault(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "data file fuzzer: %s\n%s\n", what, qPrintable(detail));
    std::abort();
}

void CheckTable(const merge::DataTable& table, const QString& name) {
    if (table.fileName != name) Fault("the table names another file", table.fileName);
    if (table.records.size() != table.lines.size()) Fault("records and lines differ in number");
    if (table.records.size() > merge::MaxRecords) Fault("more records than the limit");
    if (table.fields.size() > merge::MaxFields) Fault("more fields than the limit");
    if (!table.records.isEmpty() && table.fields.isEmpty()) Fault("records without fields");
    int line = 0;
    for (qsizetype r = 0; r < table.records.size(); ++r) {
        if (table.records[r].size() != table.fields.size())
            Fault("a record is not as wide as the fields", table.records[r].join(QLatin1Char('|')));
        if (table.lines[r] <= line) Fault("a record does not begin on a later line");
        line = table.lines[r];
    }
    for (qsizetype f = 0; f < table.fields.size(); ++f) {
        const QString& field = table.fields[f];
        if (table.named ? !merge::IsFieldName(field) : field != QString::number(f + 1))
            Fault("a field's name cannot be used in a caption", field);
        if (table.Field(field) != f) Fault("two fields of one name", field);
    }
}

void CheckFill(const merge::DataTable& table, const QString& text) {
    merge::Record record;
    record.fileName = table.fileName;
    record.fields = table.fields;
    if (!table.records.isEmpty()) {
        record.values = table.records.first();
        record.line = table.lines.first();
    }
    QString missing;
    const QString filled = merge::Fill(text, record, &missing);
    const QList<merge::FieldUse> uses = merge::FieldsIn(text);
    if (uses.isEmpty() && filled != text) Fault("a text without fields changed", text);
    qsizetype end = 0;
    for (const merge::FieldUse& use : uses) {
        if (use.at < end || use.length < 3 || use.at + use.length > text.size())
            Fault("a field lies outside its text or over another", text);
        end = use.at + use.length;
    }
    // Every field the record has fills; the one it lacks is said.
    try {
        merge::CheckFields(text, record);
        if (!missing.isEmpty()) Fault("a missing field passed the check", missing);
    } catch (const basics::RuntimeError& e) {
        if (missing.isEmpty()) Fault("a field with a value failed the check", e.Description());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& name : {QStringLiteral("fuzz.csv"), QStringLiteral("fuzz.tsv")}) {
        try {
            const merge::DataTable table = merge::ParseDataTable(bytes, name);
            CheckTable(table, name);
            // The values are captions' text, as good as any to fill.
            const qsizetype n = std::min<qsizetype>(table.records.size(), 4);
            for (qsizetype r = 0; r < n; ++r)
                for (const QString& value : table.records[r]) CheckFill(table, value);
            QString error;
            const auto chosen = merge::ParseRecordList(
                table.records.isEmpty() ? QString() : table.records.first().first(),
                int(table.records.size()), &error);
            if (chosen)
                for (int r : *chosen)
                    if (r < 0 || r >= table.records.size()) Fault("a chosen record is not there");
        } catch (const basics::RuntimeError& e) {
            const QString prefix = QStringLiteral("Cannot read '%1' as a data file: ").arg(name);
            if (!e.Description().startsWith(prefix))
                Fault("an error does not name the file", e.Description());
            for (QChar c : e.Description())
                if (c.category() == QChar::Other_Control)
                    Fault("an error holds a control character", e.Description());
        }
    }
    return 0;
}
