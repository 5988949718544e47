#pragma once
// The text of each file manager's own kind of extra context-menu command for files of one
// extension, all running Program once per chosen file (command-line mode). None of them
// is a Desktop Entry with MimeType, so no desktop takes one for the default application.
// Program holds no '%' and no control character (the caller refuses such a path). The
// Nautilus script and the per-file command, when Program is gone, show that in the verb's
// language (ProgramGoneMessage) and end with status 1.
#include <string>

// The MIME types the desktop gives files of the extension, with their aliases: for "jar",
// application/x-java-archive, application/x-jar and application/java-archive.
std::string MimeTypesOf(const std::string& Extension);

// Dolphin and Konqueror: a KDE service menu (the file must be executable).
std::string KdeServiceMenuText(const std::string& Extension, const std::string& Verb, const std::string& Program);
// Nautilus: an executable script; the menu shows its file name under "Scripts". It skips
// files of other extensions.
std::string NautilusScriptText(const std::string& Extension, const std::string& Verb, const std::string& Program);
// Nemo: a .nemo_action.
std::string NemoActionText(const std::string& Extension, const std::string& Verb, const std::string& Program);
// Caja (caja-actions), PCManFM-Qt and the other readers of file-manager actions: a
// Desktop Entry of type Action.
std::string FileManagerActionText(const std::string& Extension, const std::string& Verb, const std::string& Program);
// Dolphin, Thunar and Nemo pass every chosen file to one command (Dolphin offers a
// one-file command only when one file is chosen): this one runs Program on each.
std::string PerFileCommand(const std::string& Verb, const std::string& Program);
