/*
 * Turns audio files and folders into track lists. ReadAudioTags reads one file's tags and length
 * through TagLib, and only for a regular file with an audio extension. ReadAudioFiles reads every
 * path and sorts the files by disc, then track, then natural file name. It numbers the rows by
 * their place and lets HeadingFromTags fill the heading from values the files agree on. ReadFolder
 * treats a folder of only audio and companion files as an album and passes it to ReadAudioFiles;
 * any other folder becomes rows of its entries with their sizes.
 */
#include "tracks/AudioFiles.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <climits>

#include "tracks/SourceText.h"

namespace tracks::detail {

namespace {

// TagLib's own list less the video containers, whose folders are no albums.
}  // namespace

const QStringList& AudioFileExtensions() {
    // The list is built once, on the first call. Names are lower-cased so that IsAudioName's
    // lower-cased suffix can match them directly.
    static const QStringList extensions = [] {
        QStringList list;
        for (const TagLib::String& ext : TagLib::FileRef::defaultFileExtensions()) {
            const QString name = QString::fromStdString(ext.to8Bit(true)).toLower();
            if (name != u"mp4" && name != u"m4v" && name != u"3g2") list.append(name);
        }
        return list;
    }();
    return extensions;
}

namespace {

// What an album's folder holds besides its audio: covers, scans, rip logs, cue sheets,
// playlists, checksums, booklets.
bool IsCompanionName(const QString& name) {
    static const QStringList extensions = {"jpg",    "jpeg", "png", "gif", "bmp", "webp",    "tif",
                                           "tiff",   "cue",  "log", "txt", "nfo", "m3u",     "m3u8",
                                           "pls",    "xspf", "md5", "sfv", "ffp", "accurip", "sha1",
                                           "sha256", "pdf",  "ini", "db"};
    // Only the last suffix counts, so "front.JPG" matches as "jpg". A name without a dot has an
    // empty suffix, is no companion, and so marks the folder as holding other files.
    return extensions.contains(QFileInfo(name).suffix().toLower());
}

QString FromTagLib(const TagLib::String& s) {
    // A tag may run over lines; a row is one.
    return QString::fromStdString(s.to8Bit(true)).simplified();
}

QString Property(const TagLib::PropertyMap& properties, const char* key) {
    const auto found = properties.find(key);
    if (found == properties.end() || found->second.isEmpty()) return {};
    // Only the first value of a property that has several is taken. An absent key or an empty
    // value list gives an empty string, which callers treat as no value.
    return FromTagLib(found->second.front());
}

// "2", "2/3": the number before the slash; 0 for anything else.
int LeadingNumber(const QString& text) {
    bool ok = false;
    // The text before the first slash is taken, so "2/3" and "2" both give 2. "/3", "two", zero
    // and negatives give 0, the same as no disc.
    const int n = text.section(u'/', 0, 0).trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// Names in the order people expect: runs of digits by their value ("Track 2" before
// "Track 10"), the rest without regard to case; the C locale's order, whoever reads it.
bool NaturalLess(const QString& a, const QString& b) {
    // i and j advance separately because digit runs of different length can hold the same value;
    // "Track 007" and "Track 7" each resume after their own run.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            // Compared as text without leading zeros: any length of digits, no overflow.
            QStringView da = QStringView(a).mid(i, ei - i), db = QStringView(b).mid(j, ej - j);
            while (da.size() > 1 && da[0] == u'0') da = da.mid(1);
            while (db.size() > 1 && db[0] == u'0') db = db.mid(1);
            // Once leading zeros are gone, the shorter run is the smaller number: "Track 2"
            // against "Track 10" compares "2" with "10" and returns true here. Runs of equal
            // length compare digit by digit.
            if (da.size() != db.size()) return da.size() < db.size();
            if (const int c = da.compare(db); c != 0) return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
        if (ca != cb) return ca < cb;
        ++i;
        ++j;
    }
    // When one name runs out first, the name with fewer characters left sorts first. When both end
    // together, as with "Track 07" and "track 7", plain QString order breaks the tie, so two
    // different names never compare equal.
    if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
    return a < b;
}

// The one value the files that give one agree on; empty when they differ.
QString CommonValue(const std::vector<std::optional<AudioTags>>& tags, QString AudioTags::*field) {
    QString common;
    for (const auto& t : tags) {
        if (!t) return {};  // an entry that says nothing of itself might disagree
        const QString& value = (*t).*field;
        // A file with no value for the field is skipped. One file naming the album while the rest
        // are silent still gives that album, but any absent tags, or two different values, give
        // empty.
        if (value.isEmpty()) continue;
        if (!common.isEmpty() && value != common) return {};
        common = value;
    }
    return common;
}

// Folders nest without end only through links, which are not followed; a folder of more
// entries than this is given no size rather than keep the reader busy.
constexpr int MaxCountedEntries = 100000;

qint64 FolderSize(const QString& path) {
    qint64 total = 0;
    int seen = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // The count covers only the entries the filter returns, not the folders walked through. -1
        // means no size, and callers store it as the row's size.
        if (++seen > MaxCountedEntries) return -1;
        // A negative size reported by QFileInfo is counted as 0.
        total += std::max<qint64>(0, it.fileInfo().size());
    }
    return total;
}

const QString FolderReadAs = QStringLiteral("a folder of tracks");

}  // namespace

