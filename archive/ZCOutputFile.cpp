#include "archive/ZCOutputFile.h"

#include <algorithm>
#include <cstdio>

#include "platform/Exceptions.h"
#include "platform/FileDescriptor.h"

std::unique_ptr<TZCOutputFile> TZCOutputFile::Create(const std::string& Path, uint64_t Limit) {
  // A link planted at the path makes the creation fail instead of writing wherever it
  // points.
  TFd Fd = CreateNewFile(Path);
  if (!Fd.Valid()) return nullptr;
  return std::unique_ptr<TZCOutputFile>(new TZCOutputFile(std::move(Fd), Limit));
}

int64_t TZCOutputFile::Read(void* Buffer, int64_t Count) {
  const int64_t Done = Fd_.Valid() && Count > 0 ? ReadAll(Fd_.Get(), Buffer, Count) : 0;
  Pos_ += static_cast<uint64_t>(std::max<int64_t>(Done, 0));
  return Done;
}

int64_t TZCOutputFile::Write(const void* Buffer, int64_t Count) {
  if (!Fd_.Valid() || Count <= 0) return 0;
  const uint64_t Room = Limit_ > Pos_ ? Limit_ - Pos_ : 0;
  const int64_t N = static_cast<int64_t>(std::min<uint64_t>(static_cast<uint64_t>(Count), Room));
  const int64_t Written = N > 0 ? WriteAll(Fd_.Get(), Buffer, N) : 0;
  Pos_ += static_cast<uint64_t>(Written);
  return Written;
}

int64_t TZCOutputFile::Seek(int64_t Offset, TSeekOrigin Origin) {
  int Whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET : Origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  if (!Fd_.Valid()) return -1;
  const int64_t Result = SeekFile(Fd_.Get(), Offset, Whence);
  if (Result < 0) return -1;
  Pos_ = static_cast<uint64_t>(Result);
  return Result;
}

void TZCOutputFile::SetSize(int64_t NewSize) {
  if (!Fd_.Valid() || NewSize < 0 || static_cast<uint64_t>(NewSize) > Limit_ || !TruncateFile(Fd_.Get(), NewSize))
    throw EWriteError();
}
