// Data files read into records, and the fields of captions filled from them.

#include <QTemporaryDir>
#include <QtTest>

#include "basics/RuntimeError.h"
#include "merge/DataTable.h"
#include "merge/Fields.h"
#include "merge/Run.h"

using merge::DataTable;
using merge::Record;

namespace {

// Records as one string: values joined by '|', records by '/'.
QString Joined(const QList<QStringList>& records) {
    // Values are joined with '|' and records with '/'. An empty list gives "", the form the
    // "empty" row expects.
    QStringList parts;
    for (const QStringList& r : records) parts.append(r.join(QLatin1Char('|')));
    return parts.join(QLatin1Char('/'));
}

// Returns the RuntimeError's description, or an empty string when parsing succeeds. Other
// exception types pass through.
QString ErrorOf(const QByteArray& bytes, const QString& fileName) {
    try {
        merge::ParseDataTable(bytes, fileName);
    } catch (const basics::RuntimeError& e) {
        return e.Description();
    }
    return {};
}

}  // namespace

class TestMerge : public QObject {
    Q_OBJECT

private slots:
    // A UK English default locale makes dates come out day first, as the date row expects
    // ("14/12/2026").
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    // named says whether the first line was taken as field names. lines holds the 1-based line on
    // which each record starts.
    void readsRecords_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("records");
        QTest::addColumn<QList<int>>("lines");

