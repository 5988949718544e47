#include "support/SystemText.h"

#ifdef _WIN32
#include "platform/win32/WideText.h"

std::string NoSuchFileText() { return WindowsErrorText(2); }
std::string NoSuchFolderText() { return WindowsErrorText(3); }
std::string IsAFolderText() { return "It is a folder, not a file"; }
#else
#include <cerrno>
#include <cstring>

std::string NoSuchFileText() { return std::strerror(ENOENT); }
std::string NoSuchFolderText() { return std::strerror(ENOENT); }
std::string IsAFolderText() { return std::strerror(EISDIR); }
#endif
