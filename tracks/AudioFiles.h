#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "tracks/TrackList.h"

// Audio files read through TagLib, and folders. Not part of the library's interface.
namespace tracks::detail {

struct AudioTags {
    QString title;
    QString performer;
    QString album;
    QString albumPerformer;
    QString date;
    int track = 0;  // 0: none
    int disc = 0;   // 0: none
    qint64 lengthMs = -1;
};

// TagLib's extensions less the video containers, lower case without the dot.
const QStringList& AudioFileExtensions();

// Whether the name ends in an audio file's extension.
bool IsAudioName(const QString& path);

// The tags and length of an audio file; nothing when it is missing, no regular file, or no
// audio file TagLib can read.
std::optional<AudioTags> ReadAudioTags(const QString& path);

// The length alone (a cue sheet's last track in a file), -1 where ReadAudioTags gives nothing.
qint64 AudioLength(const QString& path);

// Audio files as one list: ordered by disc and track number, then by name; numbered by their
// place; the heading from what their tags share. A file TagLib cannot read keeps its name
// as title when `keepUnreadable`, and otherwise raises the error naming it.
TrackList ReadAudioFiles(const QStringList& paths, bool keepUnreadable);

// Fills the heading's empty fields from what every row's tags share, and leaves out a row's
// performer where it is the heading's.
void HeadingFromTags(TrackList& list, const std::vector<std::optional<AudioTags>>& tags);

// A folder: its audio files when it is an album's, otherwise its files and folders as a data
// disc holds them.
TrackList ReadFolder(const QString& path);

}  // namespace tracks::detail
