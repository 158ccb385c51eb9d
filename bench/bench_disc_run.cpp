// A run of 100 discs from a CSV file (names with accents, a title with a comma) on A4 sheets of
// two discs, written to a PDF through output::ExportRunSheets with the busy design (200
// captions, three of them with fields, and 20 small pictures; also with a 24-megapixel
// photograph beneath them): the time from the data file to the written PDF, and the memory the
// run takes above a single sheet's.

#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "BusyDesign.h"
#include "merge/DataTable.h"
#include "merge/Run.h"
#include "output/DiscRun.h"
#include "output/SheetLayout.h"

namespace {

constexpr int Discs = 100;

struct RunFixture {
    explicit RunFixture(bool photograph) : design(photograph) { Build(); }
    mutable bench::Design design;
    QTemporaryDir dir;
    QString csv = dir.filePath(QStringLiteral("concerts.csv"));
    output::SheetLayout layout;

    void Build() {
        const char* performers[] = {"Zoë Brontë", "Anaïs Dvořák", "Chloé Müller", "Inês Gonçalves",
                                    "Bérénice Lefèvre"};
        QByteArray text = "title,performer,venue\n";
        for (int i = 1; i <= Discs; ++i)
            text += QStringLiteral("\"Nocturnes, Op. %1\",%2,Salle Pleyel\n")
                        .arg(i)
                        .arg(QString::fromUtf8(performers[i % 5]))
                        .toUtf8();
        QFile f(csv);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            qFatal("cannot write the data file");
        f.close();
        frmLabel& w = design.w();
        w.lblCD(1).SetCaption(QStringLiteral("${title}"));
        w.lblCD(2).SetCaption(QStringLiteral("${performer} at ${venue}"));
        w.lblCD(3).SetCaption(QStringLiteral("Disc ${disc:03} of ${discs}"));
        const QList<output::SheetLayout> layouts = output::LoadSheetLayouts(QString()).layouts;
        const output::SheetLayout* two =
            output::FindSheetLayout(layouts, QStringLiteral("A4, 2 discs of 117.4 mm"));
        if (!two) qFatal("no two-disc sheet");
        layout = *two;
    }

    // Reads the data file, makes the run of its first `discs` records and writes the PDF.
    void Export(int discs, const QString& pdf) const {
        const merge::DataTable table = merge::ReadDataTable(csv);
        merge::RunSettings settings;
        settings.dataFile = csv;
        settings.records = QStringLiteral("1-%1").arg(discs);
        const QList<merge::Record> run = merge::MakeRun(settings, &table, QDate(2026, 12, 14));
        output::ExportRunSheets(design.w().Doc, run, pdf, layout, {});
    }
};

// The busy design, with or without a 24-megapixel photograph stretched beneath it all (which
// the PDF takes as its JPEG file).
RunFixture& Fixture(bool photograph) {
    if (photograph) {
        static RunFixture withPhotograph(true);
        return withPhotograph;
    }
    static RunFixture plain(false);
    return plain;
}

// The peak resident memory (MiB) while `work` runs, from what is resident when it starts.
template <class Work>
double PeakOf(Work&& work) {
    ResetPeak();
    work();
    return StatusMiB("VmHWM:");
}

void BM_RunOf100DiscsToPdf(benchmark::State& state) {
    const RunFixture& f = Fixture(state.range(0) != 0);
    const QString pdf = f.dir.filePath(QStringLiteral("run.pdf"));
    const QString one = f.dir.filePath(QStringLiteral("one.pdf"));
    double oneSheet = 0, run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        oneSheet = PeakOf([&] { f.Export(2, one); });
        const double before = StatusMiB("VmRSS:");
        state.ResumeTiming();
        run = PeakOf([&] { f.Export(Discs, pdf); });
        state.counters["BeforeMiB"] = before;
    }
    state.counters["OneSheetPeakMiB"] = oneSheet;
    state.counters["RunPeakMiB"] = run;
    state.counters["AboveOneSheetMiB"] = run - oneSheet;
    state.counters["PdfMiB"] = double(QFile(pdf).size()) / 1048576.0;
}
BENCHMARK(BM_RunOf100DiscsToPdf)
    ->ArgName("photograph")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One sheet of the same run, for the time a sheet takes.
void BM_OneSheetToPdf(benchmark::State& state) {
    const RunFixture& f = Fixture(false);
    const QString pdf = f.dir.filePath(QStringLiteral("one.pdf"));
    for (auto _ : state) f.Export(2, pdf);
}
BENCHMARK(BM_OneSheetToPdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

ORBELLINE_BENCHMARK_MAIN();
