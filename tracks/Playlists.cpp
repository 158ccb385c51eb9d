/*
 * Reads M3U, PLS and XSPF playlists into a TrackList. Each reader parses its own syntax into
 * partial rows, each with the source line it came from, and passes every entry and its location to
 * an Entries object. Entries finds the local file, lets that file's tags override title, performer
 * and length, numbers the row and adds it through AddRow, which enforces MaxRows. Entries keeps
 * one tags slot per row so that Finish can hand them to HeadingFromTags. Heading fields the
 * playlist names itself go onto List() before Finish, which must come last because it moves the
 * list out.
 */
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>
#include <map>

#include "tracks/AudioFiles.h"
#include "tracks/Readers.h"
#include "tracks/SourceText.h"

namespace tracks::detail {

namespace {

// A playlist's entries become rows the same way whatever the playlist's kind: what the list
// says, then what the entry's audio file says of itself where it can be read.
class Entries {
public:
    // folder_ is the playlist's absolute folder; EntryFile resolves relative entries against it.
    Entries(const QString& path, const QString& readAs)
        : path_(path), readAs_(readAs), folder_(QFileInfo(path).absolutePath()) {}

    // `location` as the playlist writes it: a path or a URL; `resolved` the local file when the
    // caller has already found it (XSPF resolves its URLs itself).
    void Add(Track row, const QString& location, int line, const QString* resolved = nullptr) {
        // A given `resolved` is used even when it is empty, as XSPF passes for a non-file URL. In
        // that case no tags are read, and the location still supplies the name.
        const QString file = resolved ? *resolved : EntryFile(location, folder_);
        std::optional<AudioTags> tags;
        // For an entry with no local file, tags stays empty, so its row keeps only what the list
        // says.
        if (!file.isEmpty()) tags = ReadAudioTags(file);
        // A length the list gives for a file that is gone may be of another file by now.
        if (!file.isEmpty() && !QFileInfo::exists(file)) row.lengthMs = -1;
        // Tag values replace the list's only where they are present. A file tagged with no title
        // keeps the #EXTINF display name.
        if (tags) {
            if (!tags->title.isEmpty()) row.title = tags->title;
            if (!tags->performer.isEmpty()) row.performer = tags->performer;
            if (tags->lengthMs >= 0) row.lengthMs = tags->lengthMs;
        }
        // The fallback name comes from the location: "music/01 Intro.mp3" gives "01 Intro".
        if (row.title.isEmpty()) row.title = EntryName(location);
        // An XML text or a tag may run over lines; a row is one.
        row.title = row.title.simplified();
        row.performer = row.performer.simplified();
        // The number is 1-based and counted before the row is added, so the first row gets 1.
        row.number = int(list_.rows.size()) + 1;
        AddRow(list_, std::move(row), path_, readAs_, line);
        // The tags are pushed only after AddRow succeeds, so tags_[i] stays the tags of rows[i].
        tags_.push_back(std::move(tags));
    }

    // Readers use this only for heading fields. Adding rows here directly would put tags_ out of
    // step with rows.
    TrackList& List() { return list_; }

    // After Finish the object is spent: list_ has been moved out.
    TrackList Finish() {
        HeadingFromTags(list_, tags_);
        return std::move(list_);
    }

private:
    // The last part of a path or URL without its extension: the name a file goes by.
    static QString EntryName(const QString& location) {
        QString name = location;
        if (name.contains(QStringLiteral("://"))) name = QUrl(location).path();
        // Backslashes become slashes so that Windows paths split into parts on any platform.
        name.replace(u'\\', u'/');
        const QString base = QFileInfo(name).completeBaseName();
        return base.isEmpty() ? location : base;
    }

