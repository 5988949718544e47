#pragma once
// Writing values of a Desktop Entry file (the freedesktop.org Desktop Entry format):
// the escapes of a string value and the quoting of an Exec argument.
#include <string>

// A value of type string or localestring: backslash, newline, tab and CR escaped, and a
// leading blank as "\s", so the key file reads back exactly Value.
std::string EscapeDesktopString(const std::string& Value);

// One Exec argument that stands for itself: always in double quotes (the reserved
// characters need them), with '"', '`', '$' and '\' escaped by a backslash and '%' doubled
// (a literal percent sign, never a field code). Before the string escapes of the file.
std::string QuoteExecArgument(const std::string& Argument);

// The Exec value that runs Program on one clicked file: the quoted path, then %f. A file
// manager starts one instance per file when several are chosen.
std::string ExecForOneFile(const std::string& Program);
