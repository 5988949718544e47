#pragma once
// The component's own item sink: each output a new file under the destination, never
// written through a link, no longer than the limit.
#include <cstdint>
#include <memory>

#include "archive/ZCItemSink.h"
#include "archive/ZCOutputFile.h"

class TZCFileSink : public TZCItemSink {
public:
  explicit TZCFileSink(uint64_t Limit) : Limit_(Limit) {}

  bool Takes(int32_t) const override { return true; }
  bool MakeFolders(const std::string& Root, const std::string& Name) override;
  bool Exists(const std::string& Path) const override;
  // A file whose attributes cannot be read counts as read-only.
  bool ReadOnly(const std::string& Path) const override;
  int32_t Age(const std::string& Path) const override;
  // Below the destination no folder on the way may have become a link since MakeFolders,
  // or the delete and the creation would act through it; a path that the overwrite
  // handler chose is its own affair.
  TStream* Create(const TZCOutputPlace& Place, int32_t Index, uint64_t Declared) override;
  // Date, flush, close, then the attributes.
  void Finish(const std::string& Path, const TZCOutputEnd& End) override;
  void Remove(const std::string& Path) override;

private:
  const uint64_t Limit_;
  std::unique_ptr<TZCOutputFile> Output_;  // the one being written
};
