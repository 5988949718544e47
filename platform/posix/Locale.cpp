#include "platform/Locale.h"

#include <string>

#include "platform/Environment.h"
#include "platform/posix/LocaleEnv.h"

namespace quillet_locale {

std::string UserLocaleName() {
  for (const char* Var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    std::string Value = EnvValue(Var);
    if (!Value.empty()) return Value;
  }
  return std::string();
}

std::string UserLanguage() {
  std::string Name = UserLocaleName();
  std::string Lang;
  for (char C : Name) {
    if (C == '_' || C == '.' || C == '@' || C == '-') break;
    Lang += (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
  }
  return Lang;
}

}  // namespace quillet_locale

uint32_t GetUserDefaultLCID() {
  std::string Lang = quillet_locale::UserLanguage();
  if (Lang == "tr") return LCID_TURKISH;
  if (Lang == "ru") return 0x0419;
  if (Lang == "uk") return 0x0422;
  if (Lang == "be") return 0x0423;
  return 0x0409;
}

int CompareByte(unsigned char A, unsigned char B) { return A < B ? -1 : (A > B ? 1 : 0); }

unsigned char CharUpperByte(unsigned char C) {
  return (C >= 'a' && C <= 'z') ? static_cast<unsigned char>(C - 'a' + 'A') : C;
}

bool SameBytesIgnoreCase(const char* A, const char* B, int N) {
  for (int I = 0; I < N; ++I) {
    if (CharUpperByte(static_cast<unsigned char>(A[I])) != CharUpperByte(static_cast<unsigned char>(B[I])))
      return false;
  }
  return true;
}
