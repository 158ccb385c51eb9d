// Where a track list's rows come from: each kind of source read into rows and a heading, in
// every encoding it comes in; what it cannot be read from costs one message naming the file,
// the line and the cause.

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "basics/RuntimeError.h"
#include "tracks/TrackList.h"
#include "tracks/TrackSource.h"

using namespace tracks;

Q_DECLARE_METATYPE(tracks::TrackList)

namespace {

const QString DataDir = QStringLiteral(ORBELLINE_SOURCE_DIR "/tests/data/tracks");

// A list as one line a row, so that a case states what it expects in a few lines:
// "heading: ALBUM / PERFORMER / DATE", then "N. TITLE — PERFORMER [MS]" (a data disc's rows
// "TITLE/ {BYTES}" for a folder, "TITLE {BYTES}" for a file).
QString Describe(const TrackList& list) {
    QStringList lines;
    if (!list.album.isEmpty() || !list.performer.isEmpty() || !list.date.isEmpty())
        lines << QStringLiteral("heading: %1 / %2 / %3").arg(list.album, list.performer, list.date);
    for (const Track& row : list.rows) {
        QString line = row.number > 0 ? QStringLiteral("%1. ").arg(row.number) : QString();
        line += row.title;
        if (row.isFolder) line += u'/';
        if (!row.performer.isEmpty()) line += QStringLiteral(" — ") + row.performer;
        if (row.lengthMs >= 0) line += QStringLiteral(" [%1]").arg(row.lengthMs);
        if (row.sizeBytes >= 0) line += QStringLiteral(" {%1}").arg(row.sizeBytes);
        lines << line;
    }
    return lines.join(u'\n');
}

QString Message(const std::function<void()>& read) {
    try {
        read();
    } catch (const basics::RuntimeError& e) {
        return e.Description();
    }
    return QStringLiteral("(no error)");
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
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

    // Committed source files and what they give. Lengths are in milliseconds: a cue sheet's
    // come from frames at 75 a second and from its audio files' own lengths.
    void read_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain text") << "plain.txt"
                                    << "1. Intro [45000]\n"
                                       "2. Second Song [185000]\n"
                                       "3. Third [3723000]\n"
                                       "4. No length here\n"
                                       "5. 10:30";
        // Quoted and unquoted names, a quote inside one, the disc's performer left out of its
        // rows, INDEX 00 and the gaps that are no part of the file, the last track's end from
        // the FLAC file's length (10 s).
        QTest::newRow("cue sheet") << "single.cue"
                                   << "heading: Disc Wörld / The Orbs / 1999\n"
                                      "1. One [3493]\n"
                                      "2. Two \"quoted\" inside — Guest [3506]\n"
                                      "3. Three Unquoted [3000]";
        QTest::newRow("cue sheet in lower case, CR LF, UTF-8 with a BOM")
            << "lower-bom.cue"
            << "heading: Lower Case / The Orbs / \n"
               "1. First [4000]\n"
               "2. Second [5000]";
        QTest::newRow("cue sheet in Windows-1252") << "cp1252.cue"
                                                   << "heading: Café Noël / Chœur – “Live” / \n"
                                                      "1. € Naïve [10000]";
        QTest::newRow("cue sheet in UTF-16") << "utf16.cue"
                                             << "heading: Wide “Text” /  / \n"
                                                "1. Ω [10000]";
        QTest::newRow("cue sheet of one file a track") << "files.cue"
                                                       << "heading: One File a Track /  / \n"
                                                          "1. Short [3000]\n"
                                                          "2. Long [10000]";
        // Track 2's pregap is the end of the first file: track 1 ends with that file (3 s).
        QTest::newRow("cue sheet with the gaps appended") << "gaps-appended.cue"
                                                          << "1. Before [3000]\n"
                                                             "2. Gap in the file before [4000]\n"
                                                             "3. After [6000]";
        QTest::newRow("cue sheet whose audio is missing") << "missing-audio.cue"
                                                          << "1. Known [90000]\n"
                                                             "2. Last of a missing file";
        // Tags win over what the list says; a missing file keeps the list's title, not its
        // length; a stream keeps both; a Windows path is found.
        QTest::newRow("M3U") << "list.m3u"
                             << "heading: Road Trip /  / \n"
                                "1. Morning — The Orbs [3000]\n"
                                "2. Missing Song — Someone\n"
                                "3. Radio Stream\n"
                                "4. ten [10000]";
        QTest::newRow("M3U8 with a BOM") << "list.m3u8"
                                         << "heading: Unicode Mix / Various / \n"
                                            "1. Sông ♫ — Ärtist\n"
                                            "2. Not Split [90000]";
        QTest::newRow("M3U in Windows-1252") << "latin.m3u"
                                             << "1. Jóga — Björk";
        QTest::newRow("PLS") << "list.pls"
                             << "1. Morning — The Orbs [3000]\n"
                                "2. Gone\n"
                                "3. Stream";
        QTest::newRow("XSPF") << "list.xspf"
                              << "heading: Shared Mix / DJ Orb / 2005-01-08\n"
                                 "1. Morning — The Orbs [3000]\n"
                                 "2. Gone & Forgotten — Somebody\n"
                                 "3. stream [61000]";
        // FLAC, MP3 (whose encoder pads it to 2.16 s), Ogg Vorbis and WAV: by disc, then track
        // number, then name ("9" before "10"); the album's performer in the heading, a guest's on
        // the row; the log is no reason to take the folder for a data disc.
        QTest::newRow("folder of audio files") << "album"
                                               << "heading: Test Album / The Orbs / 2021\n"
                                                  "1. Morning [3000]\n"
                                                  "2. Noon Song [2160]\n"
                                                  "3. Évening [4000]\n"
                                                  "4. untagged 9 [2000]\n"
                                                  "5. untagged 10 [1000]\n"
                                                  "6. Encore — Guest Star [3000]";
        QTest::newRow("audio file") << "album/Zed.flac"
                                    << "heading: Test Album / The Orbs / 2021\n"
                                       "1. Morning [3000]";
        // Folders first, with all they hold; an MP3 among other files is one of them.
        QTest::newRow("data disc") << "datadisc"
                                   << "Photos 9/ {10}\n"
                                      "Photos 10/ {8}\n"
                                      "report 2.doc {11}\n"
                                      "report 10.doc {6}\n"
                                      "song.mp3 {2503}";
    }
    void read() {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QCOMPARE(Describe(ReadTrackSource(DataDir + u'/' + file)), expected);
    }

