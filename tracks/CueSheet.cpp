/*
 * Reads a cue sheet into a track list in two passes. The first pass walks the lines and collects
 * FILE entries and TRACK records, each holding its INDEX 01 frame and the file it starts in.
 * Titles and performers go to the heading before the first TRACK and to the latest track after it,
 * and malformed commands raise Fail with their line. The second pass gives each track a length:
 * the gap to the next track's INDEX 01 in the same file, or else what the file tells through its
 * audio length or its raw image size. Only AUDIO tracks become rows.
 */
#include <QDir>
#include <QFileInfo>

#include "tracks/AudioFiles.h"
#include "tracks/Readers.h"
#include "tracks/SourceText.h"

namespace tracks::detail {

namespace {

const QString ReadAs = QStringLiteral("a cue sheet");
constexpr qint64 FramesPerSecond = 75;
constexpr int RawSectorBytes = 2352;

struct CueFile {
    QString name;
    QString type;  // upper case: WAVE, MP3, AIFF, BINARY, MOTOROLA, ...
};

struct CueTrack {
    int number = 0;
    int line = 0;
    bool audio = true;
    int sectorBytes = RawSectorBytes;
    QString title;
    QString performer;
    int file = -1;      // the file that holds INDEX 01
    qint64 start = -1;  // INDEX 01 in frames from the start of that file
    // Kept so that an INDEX 01 placed before the previous track's can be reported at its own line.
    int startLine = 0;
};

// The command's argument as a string: quoted (up to the line's last quote, so that a quote
// inside is kept) or as written.
QString Argument(QStringView rest) {
    rest = rest.trimmed();
    if (!rest.startsWith(u'"')) return rest.toString();
    // A close of 0 means only the opening quote is present, so "Title with no closing quote gives
    // the rest after the quote. `"Say "hi""` gives `Say "hi"`.
    const qsizetype close = rest.lastIndexOf(u'"');
    return (close > 0 ? rest.mid(1, close - 1) : rest.mid(1)).toString();
}

// FILE's argument: the name, quoted or not, then the type.
CueFile FileArgument(QStringView rest) {
    rest = rest.trimmed();
    CueFile file;
    if (rest.startsWith(u'"')) {
        const qsizetype close = rest.lastIndexOf(u'"');
        if (close > 0) {
            file.name = rest.mid(1, close - 1).toString();
            file.type = rest.mid(close + 1).trimmed().toString().toUpper();
            return file;
        }
        rest = rest.mid(1);
    }
    // Without a closing quote the name runs to the last space: `my song.wav WAVE` gives the name
    // "my song.wav" and the type WAVE. A single word is a name with no type.
    const qsizetype space = rest.lastIndexOf(u' ');
    if (space < 0) {
        file.name = rest.toString();
    } else {
        file.name = rest.left(space).trimmed().toString();
        file.type = rest.mid(space + 1).toString().toUpper();
    }
    return file;
}

// mm:ss:ff (frames at 75 a second) in frames; -1 for anything else.
qint64 ParseCueTime(QStringView text) {
    const auto fields = text.trimmed().split(u':');
    if (fields.size() != 3) return -1;
    qint64 values[3];
    for (int i = 0; i < 3; ++i) {
        const QStringView field = fields[i];
        // Minutes take up to four digits; seconds and frames take one or two.
        if (field.isEmpty() || field.size() > (i == 0 ? 4 : 2)) return -1;
        for (const QChar c : field)
            if (c < u'0' || c > u'9') return -1;
        values[i] = field.toInt();
    }
    // Example: "03:20:40" gives (3 × 60 + 20) × 75 + 40 = 15040 frames.
    if (values[1] >= 60 || values[2] >= FramesPerSecond) return -1;
    return (values[0] * 60 + values[1]) * FramesPerSecond + values[2];
}

// The bytes one frame takes in a raw image file, by the track's mode; 0 for no known mode.
int SectorBytes(const QString& mode) {
    if (mode == u"AUDIO" || mode == u"CDG") return mode == u"CDG" ? 2448 : RawSectorBytes;
    const qsizetype slash = mode.indexOf(u'/');
    if (slash < 0) return 0;
    const QString kind = mode.left(slash);
    if (kind != u"MODE1" && kind != u"MODE2" && kind != u"CDI") return 0;
    // "MODE1/2048" gives 2048. A size outside the list, or text that toInt cannot read, gives 0.
    const int size = mode.mid(slash + 1).toInt();
    static const int known[] = {2048, 2324, 2336, 2352, 2448};
    return std::find(std::begin(known), std::end(known), size) != std::end(known) ? size : 0;
}

bool IsRawImage(const QString& type) {
    return type == u"BINARY" || type == u"MOTOROLA";
}

// The frames from a track's start to its file's end: the audio's own length less the start,
// or for a raw image the bytes after the track's start; -1 when the file cannot tell.
qint64 FramesToEnd(const CueFile& file, const QString& folder, qint64 start, qint64 startByte,
                   int sectorBytes) {
    const QString path = EntryFile(file.name, folder);
    if (path.isEmpty()) return -1;
    qint64 frames = -1;
    if (IsRawImage(file.type)) {
        const QFileInfo info(path);
        // Whole sectors after the start: a file of 2352 × 1000 + 100 bytes read from byte 0 gives
        // 1000 frames, and the partial sector is dropped.
        if (info.isFile() && info.size() >= startByte)
            frames = (info.size() - startByte) / sectorBytes;
    } else if (const qint64 ms = AudioLength(path); ms >= 0) {
        // A 240000 ms file is 18000 frames; a track starting at frame 15040 gets 2960 frames.
        frames = ms * FramesPerSecond / 1000 - start;
    }
    // A start past the file's end gives a negative count, which is reported as -1.
    return frames < 0 ? -1 : frames;
}

}  // namespace

TrackList ReadCueSheet(const QByteArray& bytes, const QString& path) {
    const QStringList lines = SplitLines(DecodeText(bytes, path, ReadAs), path, ReadAs);
    TrackList list;
    std::vector<CueFile> files;
    std::vector<CueTrack> cue;

    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        const QStringView text = QStringView(lines[i]).trimmed();
        if (text.isEmpty()) continue;
        qsizetype end = 0;
        while (end < text.size() && !text[end].isSpace()) ++end;
        // The command is upper-cased, so commands match in any case.
        const QString command = text.left(end).toString().toUpper();
        const QStringView rest = text.mid(end).trimmed();
        // Null before the first TRACK. That routes TITLE and PERFORMER to the heading and makes
        // INDEX, PREGAP and POSTGAP fail.
        CueTrack* track = cue.empty() ? nullptr : &cue.back();
        auto fail = [&](const QString& cause) { Fail(path, ReadAs, line, cause); };

        if (command == u"FILE") {
            CueFile file = FileArgument(rest);
            if (file.name.isEmpty()) fail(QStringLiteral("FILE names no file"));
            files.push_back(std::move(file));
        } else if (command == u"TRACK") {
            const auto words = rest.split(u' ', Qt::SkipEmptyParts);
            bool ok = false;
            const int number = words.isEmpty() ? 0 : words[0].toInt(&ok);
            if (!ok || number < 1 || number > 99)
                fail(QStringLiteral("TRACK needs a number from 1 to 99"));
            const QString mode = words.size() > 1 ? words[1].toString().toUpper() : QString();
            const int sector = SectorBytes(mode);
            // An empty mode also gives 0 from SectorBytes; it is checked first so that its own
            // message is the one raised.
            if (mode.isEmpty()) fail(QStringLiteral("TRACK needs a mode (AUDIO, MODE1/2352, ...)"));
            if (sector == 0) fail(QStringLiteral("'%1' is no track mode").arg(mode));
            // This caps the number of TRACK lines, not their numbers.
            if (cue.size() >= 99) fail(QStringLiteral("a disc holds no more than 99 tracks"));
            CueTrack t;
            t.number = number;
            t.line = line;
            t.audio = mode == u"AUDIO";
            t.sectorBytes = sector;
            cue.push_back(t);
        } else if (command == u"INDEX") {
            if (!track) fail(QStringLiteral("INDEX comes before any TRACK"));
            const auto words = rest.split(u' ', Qt::SkipEmptyParts);
            bool ok = false;
            const int number = words.isEmpty() ? -1 : words[0].toInt(&ok);
            if (!ok || number < 0 || number > 99)
                fail(QStringLiteral("INDEX needs a number from 0 to 99"));
            const qint64 frames = words.size() == 2 ? ParseCueTime(words[1]) : -1;
            if (frames < 0)
                fail(QStringLiteral("INDEX needs a time as minutes:seconds:frames (75 a second)"));
            if (files.empty()) fail(QStringLiteral("INDEX comes before any FILE"));
            // Only INDEX 01 is recorded; INDEX 00 and higher indexes are only checked for their
            // form.
            if (number == 1) {
                if (track->start >= 0) fail(QStringLiteral("the track has a second INDEX 01"));
                // The track belongs to whichever FILE came last before its INDEX 01, even if its
                // INDEX 00 lay in an earlier file.
                track->file = int(files.size()) - 1;
                track->start = frames;
                track->startLine = line;
            }
        } else if (command == u"PREGAP" || command == u"POSTGAP") {
            if (!track) fail(QStringLiteral("%1 comes before any TRACK").arg(command));
            if (ParseCueTime(rest) < 0)
                fail(QStringLiteral("%1 needs a time as minutes:seconds:frames (75 a second)")
                         .arg(command));
        } else if (command == u"TITLE" || command == u"PERFORMER") {
            const QString value = Argument(rest);
            QString& field = command == u"TITLE" ? (track ? track->title : list.album)
                                                 : (track ? track->performer : list.performer);
            field = value;
        } else if (command == u"REM") {
            qsizetype space = 0;
            while (space < rest.size() && !rest[space].isSpace()) ++space;
            if (!track && rest.left(space).compare(u"DATE", Qt::CaseInsensitive) == 0)
                list.date = Argument(rest.mid(space));
        }
        // SONGWRITER, CATALOG, ISRC, FLAGS, CDTEXTFILE, REM GENRE and COMMENT, and what other
        // programs add, give nothing a label shows.
    }

