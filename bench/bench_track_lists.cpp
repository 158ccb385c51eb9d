// Track lists through the window: a 40-track compilation's cue sheet put in the Standard
// disc's ring, and a 40-entry playlist of tagged audio files in a box on the Jewel Case
// insert, both inserted as a user does (the Insert Picture dialog's type list). Measured:
// laying the list out again after a change of font (the dialog's live preview does this on
// every change), one drag step on the busy design with a list on it, and the busy design
// drawn at 600 dpi with and without a list.
//
// The sources are made once in the benchmark's own folder with the tools a user's rips come
// from: one FLAC file of the whole album (sox, flac) with a cue sheet of forty tracks of
// different lengths, titles and performers; forty short audio files of different tones in
// MP3 (lame), Ogg Vorbis (oggenc) and FLAC (flac), each tagged by its encoder, and an M3U8
// playlist of them.

#include <QDir>
#include <QProcess>
#include <QRadioButton>
#include <QStringList>
#include <QTextStream>
#include <memory>

#include "BenchSupport.h"
#include "BusyDesign.h"
#include "output/Export.h"
#include "window/frmTrackList.h"

namespace {

constexpr int Tracks = 40;

void Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        qFatal("%s failed (is it installed?): %s", qPrintable(program),
               process.readAllStandardError().constData());
}

// Titles as compilations have them: short and long, with versions, guests and accents.
QString Title(int i) {
    static const char* first[] = {"Midnight", "Paper",    "Electric", "Slow",     "Golden",
                                  "Broken",   "Northern", "Velvet",   "Señorita", "Última"};
    static const char* second[] = {"Train",  "Hearts", "Avenue",   "Summer", "Lights",
                                   "Rivers", "Dancer", "Telegram", "Café",   "Canción"};
    static const char* extra[] = {"",
                                  "",
                                  " (Radio Edit)",
                                  "",
                                  " (Live at the Roundhouse, 1987)",
                                  "",
                                  " (Extended Club Mix)",
                                  " Part II",
                                  "",
                                  " (feat. The Long Name Orchestra and Friends)"};
    return QString::fromUtf8(first[i % 10]) + QLatin1Char(' ') +
           QString::fromUtf8(second[(i * 7 + 3) % 10]) + QString::fromUtf8(extra[(i * 3) % 10]);
}

QString Performer(int i) {
    static const char* names[] = {
        "The Wandering Hours", "Mira Solano",    "Kettle & Drum", "DJ Foxglove",
        "Ørjan Lindqvist",     "Paper Lanterns", "Nadia K.",      "The Static Choir"};
    return QString::fromUtf8(names[(i * 5) % 8]);
}

// A track's length in seconds: between 0:50 and 3:00, about 77 minutes in all.
int Seconds(int i) {
    return 50 + (i * 37) % 131;
}

struct Sources {
    QTemporaryDir dir;
    QString cue, playlist;

