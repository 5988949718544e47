#pragma once
// ZIP records, read and written field by field, little-endian.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t LOCAL_HEADER_SIGNATURE = 0x04034B50;
constexpr uint32_t CENTRAL_HEADER_SIGNATURE = 0x02014B50;
constexpr uint32_t END_RECORD_SIGNATURE = 0x06054B50;
constexpr uint32_t ZIP64_END_RECORD_SIGNATURE = 0x06064B50;
constexpr uint32_t ZIP64_LOCATOR_SIGNATURE = 0x07064B50;

uint16_t GetU16(const uint8_t* P);
uint32_t GetU32(const uint8_t* P);
uint64_t GetU64(const uint8_t* P);
void PutU16(uint8_t* P, uint16_t V);
void PutU32(uint8_t* P, uint32_t V);
void PutU64(uint8_t* P, uint64_t V);

struct TEndRecord {
  static constexpr size_t Size = 22;
  uint32_t Signature = 0;
  uint16_t DiskNumber = 0;
  uint16_t DirectoryDisk = 0;
  uint16_t EntriesOnDisk = 0;
  uint16_t TotalEntries = 0;
  uint32_t DirectorySize = 0;
  uint32_t DirectoryOffset = 0;
  uint16_t CommentLength = 0;
  void Read(const uint8_t* P);
  void Write(uint8_t* P) const;
};

struct TZip64Locator {
  static constexpr size_t Size = 20;
  uint32_t Signature = 0;
  uint32_t EndRecordDisk = 0;
  uint64_t EndRecordOffset = 0;
  uint32_t TotalDisks = 0;
  void Read(const uint8_t* P);
  void Write(uint8_t* P) const;
};

struct TZip64EndRecord {
  static constexpr size_t Size = 56;
  uint32_t Signature = 0;
  uint64_t RecordSize = 0;
  uint16_t VersionMadeBy = 0;
  uint16_t VersionNeeded = 0;
  uint32_t DiskNumber = 0;
  uint32_t DirectoryDisk = 0;
  uint64_t EntriesOnDisk = 0;
  uint64_t TotalEntries = 0;
  uint64_t DirectorySize = 0;
  uint64_t DirectoryOffset = 0;
  void Read(const uint8_t* P);
  void Write(uint8_t* P) const;
};

// The 46 fixed bytes of a central directory file header.
struct TCentralHeader {
  static constexpr size_t Size = 46;
  uint32_t Signature = 0;
  uint16_t VersionMadeBy = 0;
  uint16_t VersionNeeded = 0;
  uint16_t Flags = 0;
  uint16_t Method = 0;
  uint16_t ModTime = 0;
  uint16_t ModDate = 0;
  uint32_t Crc32 = 0;
  uint32_t CompressedSize = 0;
  uint32_t UncompressedSize = 0;
  uint16_t NameLength = 0;
  uint16_t ExtraLength = 0;
  uint16_t CommentLength = 0;
  uint16_t DiskStart = 0;
  uint16_t InternalAttr = 0;
  uint32_t ExternalAttr = 0;
  uint32_t LocalHeaderOffset = 0;
  void Read(const uint8_t* P);
  void Write(uint8_t* P) const;
};

// The 30 fixed bytes of a local file header.
struct TLocalHeader {
  static constexpr size_t Size = 30;
  uint32_t Signature = 0;
  uint16_t VersionNeeded = 0;
  uint16_t Flags = 0;
  uint16_t Method = 0;
  uint16_t ModTime = 0;
  uint16_t ModDate = 0;
  uint32_t Crc32 = 0;
  uint32_t CompressedSize = 0;
  uint32_t UncompressedSize = 0;
  uint16_t NameLength = 0;
  uint16_t ExtraLength = 0;
  void Read(const uint8_t* P);
  void Write(uint8_t* P) const;
};

struct ExtraField {
  uint16_t HeaderId = 0;
  uint16_t DataSize = 0;
  std::vector<uint8_t> Data;
};

constexpr uint16_t ZIP64_EXTRA_ID = 0x0001;

// Values of a Zip64 extended information block: each is taken only when the matching
// central field is saturated and it lies wholly inside the block's data.
struct TZip64Values {
  bool HasUncompressedSize = false, HasCompressedSize = false;
  bool HasLocalHeaderOffset = false, HasDiskStart = false;
  uint64_t UncompressedSize = 0;
  uint64_t CompressedSize = 0;
  uint64_t LocalHeaderOffset = 0;
  uint32_t DiskStart = 0;  // low 16 bits of the stored 4-byte value
};
TZip64Values DecodeZip64Extra(const ExtraField& Block, const TCentralHeader& Header);

// The 22 bytes of an empty archive: the end record with every count and size 0.
std::vector<uint8_t> EmptyArchiveBytes();
