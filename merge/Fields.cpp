/*
 * Fills the ${…} fields of a caption from one disc's Record. FieldsIn finds each field's place,
 * length, name and zero width, and Fill copies the text around the fields and puts in what ValueOf
 * gives. CheckFields runs Fill only to learn the first field that has no value.
 */
#include "merge/Fields.h"

#include <QLocale>
#include <QRegularExpression>
#include <optional>

#include "basics/RuntimeError.h"
#include "merge/DataTable.h"

namespace merge {

namespace {

// Enough for a disc number; more would only let a caption ask for a line of zeros.
constexpr int MaxWidth = 9;

// disc, discs and date are answered before the data file's names are looked at, so a data file's
// own field of one of those names is never used. Any other name is found by its place among the
// record's field names.
std::optional<QString> ValueOf(const FieldUse& use, const Record& record) {
    QString value;
    if (use.name == QLatin1String("disc")) {
        value = QString::number(record.disc);
    } else if (use.name == QLatin1String("discs")) {
        value = QString::number(record.discs);
    } else if (use.name == QLatin1String("date")) {
        value = QLocale().toString(record.date.isValid() ? record.date : QDate::currentDate(),
                                   QLocale::ShortFormat);
    } else {
        const qsizetype i = record.fields.indexOf(use.name);
        if (i < 0 || i >= record.values.size()) return std::nullopt;
        value = record.values[i];
    }
    // The width counts the sign: with width 3, "7" becomes "007" and "-7" becomes "-07". A value
    // already that long is left as it is.
    if (use.width > value.size()) {
        // Zeros go after a sign, so that -7 in three digits is -07.
        const qsizetype sign = value.startsWith(QLatin1Char('-')) ? 1 : 0;
        value.insert(sign, QString(use.width - value.size(), QLatin1Char('0')));
    }
    return value;
}

}  // namespace

QList<FieldUse> FieldsIn(const QString& text) {
    static const QRegularExpression field(
        QStringLiteral("\\$\\{\\s*([\\p{L}_][\\p{L}\\p{N}_.\\- ]*?|\\d{1,3})\\s*(?::0(\\d))?\\}"),
        QRegularExpression::UseUnicodePropertiesOption);
    QList<FieldUse> uses;
    if (!text.contains(QLatin1String("${"))) return uses;
    for (auto it = field.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        FieldUse use;
        use.at = m.capturedStart();
        use.length = m.capturedLength();
        // The lazy name and the trailing \s* keep spaces out of the name: "${ Title :02}" gives
        // the name "Title", width 2 and a length of 13 from the "$".
        use.name = m.captured(1);
        use.width = std::min(MaxWidth, m.captured(2).toInt());
        uses.append(use);
    }
    return uses;
}

QString Fill(const QString& text, const Record& record, QString* missing) {
    const QList<FieldUse> uses = FieldsIn(text);
    if (uses.isEmpty()) return text;
    QString filled;
    qsizetype from = 0;
    for (const FieldUse& use : uses) {
        filled += QStringView(text).mid(from, use.at - from);
        from = use.at + use.length;
        if (const std::optional<QString> value = ValueOf(use, record)) {
            filled += *value;
            continue;
        }
        // Only the first missing name is kept, and only when `missing` starts empty. The field's
        // own text stays in the result.
        if (missing && missing->isEmpty()) *missing = use.name;
        filled += QStringView(text).mid(use.at, use.length);
    }
    filled += QStringView(text).mid(from);
    return filled;
}

void CheckFields(const QString& text, const Record& record) {
    QString missing;
    Fill(text, record, &missing);
    if (missing.isEmpty()) return;
    const QString where = record.fileName.isEmpty()
                              ? QStringLiteral("there is no data file")
                              : QStringLiteral("'%1' has no field \"%2\" (the record on line %3)")
                                    .arg(record.fileName, missing)
                                    .arg(record.line);
    throw basics::RuntimeError(
        basics::err::InvalidPropertyValue,
        QStringLiteral("The field ${%1} has no value: %2.").arg(missing, where));
}

}  // namespace merge
