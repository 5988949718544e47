#pragma once
// Where extracted items go: files under BaseDir (TZCFileSink, the component's own) or
// another sink. The extraction's search, its run over the marked items, its overwrite
// rules, its checks and its errors are the same for every sink; only the place the bytes
// land changes. TZCMemorySink keeps them in memory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include "platform/Stream.h"

// Where an output goes: Name below Root (Root ends in "/"), at Path, which is Root + Name
// unless the overwrite handler chose another.
struct TZCOutputPlace {
  std::string Root;
  std::string Name;
  std::string Path;
};

// How a complete output is left: its DOS date, flushed or not, and, when SetAttributes,
// the item's attributes.
struct TZCOutputEnd {
  int32_t DateTime = 0;
  bool Flush = false;
  bool SetAttributes = false;
  int32_t Attributes = 0;
};

class TZCItemSink {
public:
  virtual ~TZCItemSink() = default;
  // Whether item Index goes to the sink; the others go to files under BaseDir.
  virtual bool Takes(int32_t Index) const = 0;
  // Makes the folders of Name below Root (CreateDirs on); false when one cannot be made.
  virtual bool MakeFolders(const std::string& Root, const std::string& Name) = 0;
  // Whether an output stands at Path; if so, whether it is read-only and its DOS date
  // (asked only where a rule needs them).
  virtual bool Exists(const std::string& Path) const = 0;
  virtual bool ReadOnly(const std::string& Path) const = 0;
  virtual int32_t Age(const std::string& Path) const = 0;
  // A new, empty output at Place for item Index, which declares Declared bytes, in place
  // of what stood there; null where a file of that name could not be made. It stays the
  // sink's until Finish.
  virtual TStream* Create(const TZCOutputPlace& Place, int32_t Index, uint64_t Declared) = 0;
  // The output at Path is complete.
  virtual void Finish(const std::string& Path, const TZCOutputEnd& End) = 0;
  virtual void Remove(const std::string& Path) = 0;
};

// The outputs as named as the file system would name them: a path ends at its first NUL
// byte (the name a system call sees), and a name that no file could have (empty, or
// longer than FileNameFits allows) cannot be created. No output takes more than Limit
// bytes: a write beyond is cut short, so the decoder reports the item as damaged. With a
// Limit, each output reserves what its item declares, up to the Limit, and so grows in
// place.
class TZCMemorySink : public TZCItemSink {
public:
  class TOutput : public TStream {
  public:
    TOutput(int32_t Index, uint64_t Limit) : Index(Index), Limit_(Limit) {}
    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override { return static_cast<int64_t>(Bytes.size()); }
    void SetSize(int64_t NewSize) override;

    std::string Bytes;
    const int32_t Index;  // the directory item it came from
    int32_t DateTime = 0;
    bool ReadOnly = false;

  private:
    uint64_t Limit_;
    int64_t Pos_ = 0;
  };

  explicit TZCMemorySink(uint64_t Limit = std::numeric_limits<uint64_t>::max()) : Limit_(Limit) {}

  // Which items the sink takes (unset: every one).
  std::function<bool(int32_t Index)> TakesItem;
  // Which outputs keep their bytes once complete (unset: every one). The others are
  // decoded and checked like any output, then keep only their name, date and flag.
  std::function<bool(int32_t Index, const std::string& Path)> Keeps;
  // The item whose output keeps its bytes and stays readable (HeldOutput) even after a
  // later output took its path; -1: none.
  int32_t Held = -1;
  // Capacity reserved behind each output's bytes, for what its reader adds to them.
  size_t Spare = 0;

  bool Takes(int32_t Index) const override { return !TakesItem || TakesItem(Index); }
  bool MakeFolders(const std::string&, const std::string&) override { return true; }  // no folders to make
  bool Exists(const std::string& Path) const override;
  bool ReadOnly(const std::string& Path) const override;
  int32_t Age(const std::string& Path) const override;
  TStream* Create(const TZCOutputPlace& Place, int32_t Index, uint64_t Declared) override;
  void Finish(const std::string& Path, const TZCOutputEnd& End) override;
  void Remove(const std::string& Path) override;

  // The outputs that stand, in byte order of their paths.
  std::map<std::string, std::shared_ptr<TOutput>>& Outputs() { return Outputs_; }
  // Held's output once made, unless it was removed (a skipped item); null otherwise.
  TOutput* HeldOutput() const { return HeldOutput_.get(); }
  void Clear() {
    Outputs_.clear();
    HeldOutput_.reset();
  }

private:
  uint64_t Limit_;
  std::map<std::string, std::shared_ptr<TOutput>> Outputs_;
  std::shared_ptr<TOutput> HeldOutput_;

  const TOutput* Find(const std::string& Path) const;
};