    QString path_, readAs_, folder_;
    TrackList list_;
    std::vector<std::optional<AudioTags>> tags_;
};

// "Artist - Title" as players write it; a title alone when there is no dash.
void SplitDisplayName(const QString& text, Track& row) {
    // Splits at the first " - " only: "A - B - C" gives performer "A" and title "B - C".
    const qsizetype dash = text.indexOf(QStringLiteral(" - "));
    if (dash < 0) {
        row.title = text.trimmed();
    } else {
        row.performer = text.left(dash).trimmed();
        row.title = text.mid(dash + 3).trimmed();
    }
}

// Seconds as playlists give them (whole or with a fraction) in milliseconds; -1 for unknown
// (negative, or no number); `ok` false for what is no number at all.
qint64 SecondsToMs(QStringView text, bool* ok) {
    // For "-1", ok is true and the result is -1. This is how PLS's "-1 for unknown" passes.
    const double seconds = text.trimmed().toDouble(ok);
    if (!*ok) return -1;
    // More than a thousand hours is no track's length.
    if (!(seconds >= 0) || seconds > 3.6e6) return -1;
    // Rounds to the nearest millisecond: "215.5" gives 215500.
    return qint64(seconds * 1000 + 0.5);
}

}  // namespace

// #EXTINF describes only the next entry line. #EXTALB, #EXTART and #PLAYLIST fill the heading, and
// other # lines are ignored.
TrackList ReadM3u(const QByteArray& bytes, const QString& path) {
    const QString readAs = QStringLiteral("an M3U playlist");
    const QStringList lines = SplitLines(DecodeText(bytes, path, readAs), path, readAs);
    Entries entries(path, readAs);
    std::optional<Track> info;  // from the #EXTINF line before an entry
    QString playlistTitle;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        if (line.startsWith(u'#')) {
            if (line.startsWith(QStringLiteral("#EXTINF:"), Qt::CaseInsensitive)) {
                // #EXTINF:SECONDS[ attributes],DISPLAY NAME
                const QStringView rest = QStringView(line).mid(8);
                const qsizetype comma = rest.indexOf(u',');
                // Anything after the first space is attributes. In "#EXTINF:123 key=\"v\",Artist -
                // Title" the length is "123" and the display name is "Artist - Title".
                QStringView seconds = comma < 0 ? rest : rest.left(comma);
                if (const qsizetype space = seconds.indexOf(u' '); space >= 0)
                    seconds = seconds.left(space);
                Track row;
                bool ok = false;
                row.lengthMs = SecondsToMs(seconds, &ok);
                if (!ok)
                    Fail(path, readAs, i + 1, QStringLiteral("#EXTINF needs a length in seconds"));
                if (row.lengthMs == 0) row.lengthMs = -1;  // players write 0 for "unknown" too
                if (comma >= 0) SplitDisplayName(rest.mid(comma + 1).toString(), row);
                // A second #EXTINF before an entry replaces the first.
                info = row;
            } else if (line.startsWith(QStringLiteral("#EXTALB:"), Qt::CaseInsensitive)) {
                // When a directive repeats, the last one wins.
                entries.List().album = line.mid(8).trimmed();
            } else if (line.startsWith(QStringLiteral("#EXTART:"), Qt::CaseInsensitive)) {
                entries.List().performer = line.mid(8).trimmed();
            } else if (line.startsWith(QStringLiteral("#PLAYLIST:"), Qt::CaseInsensitive)) {
                playlistTitle = line.mid(10).trimmed();
            }
            continue;
        }
        // An entry with no #EXTINF gets a default row: unknown length, with the title taken from
        // its tags or its file name.
        entries.Add(info.value_or(Track{}), line, i + 1);
        // Reset so that one #EXTINF does not carry over to the next entry.
        info.reset();
    }
    // #EXTALB takes precedence over #PLAYLIST, whichever comes first in the file.
    if (entries.List().album.isEmpty()) entries.List().album = playlistTitle;
    return entries.Finish();
}

// Keys are gathered by entry number over the whole file, and the rows are built afterwards in
// number order.
TrackList ReadPls(const QByteArray& bytes, const QString& path) {
    const QString readAs = QStringLiteral("a PLS playlist");
    const QStringList lines = SplitLines(DecodeText(bytes, path, readAs), path, readAs);
    struct Entry {
        QString file, title;
        qint64 lengthMs = -1;
        int line = 0;
    };
    // The map orders entries numerically, so File2 comes before File10, and gaps in numbering are
    // allowed.
    std::map<qint64, Entry> numbered;
    bool inPlaylist = false, seenSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        const QString text = lines[i].trimmed();
        if (text.isEmpty() || text.startsWith(u';') || text.startsWith(u'#')) continue;
        if (text.startsWith(u'[')) {
            // Keys of other sections are ignored, but their lines must still be KEY=VALUE.
            inPlaylist = text.compare(QStringLiteral("[playlist]"), Qt::CaseInsensitive) == 0;
            seenSection = true;
            continue;
        }
        // A key before any section header is an error.
        if (!seenSection)
            Fail(path, readAs, line, QStringLiteral("it does not start with [playlist]"));
        const qsizetype equals = text.indexOf(u'=');
        // equals <= 0 covers both a line with no '=' and one with an empty key.
        if (equals <= 0) Fail(path, readAs, line, QStringLiteral("the line is no KEY=VALUE"));
        if (!inPlaylist) continue;
        // Keys are lower-cased so that "File1" and "file1" match.
        const QString key = text.left(equals).trimmed().toLower();
        const QString value = text.mid(equals + 1).trimmed();
        // FileN, TitleN, LengthN; NumberOfEntries and Version say nothing the entries do not.
        const QString kind = key.startsWith(u"file")     ? QStringLiteral("file")
                             : key.startsWith(u"title")  ? QStringLiteral("title")
                             : key.startsWith(u"length") ? QStringLiteral("length")
                                                         : QString();
        if (kind.isEmpty()) continue;
        bool ok = false;
        // The rest of the key is the number: "file12" gives 12, while "titlex" or "file0" fail.
        const qint64 n = QStringView(key).mid(kind.size()).toLongLong(&ok);
        if (!ok || n < 1)
            Fail(path, readAs, line,
                 QStringLiteral("'%1' has no entry number").arg(text.left(equals)));
        // The cap counts distinct numbers as they appear. The 1001st new number fails even if some
        // of them never get a File line.
        if (!numbered.count(n) && numbered.size() >= std::size_t(MaxRows))
            Fail(path, readAs, line, QStringLiteral("it has more than %1 tracks").arg(MaxRows));
        Entry& entry = numbered[n];
        if (kind == u"file") {
            entry.file = value;
            // The FileN line is the row's line in messages. A repeated FileN replaces the earlier
            // one.
            entry.line = line;
        } else if (kind == u"title") {
            entry.title = value;
        } else {
            entry.lengthMs = SecondsToMs(value, &ok);
            if (!ok)
                Fail(path, readAs, line,
                     QStringLiteral("%1 needs a length in seconds (-1 for unknown)")
                         .arg(text.left(equals)));
        }
    }
    if (!seenSection) Fail(path, readAs, 0, QStringLiteral("it has no [playlist] section"));
    Entries entries(path, readAs);
    for (auto& [n, entry] : numbered) {
        if (entry.file.isEmpty()) continue;  // a title or length of no entry
        Track row;
        row.title = entry.title;
        row.lengthMs = entry.lengthMs;
        entries.Add(std::move(row), entry.file, entry.line);
    }
    return entries.Finish();
}

