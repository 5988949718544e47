#include "app/shell/shell_verb.h"

#include <QDir>
#include <QFile>

#include "app/shell/freedesktop/entry_file_write.h"
#include "app/shell/freedesktop/entry_paths.h"
#include "app/shell/freedesktop/file_manager_entries.h"
#include "app/shell/freedesktop/thunar_actions.h"
#include "app/shell/registry_error.h"

namespace {

// Dolphin runs a service menu of the user's own folder only when it is executable;
// Nautilus lists only executable scripts.
constexpr unsigned kExecutable = kEntryFileExecutable;

void WriteEntryFile(const std::string& Path, const std::string& Content, unsigned Permissions) {
  if (!SaveEntryFile(Path, Content, Permissions)) throw FailedToSetData("");
}

// Earlier versions wrote a Desktop Entry with MimeType per verb, which desktops took for
// the default application of JARs: every one of them goes, whatever its verb.
void RemoveOldDesktopEntries(const std::string& Extension) {
  QDir Folder(QString::fromStdString(DataHome() + "/applications"));
  const QString Pattern = QString::fromStdString(ShellVerbFileStem(Extension, "")) + "*.desktop";
  for (const QString& Name : Folder.entryList({Pattern}, QDir::Files | QDir::System | QDir::Hidden))
    Folder.remove(Name);
}

// The formats agree on blanks, quotes, '$', '`' and '\' (see QuoteExecArgument), not on
// '%': Dolphin cannot run "%%", GLib skips such an entry, Thunar and Nemo read it their own
// way. Control characters do not fit on a command line at all.
void RefuseUnfitProgramPath(const std::string& Program) {
  for (const unsigned char C : Program)
    if (C == '%' || C < 0x20 || C == 0x7F)
      throw Exception("The file manager's entry cannot start a program whose path holds \"%\" or a control "
                      "character. Move Quillet into a folder without one, then enable the entry again: " + Program);
}

// The Nautilus script's name is the verb, shown as it is in the menu.
bool FitsAsFileName(const std::string& Verb) {
  return !Verb.empty() && Verb != "." && Verb != ".." && Verb.find('/') == std::string::npos &&
         Verb.find('\0') == std::string::npos;
}

std::string ThunarPatterns(const std::string& Extension) {
  const QString Ext = QString::fromStdString(Extension);
  QStringList Patterns = {"*." + Ext, "*." + Ext.toLower(), "*." + Ext.toUpper()};
  Patterns.removeDuplicates();
  return Patterns.join(';').toStdString();
}

}  // namespace

void RegisterShellVerb(const std::string& Extension, const std::string& Verb, const std::string& ProgramPath) {
  RefuseUnfitProgramPath(ProgramPath);
  RemoveOldDesktopEntries(Extension);
  WriteEntryFile(ShellVerbServiceMenuPath(Extension, Verb), KdeServiceMenuText(Extension, Verb, ProgramPath),
                 kExecutable);
  if (!FitsAsFileName(Verb)) throw FailedToSetData("");
  WriteEntryFile(ShellVerbNautilusScriptPath(Verb), NautilusScriptText(Extension, Verb, ProgramPath), kExecutable);
  WriteEntryFile(ShellVerbNemoActionPath(Extension, Verb), NemoActionText(Extension, Verb, ProgramPath),
                 kEntryFileReadable);
  WriteEntryFile(ShellVerbFileManagerActionPath(Extension, Verb), FileManagerActionText(Extension, Verb, ProgramPath),
                 kEntryFileReadable);
  WriteThunarAction({ShellVerbFileStem(Extension, Verb), Verb, "quillet", PerFileCommand(Verb, ProgramPath),
                     ThunarPatterns(Extension)});
}

void UnregisterShellVerb(const std::string& Extension, const std::string& Verb) {
  RemoveOldDesktopEntries(Extension);
  QFile::remove(QString::fromStdString(ShellVerbServiceMenuPath(Extension, Verb)));
  if (FitsAsFileName(Verb)) QFile::remove(QString::fromStdString(ShellVerbNautilusScriptPath(Verb)));
  QFile::remove(QString::fromStdString(ShellVerbNemoActionPath(Extension, Verb)));
  QFile::remove(QString::fromStdString(ShellVerbFileManagerActionPath(Extension, Verb)));
  RemoveThunarAction(ShellVerbFileStem(Extension, Verb));
}
