#pragma once
// Command-line mode: the JAR path of the command line, the console face's run, the exit status.
#include <functional>
#include <optional>
#include <string>

#include "app/jad_maker.h"

// Exit statuses of command-line mode.
constexpr int kExitJadWritten = 0;
constexpr int kExitReported = 1;    // an error report or the copy failure was shown
constexpr int kExitNoSuchFile = 2;  // the argument names no existing file

// The shell has split the command line and removed its quotes: the JAR path is the first
// non-empty argument after the program's name ("" when there is none).
std::string FirstArgument(int Argc, const char* const* Argv);

// The exit status for the result of Button3's action (none: no such file).
int ExitStatusFor(const std::optional<TJadResult>& Result);

// Command-line mode without a window system: reports are lines on standard error (the
// console face) and no window is made. Makes the JAD of JarPath, replacing an existing
// one, waits as the window's mode does and answers the exit status.
int RunConsoleCommandLine(const std::string& JarPath, const std::function<void(int)>& Wait);
