#pragma once
// The prompt's half of platform/TerminalRestore.h on Linux: termios settings of a
// descriptor.
#include <termios.h>

#include "platform/TerminalRestore.h"

// From now on RestoreTerminal puts Saved back on Fd.
void RememberTerminal(int Fd, const termios& Saved);
// The prompt has put the settings back itself: nothing left to restore.
void ForgetTerminal();
