#pragma once
// The file manager's entry for files of one extension ("Create JAD" on JARs): an extra
// context-menu command in each file manager's own way, all running the program on each
// chosen file (command-line mode). Each verb gets files of its own:
//   DATA/kio/servicemenus/STEM.desktop     Dolphin, Konqueror (KDE service menu)
//   DATA/nautilus/scripts/VERB             Nautilus, under "Scripts"
//   DATA/nemo/actions/STEM.nemo_action     Nemo
//   DATA/file-manager/actions/STEM.desktop Caja (caja-actions), PCManFM-Qt
//   CONFIG/Thunar/uca.xml                  Thunar: one <action> in its shared file
// DATA and CONFIG are the user's data and configuration folders ($XDG_DATA_HOME,
// $XDG_CONFIG_HOME). None is a Desktop Entry with MimeType: the default application for
// the type is never changed, and no cache is rebuilt.
#include <string>

// STEM: "quillet-", the extension, "-", the verb, where every byte other than an ASCII
// letter or digit is written "_XX" (hex), so distinct verbs never share a file.
std::string ShellVerbFileStem(const std::string& Extension, const std::string& Verb);
std::string ShellVerbServiceMenuPath(const std::string& Extension, const std::string& Verb);
std::string ShellVerbNautilusScriptPath(const std::string& Verb);
std::string ShellVerbNemoActionPath(const std::string& Extension, const std::string& Verb);
std::string ShellVerbFileManagerActionPath(const std::string& Extension, const std::string& Verb);

// Writes the verb's files, replacing earlier ones (a moved program is found at its new
// place), and first removes the Desktop Entries DATA/applications/quillet-EXT-*.desktop
// that earlier versions wrote (they made the verb the default application).
// A program path with a '%' or a control character is refused before anything changes
// (Exception with a message that says why): file managers disagree on how to write it.
// Raises ERegistryException "Failed to set data for ''" when a file cannot be written;
// the files written before it stay.
void RegisterShellVerb(const std::string& Extension, const std::string& Verb, const std::string& ProgramPath);
// Removes the verb's files (and the earlier versions' Desktop Entries). A file that is not
// there, or cannot be removed, is no error.
void UnregisterShellVerb(const std::string& Extension, const std::string& Verb);
