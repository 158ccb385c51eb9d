// libFuzzer target for the readers of cue sheets, M3U and PLS playlists and XSPF playlists.
// Whatever the bytes, each reader either gives a list a label can show (no more rows than the
// limit, every length known or -1, numbers a cue sheet allows, no line break inside a row) or
// raises one error whose message names the file; nothing else escapes.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "basics/RuntimeError.h"
#include "tracks/Readers.h"
#include "tracks/SourceText.h"
#include "tracks/TrackList.h"

namespace {

// A folder that does not exist: relative entries are looked for in vain, quickly.
const QString Folder = QStringLiteral("/nonexistent-track-sources");

[[noreturn]] void Fault(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "track source fuzzer: %s\n%s\n", what, qPrintable(detail));
    std::abort();
}

bool OneLine(const QString& text) {
    return !text.contains(u'\n') && !text.contains(u'\r');
}

void Check(const tracks::TrackList& list, bool cue) {
    if (list.rows.size() > std::size_t(tracks::detail::MaxRows)) Fault("too many rows");
    if (!OneLine(list.album) || !OneLine(list.performer) || !OneLine(list.date))
        Fault("a heading of more than one line", list.album + list.performer + list.date);
    for (const tracks::Track& row : list.rows) {
        if (row.lengthMs < -1) Fault("a negative length", row.title);
        if (cue && (row.number < 1 || row.number > 99)) Fault("a track number off a disc");
        if (!OneLine(row.title) || !OneLine(row.performer))
            Fault("a row of more than one line", row.title + row.performer);
        tracks::RowLength(row);
    }
    tracks::TotalLine(list);
}

template <typename Read>
void Run(Read read, const QByteArray& bytes, const QString& name, bool cue = false) {
    const QString path = Folder + u'/' + name;
    try {
        Check(read(bytes, path), cue);
    } catch (const basics::RuntimeError& e) {
        if (!e.Description().startsWith(QStringLiteral("Cannot read '%1' as ").arg(path)))
            Fault("a message that does not name the file", e.Description());
        if (!OneLine(e.Description())) Fault("a message of more than one line", e.Description());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    Run(tracks::detail::ReadCueSheet, bytes, QStringLiteral("fuzz.cue"), true);
    Run(tracks::detail::ReadM3u, bytes, QStringLiteral("fuzz.m3u"));
    Run(tracks::detail::ReadPls, bytes, QStringLiteral("fuzz.pls"));
    Run(tracks::detail::ReadXspf, bytes, QStringLiteral("fuzz.xspf"));
    return 0;
}
