#pragma once
// The options' command line: quillet --folder DIR ..., --help, --version. Runs without a
// window and without Qt.

// True when the first non-empty argument is one of the options' words, so the rest of
// the command line is the options'; anything else is the single-JAR mode's path.
bool IsOptionCommandLine(int Argc, const char* const* Argv);

// The whole command: the exit status (0 nothing failed, 1 a JAR failed, 2 bad options or
// no such folder, 130 interrupted).
int RunOptionCommand(int Argc, const char* const* Argv);
