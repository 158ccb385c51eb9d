#pragma once

// The start-up routine: returns false when another copy of the program is running, in
// which case nothing has been shown and the program should end at once.
bool StartUp();

// True when another copy holds the instance lock (taking it over if its holder died).
bool PrevInstance();

// Makes the Tahoma clone available when the system has it.
void RegisterTahoma();
