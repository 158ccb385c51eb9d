// Reading a track list from a folder of 200 tagged audio files, as dropping an album folder
// (or a collection of singles) does: FLAC, MP3, Ogg Vorbis and WAV, each file with tags of its
// own (title, performer, album, track and disc number), made once before the timing from the
// tests' small audio files, so that the time is TagLib's reading and the ordering, with the
// files in the system's cache.

#include <benchmark/benchmark.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "tracks/TrackSource.h"

namespace {

const QString Fixtures = QStringLiteral(ORBELLINE_SOURCE_DIR "/tests/data/tracks");
constexpr int Files = 200;

// The folder, made on first use and kept for the process's life.
const QTemporaryDir& AudioFolder() {
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        auto made = std::make_unique<QTemporaryDir>();
        const QString templates[] = {Fixtures + "/audio/three.flac", Fixtures + "/album/Alpha.mp3",
                                     Fixtures + "/album/Mid.ogg",
                                     Fixtures + "/album/untagged 9.wav"};
        for (int i = 0; i < Files; ++i) {
            const QString& from = templates[i % 4];
            // Names in no order the tags follow, so that the ordering has work to do.
            const QString name = QStringLiteral("%1 song %2.%3")
                                     .arg((i * 37) % Files, 3, 10, QLatin1Char('0'))
                                     .arg(i)
                                     .arg(QFileInfo(from).suffix());
            const QString to = made->filePath(name);
            if (!QFile::copy(from, to) ||
                !QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner))
                qFatal("cannot copy %s", qPrintable(from));
            TagLib::FileRef file(QFile::encodeName(to).constData());
            if (file.isNull() || !file.tag()) qFatal("TagLib cannot open %s", qPrintable(to));
            TagLib::Tag* tag = file.tag();
            tag->setTitle(TagLib::String(QStringLiteral("Title number %1").arg(i).toStdString(),
                                         TagLib::String::UTF8));
            tag->setArtist(TagLib::String(QStringLiteral("Performer %1").arg(i % 7).toStdString(),
                                          TagLib::String::UTF8));
            tag->setAlbum("Benchmark Collection");
            tag->setTrack(unsigned(i % 20 + 1));
            tag->setYear(2000 + unsigned(i % 25));
            TagLib::PropertyMap properties = file.file()->properties();
            properties.replace("DISCNUMBER",
                               TagLib::StringList(TagLib::String::number(i / 20 + 1)));
            file.file()->setProperties(properties);
            if (!file.save()) qFatal("TagLib cannot save %s", qPrintable(to));
        }
        return made;
    }();
    return *dir;
}

}  // namespace

static void BM_ReadAudioFolder(benchmark::State& state) {
    const QString folder = AudioFolder().path();
    std::size_t rows = 0;
    for (auto _ : state) {
        const tracks::TrackList list = tracks::ReadTrackSource(folder);
        rows = list.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    if (rows != std::size_t(Files)) state.SkipWithError("not every file became a row");
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ReadAudioFolder)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
