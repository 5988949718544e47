#include "platform/win32/SystemLocale.h"

#include <windows.h>

uint32_t SystemUserLcid() { return ::GetUserDefaultLCID(); }

int SystemCompare(const char* A, int LengthA, const char* B, int LengthB, bool IgnoreCase) {
  const int R = ::CompareStringA(LOCALE_USER_DEFAULT, IgnoreCase ? NORM_IGNORECASE : 0, A, LengthA, B, LengthB);
  // A failed call (0) is never "equal".
  return R == CSTR_EQUAL ? 0 : (R == CSTR_LESS_THAN ? -1 : 1);
}

unsigned char SystemUpperByte(unsigned char C) {
  char Byte = static_cast<char>(C);
  ::CharUpperBuffA(&Byte, 1);
  return static_cast<unsigned char>(Byte);
}
