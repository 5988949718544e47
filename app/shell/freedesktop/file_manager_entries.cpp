#include "app/shell/freedesktop/file_manager_entries.h"

#include <QMimeDatabase>
#include <QStringList>

#include "app/shell/freedesktop/desktop_entry_text.h"
#include "app/shell/freedesktop/program_gone_notice.h"

namespace {

constexpr char kIconName[] = "quillet";

std::string KeyLine(const std::string& Key, const std::string& Value) { return Key + "=" + Value + "\n"; }

// POSIX shell single quotes: everything literal, a quote written as '\''.
std::string ShellQuote(const std::string& Text) {
  std::string Out = "'";
  for (const char C : Text) Out += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Out + "'";
}

// A case pattern for file names ending in "." + Extension in any letter case.
std::string AnyCaseSuffixPattern(const std::string& Extension) {
  std::string Out = "*.";
  for (const char C : Extension) {
    const bool Letter = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
    if (Letter)
      Out += std::string("[") + static_cast<char>(C | 0x20) + static_cast<char>(C & ~0x20) + "]";
    else
      Out += ShellQuote(std::string(1, C));
  }
  return Out;
}

std::string ExecForOneFile(const std::string& Program) { return QuoteExecArgument(Program) + " %f"; }

}  // namespace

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

// TryExec everywhere a format has it: the desktop hides the entry once the program is
// gone (uninstalled, or moved without enabling the entry again).
std::string KdeServiceMenuText(const std::string& Extension, const std::string& Verb, const std::string& Program) {
  return "[Desktop Entry]\n" + KeyLine("Type", "Service") + KeyLine("Name", EscapeDesktopString(Verb)) +
         KeyLine("X-KDE-ServiceTypes", "KonqPopupMenu/Plugin") + KeyLine("X-KDE-Priority", "TopLevel") +
         KeyLine("MimeType", MimeTypesOf(Extension)) + KeyLine("TryExec", EscapeDesktopString(Program)) +
         KeyLine("Actions", "quilletVerb;") + "\n[Desktop Action quilletVerb]\n" +
         KeyLine("Name", EscapeDesktopString(Verb)) + KeyLine("Icon", kIconName) +
         KeyLine("Exec", EscapeDesktopString(PerFileCommand(Verb, Program)));
}

std::string NautilusScriptText(const std::string& Extension, const std::string& Verb, const std::string& Program) {
  const std::string Message = ProgramGoneMessage(Verb, Program);
  // Nautilus runs the script in the folder shown, with the chosen files as arguments.
  return "#!/bin/sh\n"
         "# Quillet's entry for ." + Extension + " files: makes the JAD of each one chosen.\n"
         "# Written by Quillet's Enable command; its Disable command removes it.\n"
         "program=" + ShellQuote(Program) + "\n"
         "if [ ! -x \"$program\" ]; then\n"
         "\tmessage=" + ShellQuote(Message) + "\n"
         "\tnotice=" + ShellQuote(GVariantStringLiteral(Message)) + "\n"
         "\t" + ShowMessageShellCommand("\"$message\"", "\"$notice\"") + "\n"
         "\tprintf '%s\\n' \"$message\" >&2\n"
         "\texit 1\n"
         "fi\n"
         "status=0\n"
         "for file do\n"
         "\tcase $file in\n"
         "\t" + AnyCaseSuffixPattern(Extension) + ") ;;\n"
         "\t*) continue ;;\n"
         "\tesac\n"
         "\tcase $file in -*) file=./$file ;; esac\n"
         "\t\"$program\" \"$file\" || status=1\n"
         "done\n"
         "exit $status\n";
}

// In double quotes throughout, so the Desktop Entry Exec rules read it as GLib and the
// shell do. The message goes as arguments of its own: the script stays one fixed text.
std::string PerFileCommand(const std::string& Verb, const std::string& Program) {
  const std::string Message = ProgramGoneMessage(Verb, Program);
  const std::string Script = "[ -x \"$0\" ] || { " + ShowMessageShellCommand("\"$1\"", "\"$2\"") +
                             "; exit 1; }; shift 2; for f do \"$0\" \"$f\" || s=1; done; exit ${s:-0}";
  return "sh -c " + QuoteExecArgument(Script) + " " + QuoteExecArgument(Program) + " " + QuoteExecArgument(Message) +
         " " + QuoteExecArgument(GVariantStringLiteral(Message)) + " %F";
}

std::string NemoActionText(const std::string& Extension, const std::string& Verb, const std::string& Program) {
  std::string Name;  // Nemo expands % tokens in the name too
  for (const char C : Verb) Name += C == '%' ? std::string("%%") : std::string(1, C);
  // Extensions match in any letter case; Dependencies hides the action when the program
  // is gone.
  return "[Nemo Action]\n" + KeyLine("Name", EscapeDesktopString(Name)) +
         KeyLine("Comment", EscapeDesktopString(Name)) + KeyLine("Icon-Name", kIconName) +
         KeyLine("Exec", EscapeDesktopString(PerFileCommand(Verb, Program))) + KeyLine("Selection", "notnone") +
         KeyLine("Extensions", EscapeDesktopListItem(Extension) + ";") +
         KeyLine("Dependencies", EscapeDesktopListItem(Program) + ";");
}

std::string FileManagerActionText(const std::string& Extension, const std::string& Verb, const std::string& Program) {
  // %f is the singular form: the command runs once per chosen file.
  return "[Desktop Entry]\n" + KeyLine("Type", "Action") + KeyLine("Name", EscapeDesktopString(Verb)) +
         KeyLine("Tooltip", EscapeDesktopString(Verb)) + KeyLine("Icon", kIconName) +
         KeyLine("Profiles", "main;") + "\n[X-Action-Profile main]\n" + KeyLine("Name", EscapeDesktopString(Verb)) +
         KeyLine("MimeTypes", MimeTypesOf(Extension)) + KeyLine("SelectionCount", ">0") +
         KeyLine("TryExec", EscapeDesktopString(Program)) +
         KeyLine("Exec", EscapeDesktopString(ExecForOneFile(Program)));
}
