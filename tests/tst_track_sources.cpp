// Where a track list's rows come from: each kind of source read into rows and a heading, in
// every encoding it comes in; what it cannot be read from costs one message naming the file,
// the line and the cause.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "basics/RuntimeError.h"
#include "tracks/TrackList.h"
#include "tracks/TrackSource.h"

using namespace tracks;

Q_DECLARE_METATYPE(tracks::TrackList)

namespace {

const QString DataDir = QStringLiteral(ORBELLINE_SOURCE_DIR "/tests/data/tracks");

// A list as one line a row, so that a case states what it expects in a few lines:
// "heading: ALBUM / PERFORMER / DATE" then "N. TITLE — PERFORMER [LENGTH]".
QString Describe(const TrackList& list) {
    QStringList lines;
    if (!list.album.isEmpty() || !list.performer.isEmpty() || !list.date.isEmpty())
        lines << QStringLiteral("heading: %1 / %2 / %3").arg(list.album, list.performer, list.date);
    for (const Track& row : list.rows) {
        QString line = QStringLiteral("%1. %2").arg(row.number).arg(row.title);
        if (!row.performer.isEmpty()) line += QStringLiteral(" — ") + row.performer;
        if (row.isFolder) line += QStringLiteral(" (folder)");
        line += QStringLiteral(" [%1]").arg(RowLength(row));
        lines << line;
    }
    return lines.join(u'\n');
}

Track Row(qint64 lengthMs, qint64 sizeBytes = -1) {
    Track t;
    t.lengthMs = lengthMs;
    t.sizeBytes = sizeBytes;
    return t;
}

}  // namespace

class TestTrackSources : public QObject {
    Q_OBJECT

private slots:
    void formatLength_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown") << qint64(-1) << QString();
        QTest::newRow("zero") << qint64(0) << "0:00";
        QTest::newRow("rounds down") << qint64(59'499) << "0:59";
        QTest::newRow("rounds up into a minute") << qint64(59'500) << "1:00";
        QTest::newRow("minutes") << qint64(12 * 60'000 + 5'000) << "12:05";
        QTest::newRow("just under an hour") << qint64(3'599'000) << "59:59";
        QTest::newRow("an hour") << qint64(3'600'000) << "1:00:00";
        QTest::newRow("hours") << qint64(2 * 3'600'000 + 3 * 60'000 + 4'000) << "2:03:04";
    }
    void formatLength() {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(FormatLength(ms), text);
    }

    void totalLine_data() {
        QTest::addColumn<TrackList>("list");
        QTest::addColumn<QString>("total");
        QTest::newRow("empty") << TrackList{} << QString();
        QTest::newRow("lengths") << TrackList{{}, {}, {}, {Row(60'000), Row(2'892'000 - 60'000)}}
                                 << "Total 48:12";
        QTest::newRow("over an hour")
            << TrackList{{}, {}, {}, {Row(3'000'000), Row(700'000)}} << "Total 1:01:40";
        // A total that left a track out would be wrong on the label.
        QTest::newRow("one length unknown")
            << TrackList{{}, {}, {}, {Row(60'000), Row(-1)}} << QString();
        QTest::newRow("sizes of a data disc")
            << TrackList{{}, {}, {}, {Row(-1, 3 << 20), Row(-1, 1 << 19)}} << "Total 3.5 MB";
        QTest::newRow("bytes") << TrackList{{}, {}, {}, {Row(-1, 12)}} << "Total 12 bytes";
    }
    void totalLine() {
        QFETCH(TrackList, list);
        QFETCH(QString, total);
        QCOMPARE(TotalLine(list), total);
    }

    // Committed source files and what they give.
    void read_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain text") << "plain.txt"
                                    << "1. Intro [0:45]\n"
                                       "2. Second Song [3:05]\n"
                                       "3. Third [1:02:03]\n"
                                       "4. No length here []\n"
                                       "5. 10:30 []";
    }
    void read() {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QCOMPARE(Describe(ReadTrackSource(DataDir + u'/' + file)), expected);
    }
};

QTEST_GUILESS_MAIN(TestTrackSources)
#include "tst_track_sources.moc"
