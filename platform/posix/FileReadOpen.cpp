#include "platform/FileReadOpen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileServices.h"

namespace {

// Opens without blocking on a FIFO and without becoming a terminal's owner; the caller
// reads only when fstat says it is a regular file.
TFd Open(int Folder, const std::string& Path, TFileRead& Out, struct stat& St) {
  TFd Fd(::openat(Folder >= 0 ? Folder : AT_FDCWD, Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!Fd.Valid()) {
    Out.Errno = errno;
    Out.Result = Out.Errno == ENOENT || Out.Errno == ENOTDIR ? TReadResult::rrMissing : TReadResult::rrFailed;
    return Fd;
  }
  if (::fstat(Fd.Get(), &St) != 0) {
    Out.Errno = errno;
    Out.Result = TReadResult::rrFailed;
    return TFd();
  }
  if (!S_ISREG(St.st_mode)) {
    Out.Kind = FileKindText(St.st_mode);
    Out.Result = TReadResult::rrNotAFile;
    return TFd();
  }
  return Fd;
}

}  // namespace

TFd OpenToRead(int Folder, const std::string& Path, TFileRead& Out, int64_t& Size, bool Sequential) {
  struct stat St;
  TFd Fd = Open(Folder, Path, Out, St);
  if (!Fd.Valid()) return Fd;
  Size = static_cast<int64_t>(St.st_size);
  if (Sequential) ::posix_fadvise(Fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return Fd;
}
