#pragma once
// The terminal settings a prompt changed (echo off for a password), kept where a signal
// handler can put them back when the program is ended while the prompt waits.
#include <termios.h>

// From now on RestoreTerminal puts Saved back on Fd.
void RememberTerminal(int Fd, const termios& Saved);
// The prompt has put the settings back itself: nothing left to restore.
void ForgetTerminal();
// Puts back the remembered settings, if any. Async-signal-safe.
void RestoreTerminal();
