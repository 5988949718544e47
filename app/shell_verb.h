#pragma once
// The file manager's entry for files of one extension ("Create JAD" on JARs). Each verb
// gets a pair of files of its own under the user's data folder:
//   applications/NAME       a Desktop Entry, offered under "Open With" by every file manager
//   kio/servicemenus/NAME   a KDE service menu, the verb in Dolphin's context menu itself
// Both run the program with the clicked file as its first argument (command-line mode).
// Nothing else of the desktop is touched: the default application for the type and other
// programs' entries stay as they are, and no cache is rebuilt.
#include <string>

// $XDG_DATA_HOME when it is set to an absolute path, else ~/.local/share.
std::string UserDataHome();

// NAME: "quillet-", the extension, "-", the verb, ".desktop", where every byte other than
// an ASCII letter or digit is written "_XX" (hex), so distinct verbs never share a file.
std::string ShellVerbFileName(const std::string& Extension, const std::string& Verb);
std::string ShellVerbEntryPath(const std::string& Extension, const std::string& Verb);
std::string ShellVerbServiceMenuPath(const std::string& Extension, const std::string& Verb);

// Writes the verb's pair, replacing an earlier one (a moved program is found at its new
// place). Raises ERegistryException "Failed to set data for ''" when a file cannot be
// written; the files written before it stay.
void RegisterShellVerb(const std::string& Extension, const std::string& Verb, const std::string& ProgramPath);
// Removes the verb's pair. A file that is not there, or cannot be removed, is no error.
void UnregisterShellVerb(const std::string& Extension, const std::string& Verb);
