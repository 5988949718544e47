#include <cerrno>
#include <string>

#include "platform/FileServices.h"

std::string InOutErrorText(int Errno) {
  switch (Errno) {
    case ENOENT: return "File not found";
    case ENAMETOOLONG:
    case EINVAL: return "Invalid filename";
    case EMFILE: return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS: return "File access denied";
    default: return "I/O error " + std::to_string(Errno);
  }
}
