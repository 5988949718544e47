#pragma once
// A file descriptor's owner, and the loops that move all of a buffer through one. On
// Windows the descriptor is the file's HANDLE, held in an int (Windows keeps the upper
// bits of a kernel handle empty for 32-bit programs, so HandleToLong loses nothing).
#include <cstdint>
#include <string>

// Closes its descriptor when it goes; Close() says whether the close went well, which
// matters where a file system reports a failed write only then (NFS, FUSE).
class TFd {
public:
  explicit TFd(int Fd = -1) : Fd_(Fd) {}
  ~TFd() { Close(); }
  TFd(TFd&& Other) noexcept : Fd_(Other.Release()) {}
  TFd& operator=(TFd&& Other) noexcept;
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;

  int Get() const { return Fd_; }
  bool Valid() const { return Fd_ >= 0; }
  int Release();  // the descriptor, no longer owned
  bool Close();   // true when there was none or it closed cleanly

private:
  int Fd_;
};

// Move Count bytes unless the file ends or a call fails. An interrupted call is made again,
// a short one goes on from where it stopped, and one call moves at most 1 GiB. The answer
// is the number of bytes moved; when it falls short errno says why: 0 at the end of the
// file, ENOSPC for a write that moved nothing, else the failed call's error.
int64_t ReadAll(int Fd, void* Buffer, int64_t Count);
int64_t WriteAll(int Fd, const void* Buffer, int64_t Count);
// The same at Offset, leaving the descriptor's own position where it was.
int64_t PReadAll(int Fd, void* Buffer, int64_t Count, int64_t Offset);
int64_t PWriteAll(int Fd, const void* Buffer, int64_t Count, int64_t Offset);

// Creates Path as a new file (0666 less umask) open for reading and writing, never
// through a link: invalid when anything (a link included) already stands at Path or the
// file cannot be made. Windows: shared with no other opener, as the component asks, and
// never a stream ("name:stream" would write into the file "name").
TFd CreateNewFile(const std::string& Path);
// The file's length, -1 when it cannot be asked.
int64_t FileSizeOf(int Fd);
// Cuts or extends the file to Size bytes; false on failure.
bool TruncateFile(int Fd, int64_t Size);
// Moves the descriptor's position as lseek does (Whence SEEK_SET, SEEK_CUR or SEEK_END
// of <cstdio>); the new position, or -1.
int64_t SeekFile(int Fd, int64_t Offset, int Whence);
