#pragma once
// The file manager's entry for files of one extension ("Create JAD" on JARs): an extra
// context-menu command that runs the program on each chosen file (command-line mode),
// never the default application of the type. Each verb name has an entry of its own, so
// the two languages' entries stand side by side. On Linux the entry is each file manager's
// own file (freedesktop/entry_paths.h).
#include <string>

// The verb of the Russian interface; an entry of that name speaks Russian.
inline constexpr char kRussianVerbName[] = "Создать JAD";

// Writes the verb's entry, replacing an earlier one (a moved program is found at its new
// place), and first removes what earlier versions wrote that made the verb the default
// application.
// A program path with a '%' or a control character is refused before anything changes
// (Exception with a message that says why): file managers disagree on how to write it.
// Raises ERegistryException "Failed to set data for ''" when a file cannot be written;
// the files written before it stay.
void RegisterShellVerb(const std::string& Extension, const std::string& Verb, const std::string& ProgramPath);
// Removes the verb's entry (and what earlier versions wrote). What is not there, or cannot
// be removed, is no error.
void UnregisterShellVerb(const std::string& Extension, const std::string& Verb);
