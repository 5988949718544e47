#include <algorithm>
#include <cstring>

#include "archive/ZCItemSink.h"
#include "platform/Exceptions.h"
#include "platform/FileServices.h"

namespace {

// The path as open(2) would take it.
std::string SystemPath(const std::string& Path) { return Path.substr(0, std::strlen(Path.c_str())); }

bool FileCouldHaveName(const std::string& Path) {
  const size_t Slash = Path.rfind('/');
  const size_t Name = Path.size() - (Slash == std::string::npos ? 0 : Slash + 1);
  return Name > 0 && FileNameFits(Path.substr(Path.size() - Name));
}

constexpr uint64_t kNoLimit = std::numeric_limits<uint64_t>::max();

}  // namespace

int64_t TZCMemorySink::TOutput::Read(void* Buffer, int64_t Count) {
  const int64_t Size = static_cast<int64_t>(Bytes.size());
  if (Count <= 0 || Pos_ >= Size) return 0;
  const int64_t N = std::min(Count, Size - Pos_);
  std::memcpy(Buffer, Bytes.data() + Pos_, static_cast<size_t>(N));
  Pos_ += N;
  return N;
}

int64_t TZCMemorySink::TOutput::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  const uint64_t Room = Limit_ > static_cast<uint64_t>(Pos_) ? Limit_ - static_cast<uint64_t>(Pos_) : 0;
  const int64_t N = static_cast<int64_t>(std::min<uint64_t>(static_cast<uint64_t>(Count), Room));
  if (N == 0) return 0;
  const size_t End = static_cast<size_t>(Pos_ + N);
  if (End > Bytes.size()) Bytes.resize(End);
  std::memcpy(Bytes.data() + Pos_, Buffer, static_cast<size_t>(N));
  Pos_ += N;
  return N;
}

int64_t TZCMemorySink::TOutput::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int64_t Base = Origin == TSeekOrigin::soBeginning ? 0 : Origin == TSeekOrigin::soCurrent ? Pos_ : Size();
  if (Offset < -Base) return -1;
  Pos_ = Base + Offset;
  return Pos_;
}

void TZCMemorySink::TOutput::SetSize(int64_t NewSize) {
  if (NewSize < 0 || static_cast<uint64_t>(NewSize) > Limit_) throw EWriteError();
  Bytes.resize(static_cast<size_t>(NewSize));
  Pos_ = std::min(Pos_, NewSize);
}

const TZCMemorySink::TOutput* TZCMemorySink::Find(const std::string& Path) const {
  const auto It = Outputs_.find(SystemPath(Path));
  return It == Outputs_.end() ? nullptr : It->second.get();
}

bool TZCMemorySink::Exists(const std::string& Path) const { return Find(Path) != nullptr; }

bool TZCMemorySink::ReadOnly(const std::string& Path) const {
  const TOutput* Output = Find(Path);
  return Output && Output->ReadOnly;
}

int32_t TZCMemorySink::Age(const std::string& Path) const {
  const TOutput* Output = Find(Path);
  return Output ? Output->DateTime : -1;
}

TStream* TZCMemorySink::Create(const TZCOutputPlace& Place, int32_t Index, uint64_t Declared) {
  const std::string Key = SystemPath(Place.Path);
  if (!FileCouldHaveName(Key)) return nullptr;
  auto Output = std::make_shared<TOutput>(Index, Limit_);
  if (Limit_ != kNoLimit) Output->Bytes.reserve(static_cast<size_t>(std::min(Declared, Limit_)) + Spare);
  if (Index == Held) HeldOutput_ = Output;
  Outputs_[Key] = Output;
  return Output.get();
}

void TZCMemorySink::Finish(const std::string& Path, const TZCOutputEnd& End) {
  const std::string Key = SystemPath(Path);
  const auto It = Outputs_.find(Key);
  if (It == Outputs_.end()) return;
  TOutput& Output = *It->second;
  Output.DateTime = End.DateTime;
  Output.ReadOnly = End.SetAttributes && (End.Attributes & faReadOnly);
  if (Output.Index != Held && Keeps && !Keeps(Output.Index, Key)) std::string().swap(Output.Bytes);
}

void TZCMemorySink::Remove(const std::string& Path) {
  const auto It = Outputs_.find(SystemPath(Path));
  if (It == Outputs_.end()) return;
  if (It->second == HeldOutput_) HeldOutput_.reset();
  Outputs_.erase(It);
}
