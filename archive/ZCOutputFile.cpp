#include "archive/ZCOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/Exceptions.h"

namespace {
constexpr int64_t kMaxTransfer = 0x40000000;  // one system call moves at most 1 GiB
}

std::unique_ptr<TZCOutputFile> TZCOutputFile::Create(const std::string& Path) {
  if (Path.empty()) return nullptr;
  // O_EXCL with O_NOFOLLOW: a link planted at the path makes the creation fail instead of
  // writing wherever it points.
  int Fd = ::open(Path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (Fd < 0) return nullptr;
  return std::unique_ptr<TZCOutputFile>(new TZCOutputFile(Fd));
}

TZCOutputFile::~TZCOutputFile() { Close(); }

bool TZCOutputFile::Close() {
  if (Fd_ < 0) return true;
  int Result = ::close(Fd_);
  Fd_ = -1;
  return Result == 0;
}

int64_t TZCOutputFile::Read(void* Buffer, int64_t Count) {
  auto* P = static_cast<unsigned char*>(Buffer);
  int64_t Done = 0;
  while (Fd_ >= 0 && Done < Count) {
    ssize_t N = ::read(Fd_, P + Done, static_cast<size_t>(std::min(Count - Done, kMaxTransfer)));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += N;
  }
  return Done;
}

int64_t TZCOutputFile::Write(const void* Buffer, int64_t Count) {
  const auto* P = static_cast<const unsigned char*>(Buffer);
  int64_t Done = 0;
  while (Fd_ >= 0 && Done < Count) {
    ssize_t N = ::write(Fd_, P + Done, static_cast<size_t>(std::min(Count - Done, kMaxTransfer)));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += N;
  }
  return Done;
}

int64_t TZCOutputFile::Seek(int64_t Offset, TSeekOrigin Origin) {
  int Whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET : Origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  if (Fd_ < 0) return -1;
  off_t Result = ::lseek(Fd_, static_cast<off_t>(Offset), Whence);
  return Result < 0 ? -1 : static_cast<int64_t>(Result);
}

void TZCOutputFile::SetSize(int64_t NewSize) {
  if (Fd_ < 0 || ::ftruncate(Fd_, static_cast<off_t>(NewSize)) != 0) throw EWriteError();
}
