#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace tracks {

// One row of a track list: a track of an album, or a file or folder of a data disc.
struct Track {
    int number = 0;
    QString title;
    QString performer;
    qint64 lengthMs = -1;   // -1: unknown
    qint64 sizeBytes = -1;  // the files and folders of a data disc; -1 otherwise
    bool isFolder = false;
    bool operator==(const Track&) const = default;
};

// The rows and the heading found with them (empty where the source names none).
struct TrackList {
    QString album;
    QString performer;
    QString date;
    std::vector<Track> rows;
    bool operator==(const TrackList&) const = default;
};

// A length to the nearest second: "m:ss", "h:mm:ss" from an hour on; empty when unknown.
QString FormatLength(qint64 ms);

// A size in bytes as people read it: "512 bytes", "3.2 MB" (1024 to the step, as file managers
// count); empty when unknown.
QString FormatSize(qint64 bytes);

// What a row shows in its length column: its length, or for a data disc's row its size.
QString RowLength(const Track& track);

// "Total 48:12" when every row's length is known, or for a data disc "Total 3.2 GB" when
// every row's size is; empty otherwise (a total that leaves rows out would be wrong).
QString TotalLine(const TrackList& list);

}  // namespace tracks
