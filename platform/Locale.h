#pragma once
// Locale stand-ins for the case tables.
#include <cstdint>
#include <string_view>

constexpr uint32_t LCID_TURKISH = 0x041F;
// From LC_ALL, LC_CTYPE, LANG (first set): tr* 0x041F, ru* 0x0419, uk* 0x0422,
// be* 0x0423, else 0x0409.
uint32_t GetUserDefaultLCID();
// Collation of two one-byte strings: unsigned byte order. -1, 0 or 1.
int CompareByte(unsigned char A, unsigned char B);
// Case-insensitive equality of two byte strings of length N (ASCII letters only).
bool SameBytesIgnoreCase(const char* A, const char* B, int N);
// The same for two texts, which must be of one length.
bool SameAsciiIgnoreCase(std::string_view A, std::string_view B);
// CharUpperBuffA on one byte: ASCII a-z only.
unsigned char CharUpperByte(unsigned char C);
