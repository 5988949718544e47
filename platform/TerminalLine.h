#pragma once
// The text as one line for the terminal: line breaks inside it become blanks, and every
// other control byte is written as an escape (\t, \x1B): a name from an archive or the
// file system may hold one, and the terminal would act on it.
#include <string>

std::string TerminalLine(const std::string& Text);
