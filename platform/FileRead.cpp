#include "platform/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/FileDescriptor.h"
#include "platform/FileServices.h"

namespace {

// Opens without blocking on a FIFO and without becoming a terminal's owner; the caller
// reads only when fstat says it is a regular file.
TFd OpenToRead(int Folder, const std::string& Path, TFileRead& Out, struct stat& St) {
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

TFileRead ReadRegularFile(int Folder, const std::string& Path, int64_t Limit, std::string& Bytes) {
  TFileRead Out;
  struct stat St;
  const TFd Fd = OpenToRead(Folder, Path, Out, St);
  if (!Fd.Valid()) return Out;
  if (St.st_size > Limit) {
    Out.Size = St.st_size;
    Out.Result = TReadResult::rrTooBig;
    return Out;
  }
  // One byte more than the size said: a file that grew meanwhile is seen, never read on.
  Bytes.assign(static_cast<size_t>(St.st_size) + 1, '\0');
  const int64_t Got = ReadAll(Fd.Get(), Bytes.data(), static_cast<int64_t>(Bytes.size()));
  if (Got < 0 || (Got < static_cast<int64_t>(Bytes.size()) && errno != 0)) {
    Out.Errno = errno;
    Bytes.clear();
    return Out;
  }
  if (Got > Limit) {
    Out.Size = Got;
    Out.Result = TReadResult::rrTooBig;
    Bytes.clear();
    return Out;
  }
  Bytes.resize(static_cast<size_t>(Got));
  Out.Size = Got;
  Out.Result = TReadResult::rrRead;
  return Out;
}

TFileRead ReadFileInPieces(int Folder, const std::string& Path, std::vector<unsigned char>& Buffer,
                           const std::function<void(const unsigned char*, size_t)>& Each) {
  TFileRead Out;
  struct stat St;
  const TFd Fd = OpenToRead(Folder, Path, Out, St);
  if (!Fd.Valid()) return Out;
  if (Buffer.empty()) Buffer.resize(1 << 18);
  ::posix_fadvise(Fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  int64_t Total = 0;
  for (;;) {
    const int64_t Got = ReadAll(Fd.Get(), Buffer.data(), static_cast<int64_t>(Buffer.size()));
    if (Got > 0) {
      Each(Buffer.data(), static_cast<size_t>(Got));
      Total += Got;
    }
    if (Got < static_cast<int64_t>(Buffer.size())) {
      if (errno != 0) {
        Out.Errno = errno;
        return Out;
      }
      break;
    }
  }
  Out.Size = Total;
  Out.Result = TReadResult::rrRead;
  return Out;
}

std::string SystemErrorText(int Errno) { return std::strerror(Errno); }
