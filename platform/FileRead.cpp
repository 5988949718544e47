#include "platform/FileRead.h"

#include <cerrno>
#include <cstring>

#include "platform/FileDescriptor.h"
#include "platform/FileReadOpen.h"

TFileRead ReadRegularFile(int Folder, const std::string& Path, int64_t Limit, std::string& Bytes) {
  TFileRead Out;
  int64_t Length = 0;
  const TFd Fd = OpenToRead(Folder, Path, Out, Length, false);
  if (!Fd.Valid()) return Out;
  if (Length > Limit) {
    Out.Size = Length;
    Out.Result = TReadResult::rrTooBig;
    return Out;
  }
  // One byte more than the size said: a file that grew meanwhile is seen, never read on.
  Bytes.assign(static_cast<size_t>(Length) + 1, '\0');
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
  int64_t Length = 0;
  const TFd Fd = OpenToRead(Folder, Path, Out, Length, true);
  if (!Fd.Valid()) return Out;
  if (Buffer.empty()) Buffer.resize(1 << 18);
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
