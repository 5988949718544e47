#include "platform/Locale.h"

namespace {
char AsciiUpper(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C; }
}  // namespace

// ASCII only on every system: the names it compares (manifest keys, MANIFEST.MF) are
// defined in ASCII, whatever the user's locale does to other letters.
bool SameAsciiIgnoreCase(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (AsciiUpper(A[I]) != AsciiUpper(B[I])) return false;
  return true;
}