    Sources() {
        // The album: one sweep across its whole length, in one FLAC file.
        int total = 0;
        for (int i = 0; i < Tracks; ++i) total += Seconds(i);
        const QString wav = dir.filePath(QStringLiteral("album.wav"));
        Run(QStringLiteral("sox"), {"-n", "-r", "8000", "-c", "1", "-b", "16", wav, "synth",
                                    QString::number(total), "sine", "200-900"});
        Run(QStringLiteral("flac"),
            {"--silent", "--force", "-o", dir.filePath("album.flac"), "-T",
             "ALBUM=Night Drive Compilation", "-T", "ARTIST=Various Artists", wav});
        QFile::remove(wav);

        cue = dir.filePath(QStringLiteral("Night Drive Compilation.cue"));
        QFile file(cue);
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the cue sheet");
        QTextStream out(&file);
        out << "REM GENRE \"Compilation\"\nREM DATE 2019\nREM COMMENT \"ExactAudioCopy v1.6\"\n"
               "CATALOG 0724384960650\nPERFORMER \"Various Artists\"\n"
               "TITLE \"Night Drive Compilation\"\nFILE \"album.flac\" WAVE\n";
        int start = 0;
        for (int i = 0; i < Tracks; ++i) {
            auto time = [](int seconds, int frames) {
                return QStringLiteral("%1:%2:%3")
                    .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                    .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                    .arg(frames, 2, 10, QLatin1Char('0'));
            };
            out << QStringLiteral("  TRACK %1 AUDIO\n").arg(i + 1, 2, 10, QLatin1Char('0'))
                << "    TITLE \"" << Title(i) << "\"\n    PERFORMER \"" << Performer(i)
                << "\"\n    ISRC GBAYE" << QString::number(8700000 + i) << "\n";
            // Every fourth track has two seconds of gap before it.
            if (i > 0 && i % 4 == 0) out << "    INDEX 00 " << time(start - 2, 0) << "\n";
            out << "    INDEX 01 " << time(start, (i * 11) % 75) << "\n";
            start += Seconds(i);
        }
        file.close();

        // The playlist's files: a tone of its own for each, tagged by its encoder.
        QFile m3u(dir.filePath(QStringLiteral("favourites.m3u8")));
        if (!m3u.open(QIODevice::WriteOnly)) qFatal("cannot write the playlist");
        QTextStream list(&m3u);
        list << "#EXTM3U\n";
        const QString songs = dir.filePath(QStringLiteral("songs"));
        QDir().mkpath(songs);
        for (int i = 0; i < Tracks; ++i) {
            const QString tone = dir.filePath(QStringLiteral("tone.wav"));
            Run(QStringLiteral("sox"),
                {"-n", "-r", "8000", "-c", "1", "-b", "16", tone, "synth",
                 QString::number(1 + i % 3), "sine", QString::number(220 + 20 * i)});
            const QString number = QString::number(i + 1);
            QString name;
            switch (i % 3) {
                case 0:
                    name = QStringLiteral("%1 - %2.mp3").arg(i + 1, 2, 10, QLatin1Char('0')).arg(i);
                    Run(QStringLiteral("lame"),
                        {"--quiet", "--tt", Title(i), "--ta", Performer(i), "--tl", "Favourites",
                         "--tn", number, tone, songs + '/' + name});
                    break;
                case 1:
                    name = QStringLiteral("%1 - %2.ogg").arg(i + 1, 2, 10, QLatin1Char('0')).arg(i);
                    Run(QStringLiteral("oggenc"),
                        {"--quiet", "-t", Title(i), "-a", Performer(i), "-l", "Favourites", "-N",
                         number, "-o", songs + '/' + name, tone});
                    break;
                default:
                    name =
                        QStringLiteral("%1 - %2.flac").arg(i + 1, 2, 10, QLatin1Char('0')).arg(i);
                    Run(QStringLiteral("flac"),
                        {"--silent", "--force", "-T", "TITLE=" + Title(i), "-T",
                         "ARTIST=" + Performer(i), "-T", "ALBUM=Favourites", "-T",
                         "TRACKNUMBER=" + number, "-o", songs + '/' + name, tone});
            }
            QFile::remove(tone);
            list << "#EXTINF:" << Seconds(i) << ',' << Performer(i) << " - " << Title(i) << '\n'
                 << "songs/" << name << '\n';
        }
        m3u.close();
        playlist = m3u.fileName();
    }
};

const Sources& Made() {
    static const std::unique_ptr<Sources> sources = std::make_unique<Sources>();
    return *sources;
}

// The busy design with, if asked, a list from `source` inserted through the Insert Picture
// dialog's type list; on the Jewel Case, the format's default box.
struct Listed {
    bench::Design design;
    design::TrackListControl* list = nullptr;

