#pragma once
// Where the freedesktop file managers read the entry of shell_verb.h. Each verb gets files
// of its own:
//   DATA/kio/servicemenus/STEM.desktop     Dolphin, Konqueror (KDE service menu)
//   DATA/nautilus/scripts/VERB             Nautilus, under "Scripts"
//   DATA/nemo/actions/STEM.nemo_action     Nemo
//   DATA/file-manager/actions/STEM.desktop Caja (caja-actions), PCManFM-Qt
//   CONFIG/Thunar/uca.xml                  Thunar: one <action> in its shared file
// DATA and CONFIG are the user's data and configuration folders ($XDG_DATA_HOME,
// $XDG_CONFIG_HOME). None is a Desktop Entry with MimeType: the default application for
// the type is never changed, and no cache is rebuilt. The earlier versions' Desktop
// Entries were DATA/applications/quillet-EXT-*.desktop.
#include <string>

// DATA.
std::string DataHome();

// STEM: "quillet-", the extension, "-", the verb, where every byte other than an ASCII
// letter or digit is written "_XX" (hex), so distinct verbs never share a file.
std::string ShellVerbFileStem(const std::string& Extension, const std::string& Verb);
std::string ShellVerbServiceMenuPath(const std::string& Extension, const std::string& Verb);
std::string ShellVerbNautilusScriptPath(const std::string& Verb);
std::string ShellVerbNemoActionPath(const std::string& Extension, const std::string& Verb);
std::string ShellVerbFileManagerActionPath(const std::string& Extension, const std::string& Verb);
