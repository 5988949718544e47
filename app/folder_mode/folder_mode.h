#pragma once
// The options' command line: quillet --folder DIR ..., --help, --version. Runs without a
// window and without Qt.
#include <optional>

// The options' command when the first non-empty argument is one of the options' words: its
// exit status (0 nothing failed, 1 a JAR failed, 2 bad options or no such folder, 130
// interrupted by SIGINT or SIGTERM, 129 by SIGHUP, 131 by SIGQUIT). None when it is not,
// so the first argument is the single-JAR mode's path.
std::optional<int> RunOptionCommand(int Argc, const char* const* Argv);