    // What cannot be read: one message, naming the file, the line where one is to blame, and
    // the cause.
    void refused_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("cue: a time out of range") << "bad-time.cue"
                                                  << "as a cue sheet: line 3: INDEX needs a time "
                                                     "as minutes:seconds:frames (75 a second).";
        QTest::newRow("cue: a track that starts before the one before it")
            << "backwards.cue"
            << "as a cue sheet: line 5: INDEX 01 comes before the one of the track before it.";
        QTest::newRow("cue: INDEX outside a track")
            << "index-first.cue"
            << "as a cue sheet: line 2: INDEX comes before any TRACK.";
        QTest::newRow("cue: a track that never starts")
            << "no-index.cue"
            << "as a cue sheet: line 4: the TRACK has no INDEX 01.";
        QTest::newRow("cue: text that is no cue sheet") << "not-a-cue.cue"
                                                        << "as a cue sheet: it has no TRACK.";
        QTest::newRow("cue: no text") << "binary.cue"
                                      << "as a cue sheet: line 1: it is not text (a zero byte).";
        QTest::newRow("PLS without its section")
            << "no-section.pls"
            << "as a PLS playlist: line 1: it does not start with [playlist].";
        QTest::newRow("PLS: a length that is no number")
            << "bad-length.pls"
            << "as a PLS playlist: line 3: Length1 needs a length in seconds (-1 for unknown).";
        QTest::newRow("PLS: a line that is no entry")
            << "no-equals.pls"
            << "as a PLS playlist: line 3: the line is no KEY=VALUE.";
        QTest::newRow("M3U: a length that is no number")
            << "bad-extinf.m3u"
            << "as an M3U playlist: line 2: #EXTINF needs a length in seconds.";
        QTest::newRow("XSPF: broken XML")
            << "broken.xspf"
            << "as an XSPF playlist: line 5: Opening and ending tag mismatch.";
        QTest::newRow("XSPF: an encoding name over two lines")
            << "bad-encoding.xspf"
            << "as an XSPF playlist: line 2: UTF -8 is an invalid encoding name.";
        QTest::newRow("XSPF: other XML")
            << "not-xspf.xspf"
            << "as an XSPF playlist: line 1: it is no XSPF playlist (its root is <html>).";
        QTest::newRow("audio file that is none")
            << "damaged.flac"
            << "as an audio file: it is no audio file TagLib reads, or damaged.";
    }
    void refused() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        const QString path = DataDir + u'/' + file;
        QCOMPARE(Message([&] { ReadTrackSource(path); }),
                 QStringLiteral("Cannot read '%1' ").arg(path) + message);
    }

    // Sources too large or too long for a label, made here rather than committed.
    void limits_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("file size")
            << "big.m3u" << QByteArray((4 << 20) + 1, 'a')
            << "as an M3U playlist: the file is too large (more than 4 MiB).";
        QTest::newRow("line length")
            << "long.cue" << QByteArray("REM\n") + QByteArray(4097, 'x')
            << "as a cue sheet: line 2: the line is longer than 4096 characters.";
        QByteArray rows;
        for (int i = 0; i < 1001; ++i) rows += "Song " + QByteArray::number(i) + "\n";
        QTest::newRow("rows") << "many.txt" << rows
                              << "as a track list: line 1001: it has more than 1000 tracks.";
        QByteArray tracks;
        for (int i = 1; i <= 100; ++i)
            tracks += "FILE a.wav WAVE\nTRACK " + QByteArray::number(i % 99 + 1) +
                      " AUDIO\nINDEX 01 00:00:00\n";
        QTest::newRow("tracks of a disc")
            << "many.cue" << tracks
            << "as a cue sheet: line 299: a disc holds no more than 99 tracks.";
    }
    void limits() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        Write(path, bytes);
        QCOMPARE(Message([&] { ReadTrackSource(path); }),
                 QStringLiteral("Cannot read '%1' ").arg(path) + message);
    }

    // A raw disc image: a data track, then audio whose end is the image's size (2352 bytes a
    // frame), not a length TagLib could read.
    void cueOfRawImage() {
        QTemporaryDir dir;
        Write(dir.filePath("disc.cue"),
              "FILE \"disc.bin\" BINARY\n"
              "  TRACK 01 MODE1/2352\n"
              "    INDEX 01 00:00:00\n"
              "  TRACK 02 AUDIO\n"
              "    TITLE \"Bonus Audio\"\n"
              "    INDEX 00 00:02:00\n"
              "    INDEX 01 00:04:00\n");
        QFile image(dir.filePath("disc.bin"));
        QVERIFY(image.open(QIODevice::WriteOnly));
        QVERIFY(image.resize(qint64(10 * 75) * 2352));  // 10 s of frames, sparse
        image.close();
        QCOMPARE(Describe(ReadTrackSource(dir.filePath("disc.cue"))), "2. Bonus Audio [6000]");
    }

    // A playlist entry that is a named pipe is never opened: it would keep the reader waiting.
    void entryThatIsAPipe() {
        QTemporaryDir dir;
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("pipe.mp3")).constData(), 0600) == 0);
        Write(dir.filePath("list.m3u"), "#EXTINF:10,Piped\npipe.mp3\n");
        QCOMPARE(Describe(ReadTrackSource(dir.filePath("list.m3u"))), "1. Piped [10000]");
        QCOMPARE(Message([&] { ReadTrackSource(dir.filePath("pipe.mp3")); }),
                 QStringLiteral("Cannot read '%1' as an audio file: it is no audio file TagLib "
                                "reads, or damaged.")
                     .arg(dir.filePath("pipe.mp3")));
    }

    void missingSource() {
        const QString path = DataDir + QStringLiteral("/nothing.cue");
        QCOMPARE(Message([&] { ReadTrackSource(path); }),
                 QStringLiteral("File not found: '%1'").arg(path));
    }

    // Dropped audio files make one list, ordered as their folder would be.
    void severalAudioFiles() {
        const QString album = DataDir + QStringLiteral("/album/");
        QCOMPARE(Describe(ReadTrackSources(
                     {album + "Bonus.flac", album + "untagged 9.wav", album + "Zed.flac"})),
                 "heading: Test Album / The Orbs / 2021\n"
                 "1. Morning [3000]\n"
                 "2. untagged 9 [2000]\n"
                 "3. Encore — Guest Star [3000]");
        QCOMPARE(Message([&] {
                     ReadTrackSources({album + "Zed.flac", album + "rip.log"});
                 }),
                 QStringLiteral("Cannot read '%1rip.log' as an audio file: only audio files make "
                                "one list together.")
                     .arg(album));
    }
};

QTEST_GUILESS_MAIN(TestTrackSources)
#include "tst_track_sources.moc"
