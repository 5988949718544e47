#include "archive/ZCExcept.h"

#include <cstdio>
#include "archive/ZCConst.h"

namespace {

int32_t MessageIndex(int32_t Code) {
  return (Code >= 0 && Code <= ZC_MAX_NATIVE_ERROR) ? ZCCodeTable[Code] : 0;
}

// Fills %s with a text and %d with a number, in order; "%%" is a percent sign. A
// placeholder without an argument of its kind stays as it stands.
std::string Format(const char* Text, const std::vector<TZCFormatArg>& Args) {
  std::string Out;
  size_t Next = 0;
  for (const char* P = Text; *P; ++P) {
    if (*P != '%' || (P[1] != 's' && P[1] != 'd' && P[1] != '%')) {
      Out += *P;
      continue;
    }
    char Kind = *++P;
    if (Kind == '%') {
      Out += '%';
    } else if (Next < Args.size()) {
      const TZCFormatArg& A = Args[Next++];
      if (const auto* S = std::get_if<std::string>(&A))
        Out += *S;
      else
        Out += std::to_string(std::get<int64_t>(A));
    } else {
      Out += '%';
      Out += Kind;
    }
  }
  return Out;
}

}  // namespace

std::string ZCErrorText(int32_t Code, const TComponent* Source, const std::vector<TZCFormatArg>& Args) {
  std::string Text = Format(ZCMessages[MessageIndex(Code)], Args);
  if (Source && !Source->Name.empty()) Text = Source->Name + ": " + Text;
  char Suffix[32];
  std::snprintf(Suffix, sizeof Suffix, "%5d", static_cast<int>(Code));
  for (char* C = Suffix; *C; ++C)
    if (*C == ' ') *C = '0';
  return Text + " - Native error: " + Suffix;
}

EZCException::EZCException(int32_t Code, const TComponent* Source)
    : EZCException(Code, Source, {}) {}

EZCException::EZCException(int32_t Code, const TComponent* Source, const std::vector<TZCFormatArg>& Args)
    : Exception(ZCErrorText(Code, Source, Args)), ErrorCode(MessageIndex(Code)), NativeError(Code) {}
