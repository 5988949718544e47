#pragma once
// The locale services of the case tables. On Windows they are the system's own
// (GetUserDefaultLCID, CompareStringA, CharUpperBuffA of the ANSI code page); on Linux
// their stand-ins read the environment and know ASCII letters only.
#include <cstdint>
#include <string_view>

constexpr uint32_t LCID_TURKISH = 0x041F;
// The user's default locale identifier. Linux: from LC_ALL, LC_CTYPE, LANG (first set):
// tr* 0x041F, ru* 0x0419, uk* 0x0422, be* 0x0423, else 0x0409.
uint32_t GetUserDefaultLCID();
// Collation of two one-byte strings (CompareStringA, flags 0): -1, 0 or 1. Linux:
// unsigned byte order.
int CompareByte(unsigned char A, unsigned char B);
// Equality of two byte strings of length N, letter case aside (CompareStringA with
// NORM_IGNORECASE). Linux: ASCII letters only.
bool SameBytesIgnoreCase(const char* A, const char* B, int N);
// Equality of two texts, the case of ASCII letters aside and nothing else, on every system.
bool SameAsciiIgnoreCase(std::string_view A, std::string_view B);
// CharUpperBuffA on one byte. Linux: ASCII a-z only.
unsigned char CharUpperByte(unsigned char C);
