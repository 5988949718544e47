#include "platform/FileDescriptor.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/win32/WideText.h"

namespace {

constexpr int64_t kMaxTransfer = 0x40000000;  // one call moves at most 1 GiB

HANDLE HandleOf(int Fd) { return LongToHandle(Fd); }

// A positioned transfer for ReadFile/WriteFile: the offset rides in an OVERLAPPED.
OVERLAPPED At(int64_t Offset) {
  OVERLAPPED O{};
  O.Offset = static_cast<DWORD>(static_cast<uint64_t>(Offset) & 0xFFFFFFFFu);
  O.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(Offset) >> 32);
  return O;
}

// The end of a file or of a pipe whose writer has gone is the end of the data, not a
// failure.
bool IsEnd(DWORD Error) { return Error == ERROR_HANDLE_EOF || Error == ERROR_BROKEN_PIPE; }

// Calls Step(Done, Chunk, Moved) until Count bytes have moved; Step answers as
// ReadFile/WriteFile do.
template <typename TStep>
int64_t TransferAll(int64_t Count, int AtZero, TStep Step) {
  int64_t Done = 0;
  while (Done < Count) {
    DWORD Moved = 0;
    const auto Chunk = static_cast<DWORD>(std::min(Count - Done, kMaxTransfer));
    if (!Step(Done, Chunk, Moved)) {
      const DWORD Error = ::GetLastError();
      errno = IsEnd(Error) ? 0 : ErrnoOf(Error);
      break;
    }
    if (Moved == 0) {
      errno = AtZero;
      break;
    }
    Done += Moved;
  }
  return Done;
}

// Positioned transfers move a synchronous handle's own position: it is put back after.
class TPositionKept {
public:
  explicit TPositionKept(HANDLE H) : H_(H) { Kept_ = ::SetFilePointerEx(H_, LARGE_INTEGER{}, &Saved_, FILE_CURRENT); }
  ~TPositionKept() {
    if (Kept_) ::SetFilePointerEx(H_, Saved_, nullptr, FILE_BEGIN);
  }
  TPositionKept(const TPositionKept&) = delete;
  TPositionKept& operator=(const TPositionKept&) = delete;

private:
  HANDLE H_;
  LARGE_INTEGER Saved_{};
  BOOL Kept_;
};

// "name:stream" names a stream of the file "name", not a file: a creation there would
// write into a file that is already there. Only a drive's colon belongs to a path.
bool NamesAStream(const std::string& Path) {
  size_t Start = 0;
  if (Path.rfind("\\\\?\\", 0) == 0 || Path.rfind("\\\\.\\", 0) == 0) Start = 4;
  if (Path.size() >= Start + 2 && Path[Start + 1] == ':') Start += 2;
  return Path.find(':', Start) != std::string::npos;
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
  const BOOL Result = ::CloseHandle(HandleOf(Fd_));
  Fd_ = -1;
  return Result != 0;
}

int64_t ReadAll(int Fd, void* Buffer, int64_t Count) {
  auto* P = static_cast<unsigned char*>(Buffer);
  return TransferAll(Count, 0, [&](int64_t Done, DWORD N, DWORD& Moved) {
    return ::ReadFile(HandleOf(Fd), P + Done, N, &Moved, nullptr) != 0;
  });
}

int64_t WriteAll(int Fd, const void* Buffer, int64_t Count) {
  const auto* P = static_cast<const unsigned char*>(Buffer);
  return TransferAll(Count, ENOSPC, [&](int64_t Done, DWORD N, DWORD& Moved) {
    return ::WriteFile(HandleOf(Fd), P + Done, N, &Moved, nullptr) != 0;
  });
}

int64_t PReadAll(int Fd, void* Buffer, int64_t Count, int64_t Offset) {
  auto* P = static_cast<unsigned char*>(Buffer);
  const TPositionKept Kept(HandleOf(Fd));
  return TransferAll(Count, 0, [&](int64_t Done, DWORD N, DWORD& Moved) {
    OVERLAPPED O = At(Offset + Done);
    return ::ReadFile(HandleOf(Fd), P + Done, N, &Moved, &O) != 0;
  });
}

int64_t PWriteAll(int Fd, const void* Buffer, int64_t Count, int64_t Offset) {
  const auto* P = static_cast<const unsigned char*>(Buffer);
  const TPositionKept Kept(HandleOf(Fd));
  return TransferAll(Count, ENOSPC, [&](int64_t Done, DWORD N, DWORD& Moved) {
    OVERLAPPED O = At(Offset + Done);
    return ::WriteFile(HandleOf(Fd), P + Done, N, &Moved, &O) != 0;
  });
}

TFd CreateNewFile(const std::string& Path) {
  if (Path.empty() || NamesAStream(Path)) return TFd();
  // CREATE_NEW fails on any name already there, a symbolic link or junction included.
  const HANDLE H = ::CreateFileW(WidePath(Path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  return TFd(H == INVALID_HANDLE_VALUE ? -1 : HandleToLong(H));
}

int64_t FileSizeOf(int Fd) {
  LARGE_INTEGER Size;
  return ::GetFileSizeEx(HandleOf(Fd), &Size) ? static_cast<int64_t>(Size.QuadPart) : -1;
}

bool TruncateFile(int Fd, int64_t Size) {
  if (Size < 0) return false;
  FILE_END_OF_FILE_INFO Info{};
  Info.EndOfFile.QuadPart = Size;
  return ::SetFileInformationByHandle(HandleOf(Fd), FileEndOfFileInfo, &Info, sizeof Info) != 0;
}

int64_t SeekFile(int Fd, int64_t Offset, int Whence) {
  DWORD Method;
  switch (Whence) {
    case SEEK_SET: Method = FILE_BEGIN; break;
    case SEEK_CUR: Method = FILE_CURRENT; break;
    case SEEK_END: Method = FILE_END; break;
    default: return -1;
  }
  LARGE_INTEGER Distance, Result;
  Distance.QuadPart = Offset;
  return ::SetFilePointerEx(HandleOf(Fd), Distance, &Result, Method) ? static_cast<int64_t>(Result.QuadPart) : -1;
}
