#pragma once
// The system's own words for the reasons that file errors carry ("Cannot open file "%s".
// %s"): strerror's on Linux, FormatMessage's on Windows (in Wine's or Windows' language).
#include <string>

std::string NoSuchFileText();    // ENOENT; ERROR_FILE_NOT_FOUND
std::string NoSuchFolderText();  // ENOENT; ERROR_PATH_NOT_FOUND (a folder on the way is missing)
std::string IsAFolderText();     // EISDIR; what TFileStream says for a folder on Windows
