#include "app/shell_verb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>

#include <cstdlib>
#include <vector>

#include "app/desktop_entry_text.h"
#include "app/registry_error.h"

namespace {

constexpr char kIconName[] = "quillet";

// The types the desktop gives files of the extension, with their aliases, as a
// MimeType value: for "jar", application/x-java-archive, application/x-jar and
// application/java-archive.
std::string MimeTypesOf(const std::string& Extension) {
  QStringList Names;
  const QMimeDatabase Database;
  for (const QMimeType& Type : Database.mimeTypesForFileName("file." + QString::fromStdString(Extension))) {
    Names << Type.name();
    Names << Type.aliases();
  }
  Names.removeDuplicates();
  std::string Value;
  for (const QString& Name : Names) Value += Name.toStdString() + ";";
  return Value;
}

// TryExec in both: a desktop hides the entry once the program is gone (uninstalled, or
// moved without registering again) instead of offering a command that cannot run.
std::string DesktopEntry(const std::string& Extension, const std::string& Verb, const std::string& Program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + EscapeDesktopString(Verb) + "\n"
         "Icon=" + kIconName + "\n"
         "TryExec=" + EscapeDesktopString(Program) + "\n"
         "Exec=" + EscapeDesktopString(ExecForOneFile(Program)) + "\n"
         "MimeType=" + MimeTypesOf(Extension) + "\n"
         "NoDisplay=true\n"
         "Terminal=false\n";
}

std::string ServiceMenu(const std::string& Extension, const std::string& Verb, const std::string& Program) {
  return "[Desktop Entry]\n"
         "Type=Service\n"
         "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
         "X-KDE-Priority=TopLevel\n"
         "TryExec=" + EscapeDesktopString(Program) + "\n"
         "MimeType=" + MimeTypesOf(Extension) + "\n"
         "Actions=quilletVerb;\n"
         "\n"
         "[Desktop Action quilletVerb]\n"
         "Name=" + EscapeDesktopString(Verb) + "\n"
         "Icon=" + kIconName + "\n"
         "Exec=" + EscapeDesktopString(ExecForOneFile(Program)) + "\n";
}

// Writes the whole file or leaves the old one: a half-written entry would run anything.
void WriteEntryFile(const std::string& Path, const std::string& Content, QFileDevice::Permissions Permissions) {
  const QString Name = QString::fromStdString(Path);
  QDir().mkpath(QFileInfo(Name).absolutePath());
  QSaveFile File(Name);
  File.setDirectWriteFallback(false);
  const bool Written = File.open(QIODevice::WriteOnly) &&
                       File.write(Content.data(), static_cast<qint64>(Content.size())) ==
                           static_cast<qint64>(Content.size()) &&
                       File.commit();
  if (!Written || !QFile::setPermissions(Name, Permissions)) throw FailedToSetData("");
}

constexpr QFileDevice::Permissions kReadable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
// Dolphin runs a service menu of the user's own folder only when it is executable.
constexpr QFileDevice::Permissions kExecutable =
    kReadable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

}  // namespace

std::string UserDataHome() {
  const char* Data = std::getenv("XDG_DATA_HOME");
  if (Data && Data[0] == '/') return Data;
  return QDir::homePath().toStdString() + "/.local/share";
}

std::string ShellVerbFileName(const std::string& Extension, const std::string& Verb) {
  auto Encode = [](const std::string& Text) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string Out;
    for (const unsigned char C : Text) {
      if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9')) {
        Out += static_cast<char>(C);
      } else {
        Out += '_';
        Out += Hex[C >> 4];
        Out += Hex[C & 15];
      }
    }
    return Out;
  };
  return "quillet-" + Encode(Extension) + "-" + Encode(Verb) + ".desktop";
}

std::string ShellVerbEntryPath(const std::string& Extension, const std::string& Verb) {
  return UserDataHome() + "/applications/" + ShellVerbFileName(Extension, Verb);
}

std::string ShellVerbServiceMenuPath(const std::string& Extension, const std::string& Verb) {
  return UserDataHome() + "/kio/servicemenus/" + ShellVerbFileName(Extension, Verb);
}

void RegisterShellVerb(const std::string& Extension, const std::string& Verb, const std::string& ProgramPath) {
  WriteEntryFile(ShellVerbEntryPath(Extension, Verb), DesktopEntry(Extension, Verb, ProgramPath), kReadable);
  WriteEntryFile(ShellVerbServiceMenuPath(Extension, Verb), ServiceMenu(Extension, Verb, ProgramPath),
                 kExecutable);
}

void UnregisterShellVerb(const std::string& Extension, const std::string& Verb) {
  QFile::remove(QString::fromStdString(ShellVerbEntryPath(Extension, Verb)));
  QFile::remove(QString::fromStdString(ShellVerbServiceMenuPath(Extension, Verb)));
}
