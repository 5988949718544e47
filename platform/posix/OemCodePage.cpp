// The OEM code page's stand-in on Linux: the environment's locale picks CP866 or CP437.
#include <string>

#include "platform/CodePage.h"
#include "platform/posix/LocaleEnv.h"

int OemCodePage() {
  std::string Lang = quillet_locale::UserLanguage();
  return (Lang == "ru" || Lang == "uk" || Lang == "be") ? 866 : 437;
}

std::string OemToAnsi(const std::string& S) {
  if (IsValidUtf8(S)) return S;
  return OemCodePage() == 866 ? Cp866ToUtf8(S) : Cp437ToUtf8(S);
}
