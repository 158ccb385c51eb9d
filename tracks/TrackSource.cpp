#include "tracks/TrackSource.h"

#include <QFileInfo>

#include "basics/RegularFile.h"
#include "basics/RuntimeError.h"
#include "tracks/Readers.h"
#include "tracks/SourceText.h"

namespace tracks {

namespace {

using detail::MaxSourceBytes;

}  // namespace

TrackList ReadTrackSource(const QString& path) {
    const QByteArray bytes = basics::ReadRegularFile(
        path, MaxSourceBytes, basics::err::InvalidFileFormat, QStringLiteral("a track list"));
    return detail::ReadPlainText(bytes, path);
}

TrackList ReadTrackSources(const QStringList& paths) {
    if (paths.size() == 1) return ReadTrackSource(paths.front());
    TrackList list;
    for (const QString& path : paths) {
        TrackList one = ReadTrackSource(path);
        for (Track& row : one.rows) list.rows.push_back(std::move(row));
    }
    return list;
}

bool IsTrackSource(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) return true;
    const QString ext = info.suffix().toLower();
    static const QStringList lists = {"cue", "m3u", "m3u8", "pls", "xspf"};
    return lists.contains(ext) || AudioFileExtensions().contains(ext);
}

QStringList AudioFileExtensions() {
    return {"mp3", "flac", "ogg", "oga", "opus", "m4a", "wav", "aif", "aiff"};
}

QString TrackListFilter() {
    return QStringLiteral("Track lists (*.cue *.m3u *.m3u8 *.pls *.xspf)");
}

QString AudioFileFilter() {
    QStringList patterns;
    for (const QString& ext : AudioFileExtensions()) patterns.append(QStringLiteral("*.") + ext);
    return QStringLiteral("Audio files (%1)").arg(patterns.join(u' '));
}

}  // namespace tracks
