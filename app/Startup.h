#pragma once

#include <QString>

// The start-up routine: returns false when another copy of the program is running, in
// which case nothing has been shown and the program should end at once. `designFile`, when
// given, opens once the main window has loaded.
bool StartUp(const QString& designFile = QString());

// True when another copy holds the instance lock (taking it over if its holder died).
bool PrevInstance();

// A second start: hands `designFile` to the copy that runs. Returns the program's exit
// status: 0 when there is no file or the running copy took it; otherwise 1, after one
// line on the error output.
int HandOverToRunningCopy(const QString& designFile);
