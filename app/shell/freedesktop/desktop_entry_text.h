#pragma once
// Writing values of the key files that file managers read (the freedesktop.org Desktop
// Entry format and its relatives): the escapes of a string value, of a list item, and the
// quoting of a command argument.
#include <string>

// A value of type string or localestring: backslash, newline, tab and CR escaped, and a
// leading blank as "\s", so the key file reads back exactly Value.
std::string EscapeDesktopString(const std::string& Value);

// One item of a list value (items end in ';'): a string value with ';' escaped as "\;".
std::string EscapeDesktopListItem(const std::string& Item);

// One command argument that stands for itself: always in double quotes, with '"', '`',
// '$' and '\' escaped by a backslash. The Desktop Entry Exec rules, GLib's and KDE's
// command parsers and the POSIX shell all read it back as Argument. Before the string
// escapes of the file. A '%' is not escaped: no file manager reads "%%" the same way, so
// the caller keeps paths with one out.
std::string QuoteExecArgument(const std::string& Argument);
