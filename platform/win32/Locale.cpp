// The case tables' locale services on Windows: the system's own, as the original used
// them (the ANSI code page's letters, the user's collation).
#include "platform/Locale.h"

#include "platform/win32/SystemLocale.h"

uint32_t GetUserDefaultLCID() { return SystemUserLcid(); }

int CompareByte(unsigned char A, unsigned char B) {
  const char X = static_cast<char>(A), Y = static_cast<char>(B);
  return SystemCompare(&X, 1, &Y, 1, false);
}

bool SameBytesIgnoreCase(const char* A, const char* B, int N) {
  return N <= 0 || SystemCompare(A, N, B, N, true) == 0;
}

unsigned char CharUpperByte(unsigned char C) { return SystemUpperByte(C); }
