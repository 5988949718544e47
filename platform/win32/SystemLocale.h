#pragma once
// Windows' own locale functions, reached from a file that does not see windows.h (whose
// GetUserDefaultLCID has the name of ours). Internal to platform/win32/.
#include <cstdint>

uint32_t SystemUserLcid();                                                      // GetUserDefaultLCID
int SystemCompare(const char* A, int LengthA, const char* B, int LengthB, bool IgnoreCase);  // CompareStringA: -1, 0, 1
unsigned char SystemUpperByte(unsigned char C);                                 // CharUpperBuffA
