#include <QApplication>
#include <cstdio>

#include "app/Startup.h"
#include "commandline/CommandLine.h"
#include "forms/QtDialogService.h"

int main(int argc, char* argv[]) {
    // Exports, the sheet list, help and version need no window, no display and no lock.
    if (CommandLine::WantsNoWindow(argc, argv)) return CommandLine::RunWithoutWindow(argc, argv);

    QApplication app(argc, argv);
    // Every question the program asks a person goes through the dialogs Qt shows.
    forms::QtDialogService dialogs;
    forms::DialogService::Install(&dialogs);
    const CommandLine line = CommandLine::Parse(QApplication::arguments());
    if (line.action == CommandLine::Action::Error) {
        fprintf(stderr, "orbelline: %s\n", qUtf8Printable(line.text.simplified()));
        return CommandLine::UsageError;
    }
    // Another copy runs: it gets the file, or the start ends at once, silently.
    if (!StartUp(line.design)) return HandOverToRunningCopy(line.design);
    return app.exec();
}
