#pragma once
// Command-line mode: the JAR path of the command line, the console face's run, the exit status.
#include <functional>
#include <optional>
#include <string>

#include "app/jad/exit_status.h"

// The shell has split the command line and removed its quotes: the JAR path is the first
// non-empty argument after the program's name ("" when there is none).
std::string FirstArgument(int Argc, const char* const* Argv);

// Command-line mode without a window system: reports are lines on standard error (the
// console face) and no window is made. Makes the JAD of JarPath, replacing an existing
// one, waits as the window's mode does and answers the exit status.
int RunConsoleCommandLine(const std::string& JarPath, const std::function<void(int)>& Wait);
