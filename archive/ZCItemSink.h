#pragma once
// Where extracted items go when not to files under BaseDir: the extraction's search, its
// run over the marked items, its overwrite rules and its errors stay the same, only the
// place the bytes land changes. TZCMemorySink keeps them in memory.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include "platform/Stream.h"

class TZCItemSink {
public:
  virtual ~TZCItemSink() = default;
  // Whether an output stands at Path; if so, its DOS date and whether it is read-only.
  virtual bool Look(const std::string& Path, int32_t& DateTime, bool& ReadOnly) const = 0;
  // A new, empty output at Path in place of what stood there; null where a file of that
  // name could not be made.
  virtual TStream* Create(const std::string& Path) = 0;
  // The output at Path is complete: its DOS date and read-only flag.
  virtual void Finish(const std::string& Path, int32_t DateTime, bool ReadOnly) = 0;
  virtual void Remove(const std::string& Path) = 0;
};

// The outputs as named as the file system would name them: a path ends at its first NUL
// byte (the name a system call sees), and a name that no file could have (empty, or
// longer than FileNameFits allows) cannot be created.
class TZCMemorySink : public TZCItemSink {
public:
  struct TOutput {
    TMemoryStream Data;
    int32_t DateTime = 0;
    bool ReadOnly = false;
  };

  bool Look(const std::string& Path, int32_t& DateTime, bool& ReadOnly) const override;
  TStream* Create(const std::string& Path) override;
  void Finish(const std::string& Path, int32_t DateTime, bool ReadOnly) override;
  void Remove(const std::string& Path) override;

  // In byte order of their paths.
  std::map<std::string, std::unique_ptr<TOutput>>& Outputs() { return Outputs_; }
  void Clear() { Outputs_.clear(); }

private:
  std::map<std::string, std::unique_ptr<TOutput>> Outputs_;
};
