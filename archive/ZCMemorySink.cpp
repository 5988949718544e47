#include <cstring>

#include "archive/ZCItemSink.h"
#include "platform/FileServices.h"

namespace {

// The path as open(2) would take it.
std::string SystemPath(const std::string& Path) { return Path.substr(0, std::strlen(Path.c_str())); }

bool FileCouldHaveName(const std::string& Path) {
  const size_t Slash = Path.rfind('/');
  const size_t Name = Path.size() - (Slash == std::string::npos ? 0 : Slash + 1);
  return Name > 0 && FileNameFits(Path.substr(Path.size() - Name));
}

}  // namespace

bool TZCMemorySink::Look(const std::string& Path, int32_t& DateTime, bool& ReadOnly) const {
  const auto It = Outputs_.find(SystemPath(Path));
  if (It == Outputs_.end()) return false;
  DateTime = It->second->DateTime;
  ReadOnly = It->second->ReadOnly;
  return true;
}

TStream* TZCMemorySink::Create(const std::string& Path) {
  const std::string Key = SystemPath(Path);
  if (!FileCouldHaveName(Key)) return nullptr;
  auto& Slot = Outputs_[Key];
  Slot = std::make_unique<TOutput>();
  return &Slot->Data;
}

void TZCMemorySink::Finish(const std::string& Path, int32_t DateTime, bool ReadOnly) {
  const auto It = Outputs_.find(SystemPath(Path));
  if (It == Outputs_.end()) return;
  It->second->DateTime = DateTime;
  It->second->ReadOnly = ReadOnly;
}

void TZCMemorySink::Remove(const std::string& Path) { Outputs_.erase(SystemPath(Path)); }
