#include "app/jad_files.h"

#include <memory>

#include "platform/Exceptions.h"
#include "platform/Stream.h"

std::string ReadFileBytes(const std::string& Path) {
  TMemoryStream Stream;
  Stream.LoadFromFile(Path);
  return std::string(reinterpret_cast<const char*>(Stream.Memory()), static_cast<size_t>(Stream.Size()));
}

// Written over in place and cut to length: truncating the copied JAD to zero first makes
// ext4 push it to the disk at close (auto_da_alloc), which costs more than the rest of
// the JAD. A JAD that is gone meanwhile is created anew.
void WriteFileBytes(const std::string& Path, const std::string& Bytes) {
  std::unique_ptr<TFileStream> Stream;
  try {
    Stream = std::make_unique<TFileStream>(Path, fmOpenWrite | fmShareDenyNone);
  } catch (const EStreamError&) {
    Stream = std::make_unique<TFileStream>(Path, fmCreate);
  }
  Stream->WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  Stream->SetSize(static_cast<int64_t>(Bytes.size()));
}
