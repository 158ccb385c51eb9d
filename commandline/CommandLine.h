#pragma once

#include <QString>
#include <QStringList>

#include "output/Export.h"

// What the program's arguments ask for. Exports, the sheet list, help and version run
// without a window and without the single-copy lock; everything else starts the program,
// with at most one design file to open. Only a label sheet export takes several designs,
// one for each chosen position.
struct CommandLine {
    enum class Action { Window, Export, ListSheets, Help, Version, Error };

    // Exit statuses of a run without a window.
    static constexpr int Success = 0;
    static constexpr int Failed = 1;      // the design or the output could not be done
    static constexpr int UsageError = 2;  // the arguments are wrong

    Action action = Action::Window;
    QString design;       // absolute; empty when none was given
    QStringList designs;  // every design given, absolute, `design` first
    QString output;
    int dpi = output::DefaultExportDpi;
    bool bleed = false;  // a case piece's PNG or PDF with output::PrintShopBleedMm around it
    QString sheet;
    QString positions;  // as typed; checked against the sheet's layout when the run starts
    QString tracks;     // a track source for the designs' first track lists; empty: none
    // A run of discs: a data file (absolute) and its records as typed, a series, copies of
    // each record, the first sheet's first position.
    QString data;
    QString records;
    QString series;
    int copies = 1;
    int start = 1;
    QString text;  // Help: the help text; Error: the one-line message

    // `arguments` as QCoreApplication::arguments() gives them (the program first), after
    // the application has taken its own options out.
    static CommandLine Parse(const QStringList& arguments);

    // Whether the raw arguments ask for a run without a window. Decided before any
    // application object exists, because that decides which one to create.
    static bool WantsNoWindow(int argc, char** argv);

    // Runs without a window: creates its own QGuiApplication (on the offscreen platform
    // unless the caller names one), prints its results or a one-line error, and returns the
    // exit status.
    static int RunWithoutWindow(int argc, char** argv);
};
