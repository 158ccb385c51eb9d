/*
 * Turns the program's arguments into a CommandLine value and carries out the runs that need no
 * window: exporting one design to BMP, PNG or PDF, printing designs onto a label sheet, printing a
 * run of discs from a data file or a number series, and listing sheet layouts. RunWithoutWindow
 * prepares an offscreen QGuiApplication, calls Parse and dispatches on the action it returns.
 * Parse refuses every argument combination it can judge without reading files. ExportRun and
 * ExportSheet then check what needs a layout, a data table or a design, before anything is
 * written. Each refusal is one line on the error output, with UsageError for wrong arguments and
 * Failed for a design or output that failed.
 */
#include "commandline/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "basics/RuntimeError.h"
#include "basics/Version.h"
#include "design/DesignFile.h"
#include "design/Document.h"
#include "forms/FaceFont.h"
#include "merge/DataTable.h"
#include "merge/Run.h"
#include "output/DiscRun.h"
#include "output/Export.h"
#include "output/LabelTemplates.h"
#include "output/SheetLayout.h"
#include "tracks/TrackSource.h"

namespace {

// Each option is made once here, so that SetUp registers the very objects Parse and RunArguments
// later ask isSet and value about; options with a value name take a value, while bleed and
// listSheets are plain flags.
struct Options {
    QCommandLineOption exportTo{QStringLiteral("export"),
                                QStringLiteral("Writes the design to <file> (BMP, PNG or PDF by "
                                               "its extension) and ends, with no window."),
                                QStringLiteral("file")};
    QCommandLineOption dpi{QStringLiteral("dpi"),
                           QStringLiteral("Resolution of a PNG export (%1 to %2, default %3).")
                               .arg(output::MinExportDpi)
                               .arg(output::MaxExportDpi)
                               .arg(output::DefaultExportDpi),
                           QStringLiteral("n")};
    QCommandLineOption sheet{QStringLiteral("sheet"),
                             QStringLiteral("Prints the design onto the label sheet layout "
                                            "<name>, a whole name or a brand and part such as "
                                            "\"Avery L6043\" (the export must be a PDF). "
                                            "Several designs go on the chosen positions in "
                                            "order."),
                             QStringLiteral("name")};
    QCommandLineOption positions{QStringLiteral("positions"),
                                 QStringLiteral("The sheet's positions to print, e.g. 1,2 or "
                                                "1-3 (default: all)."),
                                 QStringLiteral("list")};
    QCommandLineOption data{QStringLiteral("data"),
                            QStringLiteral("Prints a run of discs, one for each record of the "
                                           "CSV or TSV <file>; captions show its fields "
                                           "(${name}, ${disc}, ${discs}, ${date})."),
                            QStringLiteral("file")};
    QCommandLineOption records{QStringLiteral("records"),
                               QStringLiteral("The records of --data to print, e.g. 1,3-5 "
                                              "(default: all)."),
                               QStringLiteral("list")};
    QCommandLineOption series{QStringLiteral("series"),
                              QStringLiteral("Numbers the discs of a run FROM-TO[:STEP] "
                                             "(${disc}); alone, prints one disc a number."),
                              QStringLiteral("from-to")};
    QCommandLineOption copies{QStringLiteral("copies"),
                              QStringLiteral("Discs of each record or number of a run "
                                             "(default 1)."),
                              QStringLiteral("n")};
    QCommandLineOption start{QStringLiteral("start"),
                             QStringLiteral("The position on the first sheet where a run "
                                            "begins (default 1)."),
                             QStringLiteral("position")};
    QCommandLineOption bleed{QStringLiteral("bleed"),
                             QStringLiteral("Draws a case piece's PNG or PDF 3 mm beyond its "
                                            "edges, for a print shop to trim.")};
    QCommandLineOption tracks{QStringLiteral("tracks"),
                              QStringLiteral("Fills the design's first track list (a new one "
                                             "where it has none) from <source>: a cue sheet, "
                                             "playlist, audio file, folder or text file."),
                              QStringLiteral("source")};
    QCommandLineOption listSheets{QStringLiteral("list-sheets"),
                                  QStringLiteral("Lists the label sheet layouts, one a line.")};
};

// The names the arguments of a run without a window begin with.
const char* const NoWindowOptions[] = {
    "--export", "--dpi",      "--sheet",  "--positions", "--bleed",   "--tracks",
    "--data",   "--records",  "--series", "--copies",    "--start",   "--list-sheets",
    "--help",   "--help-all", "-h",       "-?",          "--version", "-v"};

// The help and version options are the parser's own, which is why Parse asks for them by name
// rather than through Options.
void SetUp(QCommandLineParser& parser, const Options& o) {
    parser.setApplicationDescription(
        QStringLiteral("Designs disc labels and case inserts.\n"
                       "With --export or --list-sheets it works without a window and ends with "
                       "status 0, 1 when the design or the output failed, 2 for wrong "
                       "arguments."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({o.exportTo, o.dpi, o.sheet, o.positions, o.bleed, o.tracks, o.data,
                       o.records, o.series, o.copies, o.start, o.listSheets});
    parser.addPositionalArgument(QStringLiteral("design"),
                                 QStringLiteral("A design file (.orbl) to open or export; "
                                                "with --sheet, one for each position."),
                                 QStringLiteral("[design...]"));
}

// A whole number from `low` to `high` given to `option`, or nothing.
std::optional<int> WholeNumber(const QCommandLineParser& parser, const QCommandLineOption& option,
                               int low, int high) {
    // The value is trimmed, so " 3 " counts as 3, while an empty value or "3x" fails toInt; both
    // bounds are inclusive, so with low 1, "0" gives nothing.
    bool number = false;
    const int n = parser.value(option).trimmed().toInt(&number);
    if (!number || n < low || n > high) return std::nullopt;
    return n;
}

// Reads the arguments of a run of discs into `line`; the cause when they are wrong.
QString RunArguments(const QCommandLineParser& parser, const Options& o, output::ExportKind kind,
                     CommandLine& line) {
    // An empty result means the arguments are fine; the fields of `line` it fills are used by
    // Export only through its data and series checks.
    const bool data = parser.isSet(o.data);
    const bool series = parser.isSet(o.series);
    if (!data && !series) {
        // Without --data or --series these options have nothing to act on, so the first one given
        // is named in the refusal.
        for (const QCommandLineOption* option : {&o.records, &o.copies, &o.start})
            if (parser.isSet(*option))
                return QStringLiteral(
                           "--%1 belongs to a run of discs: --data or --series is "
                           "missing.")
                    .arg(option->names().first());
        return {};
    }
    // Parse lets several designs through only with --sheet, so this turns away several designs
    // when --sheet and a run come together.
    if (line.designs.size() > 1) return QStringLiteral("a run of discs takes one design file.");
    // `kind` comes from the output's extension, so a .bmp output is refused here.
    if (kind != output::ExportKind::Pdf && kind != output::ExportKind::Png)
        return QStringLiteral("'%1': a run of discs is written as a PDF or as PNG files.")
            .arg(line.output);
    if (data) {
        if (parser.value(o.data).isEmpty()) return QStringLiteral("--data needs a file.");
        line.data = QFileInfo(parser.value(o.data)).absoluteFilePath();
    } else if (parser.isSet(o.records)) {
        return QStringLiteral("--records needs --data.");
    }
    line.records = parser.value(o.records);
    QString why;
    // The form now; whether the records are there once the file is read.
    if (!merge::ParseRecordList(line.records, merge::MaxRecords, &why))
        return QStringLiteral("--records: ") + why;
    // The text is kept as given; ExportRun parses it again once it is known to be well formed.
    if (series) {
        line.series = parser.value(o.series);
        if (!merge::ParseSeries(line.series, &why)) return QStringLiteral("--series: ") + why;
    }
    // Without --copies the line keeps the count it was made with.
    if (parser.isSet(o.copies)) {
        const auto copies = WholeNumber(parser, o.copies, 1, merge::MaxRecords);
        if (!copies)
            return QStringLiteral("--copies '%1': a whole number from 1 to %2 is needed.")
                .arg(parser.value(o.copies))
                .arg(merge::MaxRecords);
        line.copies = *copies;
    }
    // Only the form of the number is checked here; ExportRun compares it with the chosen layout's
    // position count once the layout is known.
    if (parser.isSet(o.start)) {
        if (!parser.isSet(o.sheet)) return QStringLiteral("--start needs --sheet.");
        const auto start = WholeNumber(parser, o.start, 1, 100000);
        if (!start)
            return QStringLiteral("--start '%1': a position's number is needed.")
                .arg(parser.value(o.start));
        line.start = *start;
    }
    return {};
}

// RunWithoutWindow prints the text of such a line and ends with UsageError.
CommandLine Fail(const QString& message) {
    CommandLine line;
    line.action = CommandLine::Action::Error;
    line.text = message;
    return line;
}

void PrintLine(FILE* stream, const QString& text) {
    // One line whatever the cause's text holds, so that a caller can read it as one.
    fprintf(stream, "%s\n", qUtf8Printable(text.simplified()));
}

// Returns `status` so that callers can write `return Error(...)` in one step; every message starts
// with the program's name.
int Error(const QString& message, int status) {
    PrintLine(stderr, QStringLiteral("orbelline: ") + message);
    return status;
}

// The layout --sheet names: the program's own and the user's are looked through first, so
// that the template files are read only for a name they alone can have.
std::optional<output::SheetLayout> SheetNamed(const QString& name, QString* error) {
    const output::SheetLayoutSet own = output::LoadSheetLayouts();
    if (const output::SheetLayout* layout = output::FindSheetLayout(own.layouts, name))
        return *layout;
    // Reached only when the first set has no layout of that name; ResolveSheetLayout may fill
    // `error`, which callers prefix with "--sheet: ".
    const output::SheetLayoutSet all = output::LoadAllSheetLayouts();
    if (const output::SheetLayout* layout = output::ResolveSheetLayout(all.layouts, name, error))
        return *layout;
    return std::nullopt;
}

// A design file's content, its first track list given the rows read from `rows` when there
// are some.
design::DesignData ReadDesign(const QString& fileName,
                              const std::optional<tracks::TrackList>& rows) {
    design::DesignData data = design::ReadDesignFile(fileName);
    // The rows are put into the data before the caller assigns it to a document, and the same rows
    // go into every design read.
    if (rows) design::PutTrackList(data, *rows);
    return data;
}

// Used for one or more designs on a sheet when no run was asked for; layout and positions come
// first, so a wrong name is told before any design is read.
int ExportSheet(const CommandLine& line, const std::optional<tracks::TrackList>& rows) {
    QString why;
    const std::optional<output::SheetLayout> layout = SheetNamed(line.sheet, &why);
    if (!layout) return Error(QStringLiteral("--sheet: ") + why, CommandLine::UsageError);
    const QString positionsText = line.positions.trimmed();
    auto chosen = output::ParsePositions(positionsText, layout->Positions(), &why);
    if (!chosen) return Error(QStringLiteral("--positions: ") + why, CommandLine::UsageError);
    // No positions given: every position for one design, the first ones for several.
    if (positionsText.isEmpty()) chosen->clear();
    // Checks that the designs fit the chosen positions; the cause is given without a full stop, so
    // one is added.
    if (!output::PositionsForDesigns(line.designs.size(), *layout, *chosen, &why))
        return Error(why + QLatin1Char('.'), CommandLine::UsageError);
    // Every design is read and checked before anything is written.
    std::vector<std::unique_ptr<design::Document>> documents;
    QList<output::SheetDesignFile> files;
    for (const QString& fileName : line.designs) {
        // Each document sits behind a unique_ptr, so growing the vector never moves a Document and
        // the raw pointers stored in `files` stay valid until ExportSheet has run.
        documents.push_back(std::make_unique<design::Document>());
        documents.back()->Assign(ReadDesign(fileName, rows));
        files.append({fileName, documents.back().get()});
        // A design that does not fit the layout is a failed output, not a wrong argument, hence
        // Failed rather than UsageError.
        if (const QString misfit = output::DesignMisfit(files.back(), *layout); !misfit.isEmpty())
            return Error(QStringLiteral("'%1' was not written: %2.").arg(line.output, misfit),
                         CommandLine::Failed);
    }
    output::ExportSheet(files, line.output, *layout, *chosen);
    return CommandLine::Success;
}

// Why --bleed cannot go with the design: only a case piece has a bleed.
QString BleedProblem(const CommandLine& line, const design::Document& document) {
    // Nothing to say when no bleed was asked for or the design is a case piece; the message names
    // only line.design, the first design.
    if (!line.bleed || surface::IsPiece(document.Format)) return {};
    return QStringLiteral(
               "--bleed: the design '%1' is a %2 label, which has no bleed; only a "
               "case piece has.")
        .arg(line.design, QLatin1String(surface::FormatOf(document.Format).name));
}

// A run of discs: the design, the data file and the fields are read and checked, and the
// arguments against them, before anything is written.
int ExportRun(const CommandLine& line, const std::optional<tracks::TrackList>& rows) {
    // A table exists only with --data; with --series alone MakeRun gets no table and the count
    // check below is skipped.
    std::optional<merge::DataTable> table;
    if (!line.data.isEmpty()) table = merge::ReadDataTable(line.data);
    merge::RunSettings settings;
    settings.dataFile = line.data;
    settings.records = line.records;
    settings.copies = line.copies;
    // nullptr for the cause is enough: RunArguments has already refused a series that does not
    // parse.
    if (!line.series.isEmpty()) settings.series = merge::ParseSeries(line.series, nullptr);
    QString why;
    if (table) {
        // Now the record list is checked against the real record count: with 3 records, "1,3-5"
        // fails here although its form passed earlier.
        const auto chosen = merge::ParseRecordList(line.records, int(table->records.size()), &why);
        if (!chosen) return Error(QStringLiteral("--records: ") + why, CommandLine::UsageError);
        // The series must number every disc: records "1,3-5" with --copies 2 make 4 × 2 = 8 discs,
        // so a series whose Count is 5 is refused.
        if (settings.series && settings.series->Count() < chosen->size() * line.copies)
            return Error(QStringLiteral("--series %1 numbers %2 discs; the run has %3.")
                             .arg(line.series)
                             .arg(settings.series->Count())
                             .arg(chosen->size() * line.copies),
                         CommandLine::UsageError);
    }
    design::Document document;
    document.Assign(ReadDesign(line.design, rows));
    if (const QString why = BleedProblem(line, document); !why.isEmpty())
        return Error(why, CommandLine::Failed);
    const QList<merge::Record> discs =
        merge::MakeRun(settings, table ? &*table : nullptr, QDate::currentDate());
    // Without a sheet each disc goes to the output itself; RunArguments has already limited the
    // kind to PDF or PNG.
    if (line.sheet.isEmpty()) {
        output::ExportRun(document, discs, line.output,
                          output::ExportKindForFile(line.output, output::ExportKind::Pdf), line.dpi,
                          line.bleed ? output::PrintShopBleedMm : 0);
        return CommandLine::Success;
    }
    const std::optional<output::SheetLayout> layout = SheetNamed(line.sheet, &why);
    if (!layout) return Error(QStringLiteral("--sheet: ") + why, CommandLine::UsageError);
    // An empty list is passed on as parsed here, unlike in ExportSheet.
    const auto chosen = output::ParsePositions(line.positions.trimmed(), layout->Positions(), &why);
    if (!chosen) return Error(QStringLiteral("--positions: ") + why, CommandLine::UsageError);
    // The upper bound RunArguments could not know: with a 12-position layout, --start 13 is
    // refused.
    if (line.start > layout->Positions())
        return Error(QStringLiteral("--start %1: the label sheet \"%2\" has %3 positions.")
                         .arg(line.start)
                         .arg(layout->name)
                         .arg(layout->Positions()),
                     CommandLine::UsageError);
    // The run is laid out from position `line.start` of the first sheet.
    output::ExportRunSheets(document, discs, line.output, *layout, *chosen, line.start);
    return CommandLine::Success;
}

// Dispatch order matters: --data or --series goes to ExportRun even when --sheet is given, and
// only a sheet without a run goes to ExportSheet.
int Export(const CommandLine& line) {
    try {
        // The source is read before any design, so that nothing is written when it fails.
        std::optional<tracks::TrackList> rows;
        // A source that cannot be read throws, and the handlers below turn that into a Failed
        // status before any design is touched.
        if (!line.tracks.isEmpty()) rows = tracks::ReadTrackSource(line.tracks);
        if (!line.data.isEmpty() || !line.series.isEmpty()) return ExportRun(line, rows);
        if (!line.sheet.isEmpty()) return ExportSheet(line, rows);
        design::Document document;
        document.Assign(ReadDesign(line.design, rows));
        if (const QString why = BleedProblem(line, document); !why.isEmpty())
            return Error(why, CommandLine::Failed);
        // A single design defaults to a bitmap when the extension does not decide; Parse has
        // already refused names that are not .bmp, .png or .pdf.
        output::ExportDesign(document, line.output,
                             output::ExportKindForFile(line.output, output::ExportKind::Bitmap),
                             line.dpi, line.bleed ? output::PrintShopBleedMm : 0);
    } catch (const basics::RuntimeError& e) {
        // The program's own errors carry a description meant for the user.
        return Error(e.Description(), CommandLine::Failed);
    } catch (const std::exception& e) {
        // Other standard exceptions give only their what() text, read in the local 8-bit encoding.
        return Error(QString::fromLocal8Bit(e.what()), CommandLine::Failed);
    }
    return CommandLine::Success;
}

// The status is Success even when the user's file was faulty, since the remaining layouts are
// still listed.
int ListSheets() {
    // Skipped templates are told on the error output, one line each, as they are read.
    const output::SheetLayoutSet set = output::LoadAllSheetLayouts();
    // A faulty user file hides only the user's layouts: say so, and list the rest.
    if (!set.error.isEmpty()) PrintLine(stderr, QStringLiteral("orbelline: ") + set.error);
    for (const QString& name : output::SheetLayoutNames(set.layouts)) PrintLine(stdout, name);
    return CommandLine::Success;
}

}  // namespace

// Checks run in a fixed order: parse errors, then help and version, then the design count, then
// --list-sheets, then export options, so a help request wins over any wrong argument given with
// it.
CommandLine CommandLine::Parse(const QStringList& arguments) {
    QCommandLineParser parser;
    const Options o;
    SetUp(parser, o);
    // Unknown options and options missing their value end here with the parser's own message.
    if (!parser.parse(arguments)) return Fail(parser.errorText());

    CommandLine line;
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        line.action = Action::Help;
        line.text = parser.helpText();
        return line;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        line.action = Action::Version;
        return line;
    }

    const QStringList files = parser.positionalArguments();
    // Only a label sheet has a place for each of several designs.
    if (files.size() > 1 && !(parser.isSet(o.exportTo) && parser.isSet(o.sheet)))
        return Fail(QStringLiteral("one design file at a time, not %1.").arg(files.size()));
    // Paths are made absolute against the current folder now, so later reading does not depend on
    // it.
    for (const QString& file : files) line.designs.append(QFileInfo(file).absoluteFilePath());
    if (!files.isEmpty()) line.design = line.designs.first();

    if (parser.isSet(o.listSheets)) {
        // --list-sheets itself is one of the names found, so any second option or any design file
        // makes a refusal.
        if (parser.optionNames().size() > 1 || !files.isEmpty())
            return Fail(QStringLiteral("--list-sheets takes no other arguments."));
        line.action = Action::ListSheets;
        return line;
    }

    // Without --export the line keeps the action it was made with; export-only options given alone
    // are refused by name.
    if (!parser.isSet(o.exportTo)) {
        for (const QCommandLineOption* option :
             {&o.dpi, &o.sheet, &o.positions, &o.bleed, &o.tracks, &o.data, &o.records, &o.series,
              &o.copies, &o.start})
            if (parser.isSet(*option))
                return Fail(QStringLiteral("--%1 belongs to an export: --export is missing.")
                                .arg(option->names().first()));
        return line;
    }

    line.action = Action::Export;
    line.output = parser.value(o.exportTo);
    if (line.design.isEmpty()) return Fail(QStringLiteral("--export needs a design file."));
    line.sheet = parser.value(o.sheet);
    line.positions = parser.value(o.positions);
    if (parser.isSet(o.tracks)) {
        if (parser.value(o.tracks).isEmpty())
            return Fail(
                QStringLiteral("--tracks needs a cue sheet, playlist, audio file, folder "
                               "or text file."));
        line.tracks = QFileInfo(parser.value(o.tracks)).absoluteFilePath();
    }
    // Design is passed as the fallback, so an extension the export does not know comes back as
    // Design and is refused just below.
    const output::ExportKind kind =
        output::ExportKindForFile(line.output, output::ExportKind::Design);
    if (kind == output::ExportKind::Design)
        return Fail(QStringLiteral("'%1': the export's name must end in .bmp, .png or .pdf.")
                        .arg(line.output));
    // A sheet needs a layout name and a PDF, and it prints at true size, so a resolution has no
    // place there.
    if (parser.isSet(o.sheet)) {
        if (line.sheet.isEmpty()) return Fail(QStringLiteral("--sheet needs a layout's name."));
        if (kind != output::ExportKind::Pdf)
            return Fail(QStringLiteral("'%1': a label sheet is printed to a PDF, whose name "
                                       "ends in .pdf.")
                            .arg(line.output));
        if (parser.isSet(o.dpi))
            return Fail(
                QStringLiteral("--dpi does not go with --sheet: a sheet prints at true "
                               "size."));
    } else if (parser.isSet(o.positions)) {
        return Fail(QStringLiteral("--positions needs --sheet."));
    }
    // Checked before RunArguments, so a bleed is refused for sheets and bitmaps whether or not a
    // run is asked for.
    if (parser.isSet(o.bleed)) {
        if (parser.isSet(o.sheet))
            return Fail(
                QStringLiteral("--bleed does not go with --sheet: a sheet has a bleed "
                               "of its own."));
        if (kind == output::ExportKind::Bitmap)
            return Fail(QStringLiteral("'%1': --bleed is for a PNG or a PDF; a bitmap is the "
                                       "whole surface.")
                            .arg(line.output));
        line.bleed = true;
    }
    // Run arguments come after the sheet and bleed checks because RunArguments relies on `kind`
    // and on whether --sheet is set.
    if (const QString run = RunArguments(parser, o, kind, line); !run.isEmpty()) return Fail(run);
    // Without --dpi the line keeps its default resolution.
    if (parser.isSet(o.dpi)) {
        bool number = false;
        line.dpi = parser.value(o.dpi).toInt(&number);
        // The export's own range: a value it would refuse is a wrong argument, told now.
        if (!number || line.dpi < output::MinExportDpi || line.dpi > output::MaxExportDpi)
            return Fail(QStringLiteral("--dpi '%1': a whole number from %2 to %3 is needed.")
                            .arg(parser.value(o.dpi))
                            .arg(output::MinExportDpi)
                            .arg(output::MaxExportDpi));
    }
    return line;
}

// Runs on the raw argv before any application object exists, to decide whether a window is needed;
// "--export=out.pdf" matches by the part before '=', and since only exact option names are
// compared, design file names never match.
bool CommandLine::WantsNoWindow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--") break;  // only design files follow
        const qsizetype equals = argument.indexOf('=');
        const QByteArray name = equals < 0 ? argument : argument.left(equals);
        for (const char* option : NoWindowOptions)
            if (name == option) return true;
    }
    return false;
}

