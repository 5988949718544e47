#include "platform/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr int64_t kMaxTransfer = 0x40000000;  // one system call moves at most 1 GiB

// Calls Step(Done, Chunk) until Count bytes have moved; Step answers as read/write do.
template <typename TStep>
int64_t TransferAll(int64_t Count, int AtZero, TStep Step) {
  int64_t Done = 0;
  while (Done < Count) {
    const ssize_t N = Step(Done, static_cast<size_t>(std::min(Count - Done, kMaxTransfer)));
    if (N < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (N == 0) {
      errno = AtZero;
      break;
    }
    Done += N;
  }
  return Done;
}

}  // namespace

TFd& TFd::operator=(TFd&& Other) noexcept {
  if (this != &Other) {
    Close();
    Fd_ = Other.Release();
  }
  return *this;
}

int TFd::Release() {
  const int Fd = Fd_;
  Fd_ = -1;
  return Fd;
}

bool TFd::Close() {
  if (Fd_ < 0) return true;
  const int Result = ::close(Fd_);
  Fd_ = -1;
  return Result == 0;
}

int64_t ReadAll(int Fd, void* Buffer, int64_t Count) {
  auto* P = static_cast<unsigned char*>(Buffer);
  return TransferAll(Count, 0, [&](int64_t Done, size_t N) { return ::read(Fd, P + Done, N); });
}

int64_t WriteAll(int Fd, const void* Buffer, int64_t Count) {
  const auto* P = static_cast<const unsigned char*>(Buffer);
  return TransferAll(Count, ENOSPC, [&](int64_t Done, size_t N) { return ::write(Fd, P + Done, N); });
}

int64_t PReadAll(int Fd, void* Buffer, int64_t Count, int64_t Offset) {
  auto* P = static_cast<unsigned char*>(Buffer);
  return TransferAll(Count, 0, [&](int64_t Done, size_t N) {
    return ::pread(Fd, P + Done, N, static_cast<off_t>(Offset + Done));
  });
}

int64_t PWriteAll(int Fd, const void* Buffer, int64_t Count, int64_t Offset) {
  const auto* P = static_cast<const unsigned char*>(Buffer);
  return TransferAll(Count, ENOSPC, [&](int64_t Done, size_t N) {
    return ::pwrite(Fd, P + Done, N, static_cast<off_t>(Offset + Done));
  });
}

TFd CreateNewFile(const std::string& Path) {
  if (Path.empty()) return TFd();
  // O_EXCL with O_NOFOLLOW: a link planted at the path makes the creation fail instead of
  // writing wherever it points.
  return TFd(::open(Path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
}

int64_t FileSizeOf(int Fd) {
  struct stat St;
  if (::fstat(Fd, &St) != 0) return -1;
  return static_cast<int64_t>(St.st_size);
}

bool TruncateFile(int Fd, int64_t Size) { return Size >= 0 && ::ftruncate(Fd, static_cast<off_t>(Size)) == 0; }

int64_t SeekFile(int Fd, int64_t Offset, int Whence) {
  const off_t Result = ::lseek(Fd, static_cast<off_t>(Offset), Whence);
  return Result < 0 ? -1 : static_cast<int64_t>(Result);
}
