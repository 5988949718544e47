#pragma once
// The items of an open archive and the loader of its central directory.
#include <cstdint>
#include <string>
#include <vector>
#include "archive/ZCRecords.h"
#include "archive/ZCTypes.h"
#include "platform/Stream.h"

// One item: the fixed central header fields first, then what the reader derives.
struct TDirItem : TCentralHeader {
  std::string ItemName;     // converted, "/" between folders
  std::string StoredName;   // the name's bytes as the header holds them
  std::string ItemComment;  // converted
  std::vector<ExtraField> ExtraFields;
  bool HasZip64 = false;
  uint64_t Zip64UncompressedSize = 0;
  uint64_t Zip64CompressedSize = 0;
  uint64_t Zip64LocalHeaderOffset = 0;
  uint32_t Zip64DiskStart = 0;
  // Updating side only; kept with their blank values.
  bool IsNew = false;
  std::string ItemPassword;
  TStream* SourceStream = nullptr;
  bool OwnsSourceStream = false;
  int32_t SourceStart = 0;
  bool Selected = false;
  std::string SourceFileName;
  uint8_t ItemCompressionMode = 0;
  TZCProcessOperation PendingOperation = poAdd;

  uint64_t PackedSize() const;    // Zip64 value when the 32-bit one is saturated
  uint64_t UnpackedSize() const;
  uint64_t HeaderOffset() const;  // LocalHeaderOffset, or the Zip64 one when saturated
};

class TZCDirArray {
public:
  int32_t Count() const { return static_cast<int32_t>(Items_.size()); }
  void SetCount(int32_t N);
  TDirItem GetItem(int32_t I) const;             // NativeError 2 outside
  void SetItem(int32_t I, const TDirItem& Item);  // NativeError 1 outside
  TDirItem& ItemRef(int32_t I);                   // NativeError 3 outside
  const TDirItem& ItemRef(int32_t I) const;
  void Delete(int32_t I);                         // NativeError 4 outside
  void CopyItemsFrom(const TZCDirArray& Other);
  void ClearMarks();
  // Loading: room for N items up front, one item added at a time, spare room dropped.
  void Reserve(int32_t N);
  void Append(TDirItem&& Item);
  void Trim();

private:
  std::vector<TDirItem> Items_;
};

class TZCDirManager {
public:
  // Loads the directory from Stream unless CreateNew; load errors leave the constructor.
  TZCDirManager(TStream& Stream, bool CreateNew);
  TZCDirManager(const TZCDirManager&) = delete;
  TZCDirManager& operator=(const TZCDirManager&) = delete;

  void LoadDirectory();
  void ClearDirectory();
  bool FindEndRecord(TEndRecord& Record, int64_t& Position);
  bool ReadZip64Locator(int64_t& Position);
  bool ReadZip64EndRecord(int64_t& Position);
  void FindDataOffset(int64_t Position);
  bool MatchesFirstItem(int64_t Position);
  int64_t FindLocalHeader(int64_t Start);
  void ScanLocalHeaders();
  void ApplyDataOffset();
  void WriteDirectory();  // the empty archive only

  TStream& Stream;
  TZCDirArray PendingItems;
  TZCDirArray Items;
  std::string ArchiveComment;
  TZip64Locator Zip64Locator;
  TZip64EndRecord Zip64EndRecord;
  TEndRecord EndRecord;
  int64_t DataOffset = 0;
  bool HasZip64Locator = false;
  // No end record was found: the items were rebuilt from the local headers (a download
  // cut short); phones read the central directory, so such a JAR is damaged for them.
  bool RebuiltFromLocalHeaders = false;
};
