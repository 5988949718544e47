#pragma once
// The prompt's half of platform/TerminalRestore.h on Windows: a console input handle's
// mode. Internal to platform/win32/.
#include <windows.h>

#include "platform/TerminalRestore.h"

// From now on RestoreTerminal puts Mode back on the console input In.
void RememberConsoleMode(HANDLE In, DWORD Mode);
// The prompt has put the mode back itself: nothing left to restore.
void ForgetConsoleMode();