        QTest::newRow("names and values")
            << QByteArray("name,title\nAnna,Demo\n") << "a.csv" << true << "name|title"
            << "Anna|Demo" << QList<int>{2};
        QTest::newRow("comma in quotes") << QByteArray("title,year\n\"Live, in Paris\",1999\n")
                                         << "a.csv" << true << "title|year"
                                         << "Live, in Paris|1999" << QList<int>{2};
        QTest::newRow("doubled quotes")
            << QByteArray("said\n\"She said \"\"hi\"\"\"\n") << "a.csv" << true << "said"
            << "She said \"hi\"" << QList<int>{2};
        QTest::newRow("line break in quotes, lines counted on")
            << QByteArray("a,b\n\"x\ny\",z\nw,v\n") << "a.csv" << true << "a|b"
            << "x\ny|z/w|v" << QList<int>{2, 4};
        QTest::newRow("CR LF, also inside quotes")
            << QByteArray("a,b\r\n\"x\r\ny\",2\r\n3,4") << "a.csv" << true << "a|b"
            << "x\ny|2/3|4" << QList<int>{2, 4};
        // Without names the fields are numbered from 1, and the first line becomes a record.
        QTest::newRow("no names: numbered fields")
            << QByteArray("Anna,1999\nBob,2001\n") << "a.csv" << false << "1|2"
            << "Anna|1999/Bob|2001" << QList<int>{1, 2};
        // A first line holding a number is not taken as names.
        QTest::newRow("a number is no name")
            << QByteArray("track,2024\nx,y\n") << "a.csv" << false << "1|2"
            << "track|2024/x|y" << QList<int>{1, 2};
        // Duplicate names also make the first line a record.
        QTest::newRow("two alike are no names")
            << QByteArray("a,a\n1,2\n") << "a.csv" << false << "1|2"
            << "a|a/1|2" << QList<int>{1, 2};
        // Names are trimmed; values keep their spaces as written.
        QTest::newRow("names trimmed, values not")
            << QByteArray(" name , disc title\n Anna ,x\n") << "a.csv" << true << "name|disc title"
            << " Anna |x" << QList<int>{2};
        // A .tsv name, or a tab in the first line (next row), makes tab the separator, so commas
        // in values stay text.
        QTest::newRow("TSV by its name")
            << QByteArray("name\ttitle\nA\tB, C\n") << "a.tsv" << true << "name|title"
            << "A|B, C" << QList<int>{2};
        QTest::newRow("TSV by its first line")
            << QByteArray("name\ttitle\nA\tB, C\n") << "a.txt" << true << "name|title"
            << "A|B, C" << QList<int>{2};
        // The byte order mark is dropped and is not part of the first name.
        QTest::newRow("UTF-8 with byte order mark")
            << QByteArray("\xEF\xBB\xBFnom,titre\nRen\xC3\xA9\x65,\xC3\x89t\xC3\xA9\n") << "a.csv"
            << true << "nom|titre" << QString::fromUtf8("Renée|Été") << QList<int>{2};
        QTest::newRow("UTF-8 without")
            << QByteArray("nom\nZo\xC3\xAB \xE2\x82\xAC\n") << "a.csv" << true << "nom"
            << QString::fromUtf8("Zoë €") << QList<int>{2};
        // Bytes that are not valid UTF-8 are read as Windows-1252.
        QTest::newRow("Windows-1252")
            << QByteArray("nom\nRen\xE9\x65 \x80 \x93x\x94\n") << "a.csv" << true << "nom"
            << QString::fromUtf8("Renée € “x”") << QList<int>{2};
        QTest::newRow("blank lines skipped")
            << QByteArray("a\n\nx\n\n\ny\n") << "a.csv" << true << "a"
            << "x/y" << QList<int>{3, 6};
        QTest::newRow("empty last field") << QByteArray("a,b\n1,\n") << "a.csv" << true << "a|b"
                                          << "1|" << QList<int>{2};
        QTest::newRow("a line alone is a record")
            << QByteArray("Anna,Demo\n") << "a.csv" << false << "1|2"
            << "Anna|Demo" << QList<int>{1};
        // Empty input gives no names, no fields and no records.
        QTest::newRow("empty") << QByteArray() << "a.csv" << false << ""
                               << "" << QList<int>{};
    }
    void readsRecords() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fileName);
        const DataTable table = merge::ParseDataTable(bytes, fileName);
        QTEST(table.named, "named");
        QTEST(table.fields.join(QLatin1Char('|')), "fields");
        QTEST(Joined(table.records), "records");
        QTEST(table.lines, "lines");
    }

    // cause only needs to appear in the message; the fixed prefix is checked separately.
    void refusesBadFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("cause");

        QTest::newRow("ragged") << QByteArray("a,b\n1,2\n3\n")
                                << "line 3 has 1 fields where the first line has 2";
        QTest::newRow("ragged after a line break in quotes")
            << QByteArray("a,b\n\"1\n\",2,3\n") << "line 2 has 3 fields";
        QTest::newRow("unclosed quote") << QByteArray("a,b\n1,2\n3,\"open\n4,5\n")
                                        << "line 3 opens a quote that is never closed";
        QTest::newRow("text after a quote")
            << QByteArray("a\n\"x\"y\n") << "line 2 has text after a closing quote";
        // The explicit length of 6 keeps the NUL byte, which would otherwise end the literal.
        QTest::newRow("not text") << QByteArray("a\nb\0c\n", 6)
                                  << "line 2 holds bytes that are not text";
        // MaxFields commas make MaxFields + 1 empty fields, one over the limit.
        QTest::newRow("too many fields")
            << QByteArray(merge::MaxFields, ',') << "line 1 has more than 256 fields";
        QByteArray many("n\n");
        // i <= MaxRecords adds MaxRecords + 1 data lines after the name line. The extra one sits
        // on line MaxRecords + 2, which is 10002 for a limit of 10000.
        for (int i = 0; i <= merge::MaxRecords; ++i) many += "x\n";
        QTest::newRow("too many records") << many << "line 10002 is beyond 10000 records";
        QTest::newRow("too large")
            << QByteArray(merge::MaxDataBytes + 1, 'x') << "it is larger than 16 MB";
    }
    void refusesBadFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, cause);
        // Every refusal must start with a prefix that names the file.
        const QString error = ErrorOf(bytes, QStringLiteral("people.csv"));
        QVERIFY2(error.startsWith(QLatin1String("Cannot read 'people.csv' as a data file: ")),
                 qPrintable(error));
        QVERIFY2(error.contains(cause), qPrintable(error));
    }

    // Reads from disk: fileName keeps the full path given, and a missing file raises an error
    // naming it.
    void readsFiles() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("discs.tsv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("title\tno\nA, b\t1\n");
        file.close();
        const DataTable table = merge::ReadDataTable(path);
        QCOMPARE(table.fileName, path);
        QCOMPARE(Joined(table.records), QStringLiteral("A, b|1"));
        try {
            merge::ReadDataTable(dir.filePath(QStringLiteral("gone.csv")));
            QFAIL("a missing file was read");
        } catch (const basics::RuntimeError& e) {
            QVERIFY(e.Description().contains(QLatin1String("gone.csv")));
        }
    }

    // The text uses 1-based record numbers and the result 0-based indices, for a table of 5
    // records. Empty text chooses every record.
    void choosesRecords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("chosen");  // empty: refused
        QTest::addColumn<QString>("error");

        QTest::newRow("all") << "" << QList<int>{0, 1, 2, 3, 4} << "";
        QTest::newRow("list and range") << "1,3-5" << QList<int>{0, 2, 3, 4} << "";
        // " 5 , 2,2" gives 4, 1, 1: spaces are ignored, the order is kept, and a repeat is not
        // dropped.
        QTest::newRow("order kept, repeats too") << " 5 , 2,2" << QList<int>{4, 1, 1} << "";
        QTest::newRow("none such") << "6" << QList<int>{} << "Record 6 does not exist";
        QTest::newRow("zero") << "0-2" << QList<int>{} << "Record 0 does not exist";
        QTest::newRow("backwards") << "4-2" << QList<int>{} << "runs backwards";
        QTest::newRow("not a list") << "1;2" << QList<int>{} << "not understood";
        QTest::newRow("open range") << "3-" << QList<int>{} << "not understood";
    }
    void choosesRecords() {
        QFETCH(QString, text);
        QFETCH(QList<int>, chosen);
        QFETCH(QString, error);
        QString why;
        const auto got = merge::ParseRecordList(text, 5, &why);
        if (chosen.isEmpty()) {
            // A refused list yields an empty result, with the reason written to why.
            QVERIFY(!got);
            QVERIFY2(why.contains(error), qPrintable(why));
        } else {
            QVERIFY2(got, qPrintable(why));
            QCOMPARE(*got, chosen);
        }
    }

    // missing holds the first unknown field name only: in the "missing field kept" row, ${other}
    // is unknown too, but only "nope" is expected.
    void fillsFields_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filled");
        QTest::addColumn<QString>("missing");

        QTest::newRow("named field") << "Title: ${title}!"
                                     << "Title: Live, in Paris!"
                                     << "";
        QTest::newRow("disc of discs") << "${disc} of ${discs}"
                                       << "7 of 12"
                                       << "";
        // A width needs a leading zero: ":03" pads to three digits, while ":3" in the "not fields"
        // row is left as text.
        QTest::newRow("leading zeros") << "No. ${disc:03}"
                                       << "No. 007"
                                       << "";
        // Padding never shortens: 42 padded to 2 stays "42".
        QTest::newRow("zeros on a value") << "${n:04}/${n:02}"
                                          << "0042/42"
                                          << "";
        QTest::newRow("date") << "${date}"
                              << "14/12/2026"
                              << "";
        QTest::newRow("spaces in and around a name") << "${ disc title }"
                                                     << "Été"
                                                     << "";
        QTest::newRow("accents in a name") << "${année}"
                                           << "1999"
                                           << "";
        QTest::newRow("missing field kept") << "${title} ${nope} ${other}"
                                            << "Live, in Paris ${nope} ${other}"
                                            << "nope";
        // "${a}b}" still holds the reference ${a}, which is unknown and so left as written and
        // reported. "$title" and "${}" are not references at all.
        QTest::newRow("not fields") << "$title ${} ${disc:3} ${a}b}"
                                    << "$title ${} ${disc:3} ${a}b}"
                                    << "a";
        QTest::newRow("nothing to fill") << "plain"
                                         << "plain"
                                         << "";
    }
    // disc, discs and date come from the record's own members, not from its field list.
    void fillsFields() {
        QFETCH(QString, text);
        Record record;
        record.fields = QStringList{"title", "n", "disc title", QString::fromUtf8("année")};
        record.values = QStringList{"Live, in Paris", "42", QString::fromUtf8("Été"), "1999"};
        record.disc = 7;
        record.discs = 12;
        record.date = QDate(2026, 12, 14);
        QString missing;
        QTEST(merge::Fill(text, record, &missing), "filled");
        QTEST(missing, "missing");
    }

    void numberedFieldsWithoutNames() {
        // Without names the fields are numbered, so ${1} and ${2} reach the first and second
        // values.
        const DataTable table = merge::ParseDataTable("Anna,Demo\n", QStringLiteral("a.csv"));
        Record record;
        record.fields = table.fields;
        record.values = table.records.first();
        QCOMPARE(merge::Fill(QStringLiteral("${2} by ${1}"), record),
                 QStringLiteral("Demo by Anna"));
    }

    // discs encodes each record produced as disc/discs:first value, or holds words of the expected
    // error.
    void runsOfDiscs_data() {
        QTest::addColumn<bool>("data");
        QTest::addColumn<QString>("records");
        QTest::addColumn<QString>("series");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("discs");  // "disc/discs:name" each; or the error's words

        QTest::newRow("every record") << true << ""
                                      << "" << 1 << "1/3:a 2/3:b 3/3:c";
        // Records 3 and 1 with two copies each make 4 discs in the chosen order, each copy placed
        // right after its record.
        QTest::newRow("chosen, copies") << true << "3,1"
                                        << "" << 2 << "1/4:c 2/4:c 3/4:a 4/4:a";
        // A series renumbers the discs, but discs still counts the run: 3.
        QTest::newRow("records numbered through a series")
            << true << ""
            << "101-200" << 1 << "101/3:a 102/3:b 103/3:c";
        // With no data file, the series alone makes records with no values, so nothing follows the
        // colon.
        QTest::newRow("series alone") << false << ""
                                      << "1-5" << 1 << "1/5: 2/5: 3/5: 4/5: 5/5:";
        // From 10 to 35 in steps of 10 gives 10, 20 and 30; 35 is not reached.
        QTest::newRow("series with a step") << false << ""
                                            << "10-35:10" << 1 << "10/3: 20/3: 30/3:";
        QTest::newRow("series alone, copies") << false << ""
                                              << "7-8" << 2 << "7/4: 7/4: 8/4: 8/4:";
        // The series must number at least as many discs as the run holds.
        QTest::newRow("series too short")
            << true << ""
            << "1-2" << 1 << "The series 1-2 numbers 2 discs; the run has 3.";
        QTest::newRow("records not there") << true << "4"
                                           << "" << 1 << "Record 4 does not exist";
    }
    void runsOfDiscs() {
        QFETCH(bool, data);
        QFETCH(QString, records);
        QFETCH(QString, series);
        QFETCH(int, copies);
        const DataTable table = merge::ParseDataTable("name\na\nb\nc\n", QStringLiteral("d.csv"));
        merge::RunSettings settings;
        settings.dataFile = data ? QStringLiteral("d.csv") : QString();
        settings.records = records;
        // No reason pointer is passed, because every series in the table is valid.
        if (!series.isEmpty()) settings.series = merge::ParseSeries(series, nullptr);
        settings.copies = copies;
        QStringList got;
        try {
            for (const Record& r :
                 merge::MakeRun(settings, data ? &table : nullptr, QDate(2026, 12, 14)))
                got.append(
                    QStringLiteral("%1/%2:%3").arg(r.disc).arg(r.discs).arg(r.values.value(0)));
        } catch (const basics::RuntimeError& e) {
            got.append(e.Description());
        }
        const QString joined = got.join(QLatin1Char(' '));
        QFETCH(QString, discs);
        // contains lets the error rows match on a few words of the message.
        QVERIFY2(joined.contains(discs), qPrintable(joined));
    }

    void seriesText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");  // as written back, or the error's words

        QTest::newRow("from-to") << " 1 - 12 "
                                 << "1-12";
        QTest::newRow("step") << "10-100:10"
                              << "10-100:10";
        // A step of 1 is left out when written back.
        QTest::newRow("step of one") << "3-4:1"
                                     << "3-4";
        QTest::newRow("backwards") << "5-1"
                                   << "runs backwards";
        QTest::newRow("step zero") << "1-5:0"
                                   << "step must be 1 or more";
        QTest::newRow("too many") << "1-10001"
                                  << "more than 10000 discs";
        // A leading minus is not understood; it does not make a negative start.
        QTest::newRow("negative") << "-3-4"
                                  << "not understood";
        QTest::newRow("one number") << "12"
                                    << "not understood";
    }
    void seriesText() {
        QFETCH(QString, text);
        QString why;
        const auto series = merge::ParseSeries(text, &why);
        QFETCH(QString, read);
        const QString got = series ? merge::SeriesText(*series) : why;
        QVERIFY2(series ? got == read : got.contains(read), qPrintable(got));
    }

    // The first call has every field present and must not throw. The second must name the missing
    // field, the file and the line.
    void missingFieldNamesFieldFileAndLine() {
        Record record;
        record.fileName = QStringLiteral("people.csv");
        record.line = 4;
        record.fields = QStringList{QStringLiteral("name")};
        record.values = QStringList{QStringLiteral("Anna")};
        merge::CheckFields(QStringLiteral("${name}"), record);
        try {
            merge::CheckFields(QStringLiteral("${name}: ${title}"), record);
            QFAIL("a missing field passed");
        } catch (const basics::RuntimeError& e) {
            QVERIFY2(e.Description().contains(QLatin1String("${title}")) &&
                         e.Description().contains(QLatin1String("people.csv")) &&
                         e.Description().contains(QLatin1String("line 4")),
                     qPrintable(e.Description()));
        }
    }
};

QTEST_GUILESS_MAIN(TestMerge)
#include "tst_merge.moc"