    Listed(bool photograph, const QString& source, bool jewelCase = false) : design(photograph) {
        frmLabel& w = design.w();
        if (jewelCase) w.SelectFormat(surface::LabelFormat::JewelCase);
        if (source.isEmpty()) return;
        design.window().dialogs().AnswerOpen(source);
        w.InsertPicture(false);
        if (!design.window().dialogs().CallsOf("MsgBox").empty()) qFatal("the insert failed");
        list = &w.lstTracks(w.State.NextTrackListIndex - 1);
        if (list->List().rows.size() != std::size_t(Tracks)) qFatal("not every track was read");
    }
};

void Counters(benchmark::State& state, const design::TrackListControl& list) {
    state.counters["shown"] = double(Tracks - list.HiddenRows());
    state.counters["hidden"] = double(list.HiddenRows());
    state.counters["pixels"] = double(list.Laid().pixelSize);
    state.counters["columns"] = double(list.Laid().columns);
}

// A change of font, as the dialog's preview makes it: the list is laid out again from the
// chosen size down to the size at which it fits (or the smallest).
void Relayout(benchmark::State& state, const QString& source, bool jewelCase) {
    Listed d(false, source, jewelCase);
    QFont a = d.list->Font(), b = a;
    b.setPointSizeF(a.pointSizeF() + 1);
    bool flip = false;
    for (auto _ : state) {
        d.list->SetFont((flip = !flip) ? b : a);
        benchmark::DoNotOptimize(d.list->Laid().lines.size());
    }
    Counters(state, *d.list);
}

void BM_LayoutCueSheetInRing(benchmark::State& state) {
    Relayout(state, Made().cue, false);
}
void BM_LayoutPlaylistInBox(benchmark::State& state) {
    Relayout(state, Made().playlist, true);
}

// One drag step of the busy design's caption without (0) and with (1) the 40-track list in
// the ring.
void BM_DragTextWithTrackList(benchmark::State& state) {
    Listed d(false, state.range(0) ? Made().cue : QString());
    // Beneath the captions, so that the press takes the caption and not a line of the list.
    if (d.list) d.list->ZOrder(forms::zorder::SendToBack);
    bench::Design& design = d.design;
    const QPointF start = design.Where();
    design.Press();
    design.Step(0);
    if (design.Where() == start) qFatal("the drag does not reach the element");
    int i = 0;
    for (auto _ : state) design.Step(++i);
    design.Release();
}

// One drag step of the 40-track list itself, in a box on the busy design.
void BM_DragTrackListBox(benchmark::State& state) {
    Listed d(false, Made().cue);
    LoadedWindow& window = d.design.window();
    window.dialogs().AnswerForm([](QDialog& dialog) {
        auto* form = qobject_cast<frmTrackList*>(&dialog);
        if (!form) return false;
        form->optBox->setChecked(true);
        return true;
    });
    d.design.w().mnuTrackList_Click();
    if (d.list->InRing()) qFatal("the list did not go into its box");
    // Inside the box, away from the hub, which the screen mask covers.
    const QPoint grab = window.SurfacePoint(d.list->PixelRect().topLeft() + QPointF(30, 20));
    const double left = d.list->Left();
    window.Press(grab);
    window.Move(grab + QPoint(3, 2), Qt::LeftButton);
    if (d.list->Left() == left) qFatal("the drag does not reach the list");
    static const int along[] = {1, 2, 3, 4, 3, 2};
    int i = 0;
    for (auto _ : state) {
        const int k = along[++i % 6];
        window.Move(grab + QPoint(3 * k, 2 * k), Qt::LeftButton);
    }
    window.Release(grab);
    Counters(state, *d.list);
}

// The busy design with its photograph, drawn at 600 dpi: without a list (0) and with the
// 40-track list in the ring (1).
void BM_Render600Dpi(benchmark::State& state) {
    Listed d(true, state.range(0) ? Made().cue : QString());
    for (auto _ : state) benchmark::DoNotOptimize(output::RenderAtDpi(d.design.w().Doc, 600));
}

BENCHMARK(BM_LayoutCueSheetInRing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutPlaylistInBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragTextWithTrackList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragTrackListBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render600Dpi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

ORBELLINE_BENCHMARK_MAIN()
