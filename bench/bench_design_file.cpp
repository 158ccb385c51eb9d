// Saving and opening a busy design file: 200 texts and 20 pictures, one of them a
// 24-megapixel JPEG photograph, embedded as their files' bytes. Opening decodes the
// pictures once, as inserting them did; the benchmark that leaves the photograph out
// shows what the file itself costs. And a design as a person makes one from a film's
// photographs: five different 24-megapixel photographs shrunk onto the label under a
// caption, opened through the window (Ctrl+O) up to its first paint.

#include <QApplication>
#include <QTemporaryDir>
#include <optional>

#include "BenchSupport.h"
#include "design/DesignFile.h"
#include "design/Document.h"
#include "kit/TestSupport.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

struct BusyDesign {
    QTemporaryDir dir;
    design::Document doc;

    explicit BusyDesign(bool photograph) {
        if (photograph) {
            ImageControl& photo = doc.imgBG.Load(1);
            photo.SetPicture(Picture::LoadPicture(Photograph(dir)));
            photo.SetStretch(true);
            photo.SetWidth(6800);
            photo.SetHeight(6800);
            photo.SetVisible(true);
        }
        const QImage small = SmallPhoto();
        // Inserted from a file, as a person inserts pictures: the design keeps its bytes.
        const QString smallFile = dir.filePath(QStringLiteral("small.png"));
        if (!small.save(smallFile, "PNG")) qFatal("cannot write the picture");
        const Picture fromFile = Picture::LoadPicture(smallFile);
        for (int i = 2; i <= 20; ++i) {
            ImageControl& e = doc.imgBG.Load(i);
            e.SetPicture(fromFile);
            e.Move(200 + (i * 1301) % 5000, 300 + (i * 733) % 5000);
            e.SetVisible(true);
        }
        for (int i = 1; i <= 200; ++i) {
            Label& l = doc.lblCD.Load(i);
            l.SetCaption(QStringLiteral("Text%1").arg(i));
            l.Move(300 + (i * 397) % 6000, 400 + (i * 211) % 6400);
            l.SetVisible(true);
        }
        doc.State = {201, 21, 1, 1};
    }
};

}  // namespace

// Argument 1: with the photograph; 0: without it.
static void BM_SaveDesignFile(benchmark::State& state) {
    BusyDesign d(state.range(0) != 0);
    const QString file = d.dir.filePath(QStringLiteral("busy.orbl"));
    for (auto _ : state) design::WriteDesignFile(file, d.doc.Data());
}
BENCHMARK(BM_SaveDesignFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_OpenDesignFile(benchmark::State& state) {
    BusyDesign d(state.range(0) != 0);
    const QString file = d.dir.filePath(QStringLiteral("busy.orbl"));
    design::WriteDesignFile(file, d.doc.Data());
    design::Document opened;
    for (auto _ : state) opened.Assign(design::ReadDesignFile(file));
}
BENCHMARK(BM_OpenDesignFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_OpenDesignWithPhotographs(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("photographs.orbl"));
    {
        design::Document doc;
        for (int i = 1; i <= 5; ++i) {
            ImageControl& photo = doc.imgBG.Load(int16_t(i));
            photo.SetPicture(Picture::LoadPicture(Photograph(dir, quint32(100 + i))));
            photo.SetStretch(true);
            photo.Move(900 + (i - 1) % 3 * 1800, 1400 + (i - 1) / 3 * 2600);
            photo.SetWidth(1800);
            photo.SetHeight(1200);
            photo.SetVisible(true);
        }
        Label& caption = doc.lblCD.Load(1);
        caption.SetCaption(QStringLiteral("Summer 2024"));
        caption.Move(2600, 600);
        caption.SetVisible(true);
        doc.State = {2, 6, 1, 1};
        design::WriteDesignFile(file, doc.Data());
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<LoadedWindow> window(std::in_place);
        QApplication::processEvents();
        state.ResumeTiming();
        window->w().OpenDesign(file);
        QApplication::processEvents();  // the first paint of the opened design
        state.PauseTiming();
        if (!window->dialogs().CallsOf("MsgBox").empty()) qFatal("the design was not opened");
        if (!window->w().imgBG.IsLoaded(5)) qFatal("the photographs are missing");
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDesignWithPhotographs)->Unit(benchmark::kMillisecond)->Iterations(3);

ORBELLINE_BENCHMARK_MAIN();