bool IsAudioName(const QString& path) {
    return AudioFileExtensions().contains(QFileInfo(path).suffix().toLower());
}

std::optional<AudioTags> ReadAudioTags(const QString& path) {
    // A named pipe or a device would keep TagLib waiting or reading without end.
    const QFileInfo info(path);
    // The extension is checked before TagLib opens the file, so a readable audio file with another
    // extension is refused.
    if (!info.isFile() || !IsAudioName(path)) return std::nullopt;
    // The path is passed in the local 8-bit encoding. The true asks TagLib to read audio
    // properties, at Average accuracy, and lengthMs depends on those properties.
    const TagLib::FileRef file(QFile::encodeName(path).constData(), true,
                               TagLib::AudioProperties::Average);
    if (file.isNull() || !file.file()->isValid()) return std::nullopt;
    AudioTags tags;
    if (const TagLib::Tag* tag = file.tag()) {
        tags.title = FromTagLib(tag->title());
        tags.performer = FromTagLib(tag->artist());
        tags.album = FromTagLib(tag->album());
        // TagLib gives the track as unsigned; clamping keeps a huge value from turning negative in
        // the int.
        tags.track = int(std::min<unsigned>(tag->track(), INT_MAX));
        // A year of 0 stands for no year and leaves date empty.
        if (tag->year() > 0) tags.date = QString::number(tag->year());
    }
    const TagLib::PropertyMap properties = file.file()->properties();
    tags.albumPerformer = Property(properties, "ALBUMARTIST");
    tags.disc = LeadingNumber(Property(properties, "DISCNUMBER"));
    // A non-empty DATE property replaces the year from the basic tag; otherwise the year stays.
    if (const QString date = Property(properties, "DATE"); !date.isEmpty()) tags.date = date;
    if (const TagLib::AudioProperties* audio = file.audioProperties())
        tags.lengthMs = std::max(0, audio->lengthInMilliseconds());
    return tags;
}

qint64 AudioLength(const QString& path) {
    const auto tags = ReadAudioTags(path);
    return tags ? tags->lengthMs : -1;
}

void HeadingFromTags(TrackList& list, const std::vector<std::optional<AudioTags>>& tags) {
    if (list.album.isEmpty()) list.album = CommonValue(tags, &AudioTags::album);
    // The album performer is tried first. Only when the files share none does a common track
    // performer stand in.
    if (list.performer.isEmpty()) list.performer = CommonValue(tags, &AudioTags::albumPerformer);
    if (list.performer.isEmpty()) list.performer = CommonValue(tags, &AudioTags::performer);
    if (list.date.isEmpty()) list.date = CommonValue(tags, &AudioTags::date);
    // Rows whose performer equals the heading's are cleared, so a single-performer album shows no
    // per-row performer while differing rows keep theirs.
    if (list.performer.isEmpty()) return;
    for (Track& row : list.rows)
        if (row.performer == list.performer) row.performer.clear();
}

