#include "app/shell/freedesktop/program_gone_notice.h"

#include "app/shell/shell_verb.h"

std::string ProgramGoneMessage(const std::string& Verb, const std::string& Program) {
  if (Verb == kRussianVerbName)
    return "Quillet больше нет по пути " + Program +
           ". Запустите его оттуда, где он теперь, и снова выберите «Настройка → Встроить в оболочку».";
  return "Quillet is no longer at " + Program +
         ". Start it from where it is now and choose Preferences → Enable Explorer Context Menu again.";
}

std::string GVariantStringLiteral(const std::string& Text) {
  std::string Out = "\"";
  for (const char C : Text) {
    if (C == '"' || C == '\\') Out += '\\';
    Out += C;
  }
  return Out + "\"";
}

namespace {

constexpr char kXmessageLayout[] =
    "-xrm '*message.wrap: word' -xrm '*message.width: 600' -xrm '*message.height: 100' ";

}  // namespace

std::string ShowMessageShellCommand(const std::string& Message, const std::string& Literal) {
  // Typed values, so gdbus needs no introspection of the service to send them; xmessage
  // reads its text in the locale's encoding (UTF-8) only in its international mode, and
  // wraps it only in a box of a given size (else a long path runs off the screen).
  return "{ gdbus call --session --timeout 5 --dest org.freedesktop.Notifications "
         "--object-path /org/freedesktop/Notifications --method org.freedesktop.Notifications.Notify "
         "\"'Quillet'\" \"uint32 0\" \"'quillet'\" \"'Quillet'\" " + Literal +
         " \"@as []\" \"@a{sv} {}\" \"int32 -1\" || zenity --error --no-markup --text=" + Message +
         " || kdialog --error " + Message + " || xmessage -center -xrm '*international: true' " + kXmessageLayout +
         Message + "; } >/dev/null 2>&1";
}
