#pragma once

#include <QString>
#include <QStringList>

#include "tracks/TrackList.h"

namespace tracks {

// The rows a file or folder holds, told apart by the name's extension: a cue sheet (.cue), a
// playlist (.m3u, .m3u8, .pls, .xspf), an audio file, a folder (of audio files, or of other
// files as a data disc holds them), otherwise plain text with one track a line.
// docs/track-sources.md says what each gives and its limits. Raises a basics::RuntimeError
// whose description names the file, the line where there is one, and the cause.
TrackList ReadTrackSource(const QString& path);

// Several sources as one list (dropped files): one path reads as ReadTrackSource; several
// must be audio files, and make one list ordered as a folder of them would be.
TrackList ReadTrackSources(const QStringList& paths);

// Whether a name (file or folder) is one ReadTrackSource reads as more than plain text: a
// folder, a cue sheet, a playlist or an audio file.
bool IsTrackSource(const QString& path);

// The extensions of the audio files read for their tags, lower case without the dot.
QStringList AudioFileExtensions();

// For file dialogs: "Track lists (*.cue *.m3u *.m3u8 *.pls *.xspf)" and "Audio files (...)".
QString TrackListFilter();
QString AudioFileFilter();

}  // namespace tracks