TrackList ReadAudioFiles(const QStringList& paths, bool keepUnreadable) {
    struct File {
        QString path;
        std::optional<AudioTags> tags;
    };
    std::vector<File> files;
    files.reserve(paths.size());
    for (const QString& path : paths) {
        // The limit is checked before the file is read, so the first path past MaxRows raises
        // before TagLib opens it.
        if (files.size() >= std::size_t(MaxRows))
            Fail(path, QStringLiteral("an audio file"), 0,
                 QStringLiteral("a list holds no more than %1 tracks").arg(MaxRows));
        auto tags = ReadAudioTags(path);
        if (!tags && !keepUnreadable)
            Fail(path, QStringLiteral("an audio file"), 0,
                 QFileInfo::exists(path)
                     ? QStringLiteral("it is no audio file TagLib reads, or damaged")
                     : QStringLiteral("there is no such file"));
        files.push_back({path, std::move(tags)});
    }
    // Without a disc number a file is on the first disc; without a track number it comes after
    // the numbered ones.
    auto key = [](const File& f) {
        // Example: a file tagged disc 2 track 1 sorts after disc 1 track 12. An untagged file keys
        // as (1, INT_MAX), after every numbered track of disc 1 but before disc 2.
        const int disc = f.tags && f.tags->disc > 0 ? f.tags->disc : 1;
        const int track = f.tags && f.tags->track > 0 ? f.tags->track : INT_MAX;
        return std::pair(disc, track);
    };
    std::stable_sort(files.begin(), files.end(), [&](const File& a, const File& b) {
        const auto ka = key(a), kb = key(b);
        if (ka != kb) return ka < kb;
        // The tie-break uses only file names, not folders, so files from two folders interleave by
        // name.
        return NaturalLess(QFileInfo(a.path).fileName(), QFileInfo(b.path).fileName());
    });

    TrackList list;
    std::vector<std::optional<AudioTags>> tags;
    for (File& f : files) {
        Track row;
        // The row number is the place after sorting, not the tag's track: tracks tagged 1, 2 and 5
        // are numbered 1, 2 and 3.
        row.number = int(list.rows.size()) + 1;
        if (f.tags) {
            row.title = f.tags->title;
            row.performer = f.tags->performer;
            row.lengthMs = f.tags->lengthMs;
        }
        // completeBaseName keeps everything before the last dot, so "01. Intro.flac" gives "01.
        // Intro".
        if (row.title.isEmpty()) row.title = QFileInfo(f.path).completeBaseName();
        list.rows.push_back(std::move(row));
        // Tags are pushed in the same order as the rows, which HeadingFromTags relies on.
        tags.push_back(std::move(f.tags));
    }
    HeadingFromTags(list, tags);
    return list;
}

TrackList ReadFolder(const QString& path) {
    const QFileInfo folder(path);
    if (!folder.isDir()) Fail(path, FolderReadAs, 0, QStringLiteral("it is no folder"));
    // Listing a folder needs both the read and the execute permission.
    if (!folder.isReadable() || !folder.isExecutable())
        Fail(path, FolderReadAs, 0, QStringLiteral("it cannot be opened"));
    // System is included so that sockets, pipes and devices count as other entries and turn the
    // folder into a data disc.
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::NoSort);

    QStringList audio;
    bool others = false;
    for (const QFileInfo& entry : entries) {
        // Subfolders do not decide the case, so an album with a folder of scans is still read as
        // an album.
        if (entry.isDir()) continue;
        if (IsAudioName(entry.fileName()))
            audio.append(entry.filePath());
        else if (!IsCompanionName(entry.fileName()))
            others = true;
    }
    // An empty folder, or one with any file that is neither audio nor a companion, is read as a
    // data disc.
    if (!audio.isEmpty() && !others) {
        if (audio.size() > MaxRows)
            Fail(path, FolderReadAs, 0,
                 QStringLiteral("it holds more than %1 audio files").arg(MaxRows));
        // Unreadable files are kept, so a damaged track shows its name instead of failing the
        // whole folder.
        return ReadAudioFiles(audio, true);
    }

    // A data disc: folders first, each part by name.
    if (entries.size() > MaxRows)
        Fail(path, FolderReadAs, 0,
             QStringLiteral("it holds more than %1 files and folders").arg(MaxRows));
    std::vector<QFileInfo> sorted(entries.begin(), entries.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const QFileInfo& a, const QFileInfo& b) {
        if (a.isDir() != b.isDir()) return a.isDir();
        return NaturalLess(a.fileName(), b.fileName());
    });
    TrackList list;
    for (const QFileInfo& entry : sorted) {
        Track row;
        row.title = entry.fileName();
        row.isFolder = entry.isDir();
        row.sizeBytes =
            entry.isDir() ? FolderSize(entry.filePath()) : std::max<qint64>(0, entry.size());
        list.rows.push_back(std::move(row));
    }
    return list;
}

}  // namespace tracks::detail
