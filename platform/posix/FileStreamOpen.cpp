// How TFileStream's 16-bit modes open a file on Linux: no share modes exist, so only the
// access bits count.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/Exceptions.h"
#include "platform/FileServices.h"
#include "platform/Stream.h"

namespace {

std::string OpenErrorText(const std::string& Path, int Err) {
  return "Cannot open file \"" + Path + "\". " + std::strerror(Err);
}
std::string CreateErrorText(const std::string& Path, int Err) {
  return "Cannot create file \"" + Path + "\". " + std::strerror(Err);
}

}  // namespace

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : TFileStream(AT_FDCWD, FileName, FileName, Mode) {}

TFileStream::TFileStream(int Folder, const std::string& Name, const std::string& FileName, uint16_t Mode)
    : FileName_(FileName) {
  // Opened for writing, a folder is refused by open itself.
  if (Mode == fmCreate) {
    Fd_ = TFd(::openat(Folder, Name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!Fd_.Valid()) throw EFCreateError(CreateErrorText(FileName, errno));
    Size_ = 0;
    return;
  }
  int Flags;
  switch (Mode & 3) {
    case 0: Flags = O_RDONLY; break;
    case 1: Flags = O_WRONLY; break;
    case 2: Flags = O_RDWR; break;
    default: throw EFOpenError(OpenErrorText(FileName, EINVAL));
  }
  // Read-only, a FIFO must not hold up the open (O_NONBLOCK does nothing to a file).
  Fd_ = TFd(::openat(Folder, Name.c_str(), Flags | O_CLOEXEC | (Flags == O_RDONLY ? O_NONBLOCK : 0)));
  if (!Fd_.Valid()) throw EFOpenError(OpenErrorText(FileName, errno));
  if (Flags != O_RDONLY) return;
  // Only a file is read as one: a folder, a FIFO or a device is refused (Windows refuses
  // to open a folder as a file, too).
  struct stat St;
  if (::fstat(Fd_.Get(), &St) != 0) return;
  if (!S_ISREG(St.st_mode)) {
    Fd_.Close();
    if (S_ISDIR(St.st_mode)) throw EFOpenError(OpenErrorText(FileName, EISDIR));
    throw EFOpenError("Cannot open file \"" + FileName + "\". It is " + FileKindText(St.st_mode) + ", not a file");
  }
  Size_ = static_cast<int64_t>(St.st_size);
}