TrackList ReadXspf(const QByteArray& bytes, const QString& path) {
    const QString readAs = QStringLiteral("an XSPF playlist");
    QXmlStreamReader xml(bytes);
    Entries entries(path, readAs);
    // A file URL of the playlist itself, so that a relative location like "a.flac" resolves into
    // its folder and absolute URLs stay as they are.
    const QUrl base = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // Messages name the reader's current line.
    auto fail = [&](const QString& cause) { Fail(path, readAs, int(xml.lineNumber()), cause); };

    // Returns false both for an empty document and for one that fails before its first element.
    if (!xml.readNextStartElement())
        fail(xml.hasError() ? xml.errorString() : QStringLiteral("it is empty"));
    if (xml.name() != u"playlist")
        fail(QStringLiteral("it is no XSPF playlist (its root is <%1>)").arg(xml.name()));
    TrackList& list = entries.List();
    QStringList albums;  // each track's <album>, which name the heading when they agree
    // Ends at the closing </playlist> or at a reader error, which is reported after the loop.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"title") {
            // The playlist's title names the album.
            list.album = xml.readElementText(QXmlStreamReader::SkipChildElements).simplified();
        } else if (xml.name() == u"creator") {
            list.performer = xml.readElementText(QXmlStreamReader::SkipChildElements).simplified();
        } else if (xml.name() == u"date") {
            // xs:dateTime; the day is what a label shows.
            list.date = xml.readElementText(QXmlStreamReader::SkipChildElements)
                            .trimmed()
                            .section(u'T', 0, 0);
        } else if (xml.name() == u"trackList") {
            while (xml.readNextStartElement()) {
                if (xml.name() != u"track") {
                    xml.skipCurrentElement();
                    continue;
                }
                // The row's line is where <track> starts.
                const int line = int(xml.lineNumber());
                Track row;
                QString location, album;
                while (xml.readNextStartElement()) {
                    const auto name = xml.name();
                    // Only the first <location> counts. Later ones fall to the final branch and
                    // are skipped.
                    if (name == u"location" && location.isEmpty()) {
                        location =
                            xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                    } else if (name == u"title") {
                        row.title =
                            xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                    } else if (name == u"album") {
                        album =
                            xml.readElementText(QXmlStreamReader::SkipChildElements).simplified();
                    } else if (name == u"creator") {
                        row.performer =
                            xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                    } else if (name == u"duration") {
                        bool ok = false;
                        const qint64 ms = xml.readElementText(QXmlStreamReader::SkipChildElements)
                                              .trimmed()
                                              .toLongLong(&ok);
                        // Whole milliseconds only. Unlike M3U, 0 is kept as a length.
                        if (!ok || ms < 0) fail(QStringLiteral("<duration> needs milliseconds"));
                        row.lengthMs = ms;
                    } else {
                        xml.skipCurrentElement();
                    }
                }
                // The error is raised at the end, once the loops have unwound.
                if (xml.hasError()) break;
                QString file;
                if (!location.isEmpty()) {
                    const QUrl url = base.resolved(QUrl(location));
                    // Non-file schemes leave file empty, so Entries reads no tags for them.
                    if (url.isLocalFile()) file = url.toLocalFile();
                }
                // Empty albums are appended too. Tracks split between "X" and none leave two
                // distinct values, so no album is taken.
                albums.append(album);
                entries.Add(std::move(row), location, line, &file);
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // Reports any error the reader met, including one that cut the track loop short.
    if (xml.hasError()) fail(xml.errorString());
    albums.removeDuplicates();
    // The playlist's own <title> takes precedence over the tracks' common album.
    if (list.album.isEmpty() && albums.size() == 1) list.album = albums.front();
    return entries.Finish();
}

}  // namespace tracks::detail
