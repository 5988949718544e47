#pragma once
// Names and texts as a reader can see them on one line: a file name may hold any byte but
// "/" and NUL, and a CR, LF or escape would break a message or a terminal line.
#include <string>

// Control bytes written as escapes (\n, \r, \t, \x1B); everything else as it is.
std::string VisibleText(const std::string& Text);
