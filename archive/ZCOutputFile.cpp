#include "archive/ZCOutputFile.h"

#include <cstdio>

#include "platform/Exceptions.h"
#include "platform/FileDescriptor.h"

std::unique_ptr<TZCOutputFile> TZCOutputFile::Create(const std::string& Path) {
  // A link planted at the path makes the creation fail instead of writing wherever it
  // points.
  TFd Fd = CreateNewFile(Path);
  if (!Fd.Valid()) return nullptr;
  return std::unique_ptr<TZCOutputFile>(new TZCOutputFile(std::move(Fd)));
}

int64_t TZCOutputFile::Read(void* Buffer, int64_t Count) {
  return Fd_.Valid() && Count > 0 ? ReadAll(Fd_.Get(), Buffer, Count) : 0;
}

int64_t TZCOutputFile::Write(const void* Buffer, int64_t Count) {
  return Fd_.Valid() && Count > 0 ? WriteAll(Fd_.Get(), Buffer, Count) : 0;
}

int64_t TZCOutputFile::Seek(int64_t Offset, TSeekOrigin Origin) {
  int Whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET : Origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  if (!Fd_.Valid()) return -1;
  return SeekFile(Fd_.Get(), Offset, Whence);
}

void TZCOutputFile::SetSize(int64_t NewSize) {
  if (!Fd_.Valid() || !TruncateFile(Fd_.Get(), NewSize)) throw EWriteError();
}
