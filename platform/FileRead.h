#pragma once
// Reading files that the user's collection hands us: only a regular file is read (a FIFO
// or a device would block or never end), a link is followed to one, and a read is
// bounded by what the caller can hold.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class TReadResult {
  rrRead,
  rrMissing,   // nothing at the path (or a link that leads nowhere)
  rrNotAFile,  // a folder, FIFO, socket or device (Kind says which)
  rrTooBig,    // more than the limit (Size says how much)
  rrFailed,    // the system refused the open or a read (Errno)
};

struct TFileRead {
  TReadResult Result = TReadResult::rrFailed;
  int Errno = 0;
  std::string Kind;  // rrNotAFile: "a FIFO", "a folder", ...
  int64_t Size = -1; // the bytes read, or the file's size for rrTooBig
};

// Folder: an open folder the name is taken in, or -1 for a path as it is.

// The whole file into Bytes when it holds at most Limit bytes.
TFileRead ReadRegularFile(int Folder, const std::string& Name, int64_t Limit, std::string& Bytes);

// The whole file, in order, one piece of at most Buffer.size() bytes at a time; the file
// is read once, front to back.
TFileRead ReadFileInPieces(int Folder, const std::string& Name, std::vector<unsigned char>& Buffer,
                           const std::function<void(const unsigned char* Data, size_t Size)>& Each);

// The system's text for an error number (strerror).
std::string SystemErrorText(int Errno);
