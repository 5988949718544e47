#pragma once
// `quillet --serve DIR`: runs the over-the-air server until a signal ends it.
#include <functional>
#include <optional>

// The exit status when the command line asks for the server (or its help), none
// otherwise: 128 + the signal that ended it, 2 for bad options or no such folder, 1 when
// it could not start. ShowHelp prints the program's --help (0 follows).
std::optional<int> RunServeCommand(int Argc, const char* const* Argv, const std::function<void()>& ShowHelp);