    if (cue.empty()) Fail(path, ReadAs, 0, QStringLiteral("it has no TRACK"));
    const QString folder = QFileInfo(path).absolutePath();
    qint64 startByte = 0;  // where the track starts in a raw image
    for (std::size_t i = 0; i < cue.size(); ++i) {
        const CueTrack& t = cue[i];
        if (t.start < 0) Fail(path, ReadAs, t.line, QStringLiteral("the TRACK has no INDEX 01"));
        // This is the byte offset of the track in its file. On a new file it is the track's frames
        // times its own sector size; within the same file the previous track's frames are added at
        // the previous track's sector size, since modes can differ. A MODE1/2048 track at frame 0
        // followed by a track at frame 100 puts the second at byte 204800.
        if (i == 0 || cue[i - 1].file != t.file)
            startByte = t.start * t.sectorBytes;
        else
            startByte += (t.start - cue[i - 1].start) * cue[i - 1].sectorBytes;
        qint64 frames = -1;
        // When the next track shares the file, the length is the gap between the two INDEX 01
        // frames. When it starts in another file, or this is the last track, the file itself must
        // tell.
        if (i + 1 < cue.size() && cue[i + 1].file == t.file) {
            frames = cue[i + 1].start - t.start;
            if (frames < 0)
                Fail(path, ReadAs, cue[i + 1].startLine,
                     QStringLiteral("INDEX 01 comes before the one of the track before it"));
        } else {
            frames = FramesToEnd(files[t.file], folder, t.start, startByte, t.sectorBytes);
        }
        // Data tracks leave here only after startByte is updated, because later tracks in the same
        // image still need their offsets.
        if (!t.audio) continue;
        Track row;
        row.number = t.number;
        row.title = t.title;
        row.performer = t.performer == list.performer ? QString() : t.performer;
        // 2960 frames give 2960 × 1000 / 75 = 39466 ms, rounded down.
        row.lengthMs = frames < 0 ? -1 : frames * 1000 / FramesPerSecond;
        AddRow(list, std::move(row), path, ReadAs, t.line);
    }
    // A sheet of only data tracks has no rows and fails here.
    if (list.rows.empty()) Fail(path, ReadAs, 0, QStringLiteral("it has no audio TRACK"));
    return list;
}

}  // namespace tracks::detail
