#pragma once
// The terminal settings a prompt changed (echo off for a password) are kept where the
// handler that ends the program can put them back while the prompt waits. The prompt
// records them through its system's half (posix/ or win32/TerminalRestore.h).

// Puts back the remembered settings, if any. Async-signal-safe.
void RestoreTerminal();
