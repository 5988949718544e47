#pragma once
// Code pages. Inside the program the "ANSI" code page is UTF-8 on every system. The "OEM"
// code page of item names is the system's on Windows; on Linux it is CP866 under a
// Russian, Ukrainian or Belarusian locale (LC_ALL, LC_CTYPE, LANG), else CP437.
#include <string>

int OemCodePage();  // Linux: 866 or 437, read from the environment at each call
bool IsValidUtf8(const std::string& S);
std::string Cp437ToUtf8(const std::string& S);
std::string Cp866ToUtf8(const std::string& S);
// OemToCharA's part: valid UTF-8 stays, anything else is converted byte by byte from the
// OEM code page (on Windows by the system, OemToCharBuffW). Converts the whole text,
// whatever its length.
std::string OemToAnsi(const std::string& S);