int CommandLine::RunWithoutWindow(int argc, char** argv) {
    // No display is needed, and an unreachable one must not end the run: unless the caller
    // chose a platform, draw offscreen.
    bool platformGiven = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    // Both spellings of Qt's platform option count as the caller's choice.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            platformGiven = true;
    if (!platformGiven) qputenv("QT_QPA_PLATFORM", "offscreen");

    // The platform's start-up remarks (a missing runtime folder and the like) are no
    // concern of an export, whose error output is one line a caller can read.
    static QtMessageHandler previous = nullptr;
    // The lambda must convert to a plain function pointer, so it cannot capture and reaches the
    // earlier handler through the static; only critical and fatal messages pass during start-up.
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (type != QtCriticalMsg && type != QtFatalMsg) return;
            if (previous)
                previous(type, context, message);
            else
                PrintLine(stderr, message);
        });
    QGuiApplication app(argc, argv);
    // The earlier handler is back once the application exists, so later messages reach it
    // unfiltered.
    qInstallMessageHandler(previous);
    // The name and version set here are what --version prints.
    QGuiApplication::setApplicationName(QStringLiteral(ORBELLINE_TITLE));
    QGuiApplication::setApplicationVersion(basics::Version());
    // Texts in Tahoma look as they do on the screen.
    forms::RegisterTahoma();

    // QCoreApplication::arguments no longer holds the options Qt took for itself, such as
    // -platform, so Parse does not see them as unknown.
    const CommandLine line = Parse(QCoreApplication::arguments());
    switch (line.action) {
        case Action::Help:
            // fputs rather than PrintLine, so the help text keeps its line breaks.
            fputs(qUtf8Printable(line.text), stdout);
            return Success;
        case Action::Version:
            PrintLine(stdout, QCoreApplication::applicationName() + QLatin1Char(' ') +
                                  QCoreApplication::applicationVersion());
            return Success;
        case Action::ListSheets:
            return ListSheets();
        case Action::Export:
            return Export(line);
        case Action::Error:
            // Wrong arguments end with UsageError, which the help text states as status 2.
            return Error(line.text, UsageError);
        case Action::Window:
            break;
    }
    // Reached with a Window action, for example a design file given without --export.
    return Error(QStringLiteral("nothing to do without a window: give --export."), UsageError);
}
