/*
 * Picks a reader for a path. Folders and audio names go to the folder and audio readers. Known
 * extensions map through TextKinds to a text reader and its message name, and anything else is
 * read as plain text. The file's bytes are read with the MaxSourceBytes cap before parsing.
 * IsTrackSource and the dialog filters use the same extensions.
 */
#include "tracks/TrackSource.h"

#include <QFileInfo>

#include "basics/RegularFile.h"
#include "basics/RuntimeError.h"
#include "tracks/AudioFiles.h"
#include "tracks/Readers.h"
#include "tracks/SourceText.h"

namespace tracks {

namespace {

using Reader = TrackList (*)(const QByteArray&, const QString&);

struct TextKind {
    const char* extension;
    const char* readAs;
    Reader read;
};

// Extensions are lower case and are compared with the lower-cased suffix.
const TextKind TextKinds[] = {
    {"cue", "a cue sheet", detail::ReadCueSheet},   {"m3u", "an M3U playlist", detail::ReadM3u},
    {"m3u8", "an M3U playlist", detail::ReadM3u},   {"pls", "a PLS playlist", detail::ReadPls},
    {"xspf", "an XSPF playlist", detail::ReadXspf},
};

[[noreturn]] void NotFound(const QString& path) {
    throw basics::RuntimeError(basics::err::FileNotFound,
                               QStringLiteral("File not found: '%1'").arg(path));
}

}  // namespace

TrackList ReadTrackSource(const QString& path) {
    const QFileInfo info(path);
    // A dangling symbolic link does not exist but is a link, so it is not reported as not found
    // here.
    if (!info.exists() && !info.isSymLink()) NotFound(path);
    // Folders are tested before extensions, so a folder named "x.m3u" reads as a folder.
    if (info.isDir()) return detail::ReadFolder(path);
    const QString ext = info.suffix().toLower();
    // An audio name takes precedence over the table and plain text.
    if (detail::IsAudioName(path)) return detail::ReadAudioFiles({path}, false);
    QString readAs = QStringLiteral("a track list");
    Reader read = detail::ReadPlainText;
    for (const TextKind& kind : TextKinds) {
        if (ext == QLatin1String(kind.extension)) {
            readAs = QString::fromLatin1(kind.readAs);
            read = kind.read;
        }
    }
    // The readAs name goes into the message if the read fails.
    const QByteArray bytes = basics::ReadRegularFile(path, detail::MaxSourceBytes,
                                                     basics::err::InvalidFileFormat, readAs);
    return read(bytes, path);
}

TrackList ReadTrackSources(const QStringList& paths) {
    // A single path may be of any kind.
    if (paths.size() == 1) return ReadTrackSource(paths.front());
    for (const QString& path : paths) {
        // Every path is checked before any is read, so a bad one fails the whole drop.
        if (!QFileInfo::exists(path)) NotFound(path);
        if (!detail::IsAudioName(path))
            detail::Fail(path, QStringLiteral("an audio file"), 0,
                         QStringLiteral("only audio files make one list together"));
    }
    return detail::ReadAudioFiles(paths, false);
}

// Decides by name only and does not check that the path exists.
bool IsTrackSource(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) return true;
    const QString ext = info.suffix().toLower();
    for (const TextKind& kind : TextKinds)
        if (ext == QLatin1String(kind.extension)) return true;
    return detail::IsAudioName(path);
}

QStringList AudioFileExtensions() {
    return detail::AudioFileExtensions();
}

QString TrackListFilter() {
    // Repeats the extensions of TextKinds, so both need changing together.
    return QStringLiteral("Track lists (*.cue *.m3u *.m3u8 *.pls *.xspf)");
}

QString AudioFileFilter() {
    QStringList patterns;
    for (const QString& ext : AudioFileExtensions()) patterns.append(QStringLiteral("*.") + ext);
    return QStringLiteral("Audio files (%1)").arg(patterns.join(u' '));
}

}  // namespace tracks
