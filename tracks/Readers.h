#pragma once

#include <QByteArray>
#include <QString>

#include "tracks/TrackList.h"

// The readers behind ReadTrackSource, each from the source's bytes; `path` names the source in
// messages and is where relative entries are found from. Not part of the library's interface
// (the fuzz target and the tests reach them here).
namespace tracks::detail {

TrackList ReadPlainText(const QByteArray& bytes, const QString& path);
TrackList ReadCueSheet(const QByteArray& bytes, const QString& path);
TrackList ReadM3u(const QByteArray& bytes, const QString& path);
TrackList ReadPls(const QByteArray& bytes, const QString& path);
TrackList ReadXspf(const QByteArray& bytes, const QString& path);

}  // namespace tracks::detail
