// Inserting a 24-megapixel JPEG photograph as a picture element: reading and decoding the
// file, creating the element and placing it.

#include <QApplication>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "app/frmLabel.h"
#include "kit/TestSupport.h"

using namespace platform;

namespace {

QString Photograph(const QTemporaryDir& dir) {
    QImage image(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    if (!image.save(path, "JPEG", 90)) qFatal("cannot write the photograph");
    return path;
}

void BM_InsertPhotograph(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = Photograph(dir);
    LoadedWindow window;
    ScriptedDialogService& dialogs = window.dialogs();
    frmLabel* w = &window.w();

    for (auto _ : state) {
        dialogs.AnswerOpen(file);
        w->InsertPicture(false);
        QApplication::processEvents();  // the first paint of the new element
        state.PauseTiming();
        if (!dialogs.CallsOf("MsgBox").empty()) qFatal("insert failed");
        w->imgBG.Unload(w->State.NextImageIndex - 1);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_InsertPhotograph)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

ORBELLINE_BENCHMARK_MAIN()
