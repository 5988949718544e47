#pragma once
// Text for the user on standard error. Inside, text is UTF-8; a Windows console shows
// characters, not bytes, so there it goes through the console's wide output, and
// anywhere else (a terminal, a pipe, a file) the bytes go as they are, "\n" unchanged.
#include <string_view>

// Writes Text and flushes standard error (stdio's stderr included, so the order holds).
void WriteStandardError(std::string_view Text);
