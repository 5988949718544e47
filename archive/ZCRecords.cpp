// ZIP records, read and written field by field so that neither struct layout nor host
// byte order leaks into the file format.
#include "ZCRecords.h"

uint16_t GetU16(const uint8_t* P) {
  return static_cast<uint16_t>(P[0] | (P[1] << 8));
}

uint32_t GetU32(const uint8_t* P) {
  return static_cast<uint32_t>(P[0]) | (static_cast<uint32_t>(P[1]) << 8) |
         (static_cast<uint32_t>(P[2]) << 16) | (static_cast<uint32_t>(P[3]) << 24);
}

uint64_t GetU64(const uint8_t* P) {
  return static_cast<uint64_t>(GetU32(P)) | (static_cast<uint64_t>(GetU32(P + 4)) << 32);
}

void PutU16(uint8_t* P, uint16_t V) {
  P[0] = static_cast<uint8_t>(V);
  P[1] = static_cast<uint8_t>(V >> 8);
}

void PutU32(uint8_t* P, uint32_t V) {
  for (int I = 0; I < 4; ++I) P[I] = static_cast<uint8_t>(V >> (8 * I));
}

void PutU64(uint8_t* P, uint64_t V) {
  for (int I = 0; I < 8; ++I) P[I] = static_cast<uint8_t>(V >> (8 * I));
}

void TEndRecord::Read(const uint8_t* P) {
  Signature = GetU32(P);
  DiskNumber = GetU16(P + 4);
  DirectoryDisk = GetU16(P + 6);
  EntriesOnDisk = GetU16(P + 8);
  TotalEntries = GetU16(P + 10);
  DirectorySize = GetU32(P + 12);
  DirectoryOffset = GetU32(P + 16);
  CommentLength = GetU16(P + 20);
}

void TEndRecord::Write(uint8_t* P) const {
  PutU32(P, Signature);
  PutU16(P + 4, DiskNumber);
  PutU16(P + 6, DirectoryDisk);
  PutU16(P + 8, EntriesOnDisk);
  PutU16(P + 10, TotalEntries);
  PutU32(P + 12, DirectorySize);
  PutU32(P + 16, DirectoryOffset);
  PutU16(P + 20, CommentLength);
}

void TZip64Locator::Read(const uint8_t* P) {
  Signature = GetU32(P);
  EndRecordDisk = GetU32(P + 4);
  EndRecordOffset = GetU64(P + 8);
  TotalDisks = GetU32(P + 16);
}

void TZip64Locator::Write(uint8_t* P) const {
  PutU32(P, Signature);
  PutU32(P + 4, EndRecordDisk);
  PutU64(P + 8, EndRecordOffset);
  PutU32(P + 16, TotalDisks);
}

void TZip64EndRecord::Read(const uint8_t* P) {
  Signature = GetU32(P);
  RecordSize = GetU64(P + 4);
  VersionMadeBy = GetU16(P + 12);
  VersionNeeded = GetU16(P + 14);
  DiskNumber = GetU32(P + 16);
  DirectoryDisk = GetU32(P + 20);
  EntriesOnDisk = GetU64(P + 24);
  TotalEntries = GetU64(P + 32);
  DirectorySize = GetU64(P + 40);
  DirectoryOffset = GetU64(P + 48);
}

void TZip64EndRecord::Write(uint8_t* P) const {
  PutU32(P, Signature);
  PutU64(P + 4, RecordSize);
  PutU16(P + 12, VersionMadeBy);
  PutU16(P + 14, VersionNeeded);
  PutU32(P + 16, DiskNumber);
  PutU32(P + 20, DirectoryDisk);
  PutU64(P + 24, EntriesOnDisk);
  PutU64(P + 32, TotalEntries);
  PutU64(P + 40, DirectorySize);
  PutU64(P + 48, DirectoryOffset);
}

void TCentralHeader::Read(const uint8_t* P) {
  Signature = GetU32(P);
  VersionMadeBy = GetU16(P + 4);
  VersionNeeded = GetU16(P + 6);
  Flags = GetU16(P + 8);
  Method = GetU16(P + 10);
  ModTime = GetU16(P + 12);
  ModDate = GetU16(P + 14);
  Crc32 = GetU32(P + 16);
  CompressedSize = GetU32(P + 20);
  UncompressedSize = GetU32(P + 24);
  NameLength = GetU16(P + 28);
  ExtraLength = GetU16(P + 30);
  CommentLength = GetU16(P + 32);
  DiskStart = GetU16(P + 34);
  InternalAttr = GetU16(P + 36);
  ExternalAttr = GetU32(P + 38);
  LocalHeaderOffset = GetU32(P + 42);
}

void TCentralHeader::Write(uint8_t* P) const {
  PutU32(P, Signature);
  PutU16(P + 4, VersionMadeBy);
  PutU16(P + 6, VersionNeeded);
  PutU16(P + 8, Flags);
  PutU16(P + 10, Method);
  PutU16(P + 12, ModTime);
  PutU16(P + 14, ModDate);
  PutU32(P + 16, Crc32);
  PutU32(P + 20, CompressedSize);
  PutU32(P + 24, UncompressedSize);
  PutU16(P + 28, NameLength);
  PutU16(P + 30, ExtraLength);
  PutU16(P + 32, CommentLength);
  PutU16(P + 34, DiskStart);
  PutU16(P + 36, InternalAttr);
  PutU32(P + 38, ExternalAttr);
  PutU32(P + 42, LocalHeaderOffset);
}

void TLocalHeader::Read(const uint8_t* P) {
  Signature = GetU32(P);
  VersionNeeded = GetU16(P + 4);
  Flags = GetU16(P + 6);
  Method = GetU16(P + 8);
  ModTime = GetU16(P + 10);
  ModDate = GetU16(P + 12);
  Crc32 = GetU32(P + 14);
  CompressedSize = GetU32(P + 18);
  UncompressedSize = GetU32(P + 22);
  NameLength = GetU16(P + 26);
  ExtraLength = GetU16(P + 28);
}

void TLocalHeader::Write(uint8_t* P) const {
  PutU32(P, Signature);
  PutU16(P + 4, VersionNeeded);
  PutU16(P + 6, Flags);
  PutU16(P + 8, Method);
  PutU16(P + 10, ModTime);
  PutU16(P + 12, ModDate);
  PutU32(P + 14, Crc32);
  PutU32(P + 18, CompressedSize);
  PutU32(P + 22, UncompressedSize);
  PutU16(P + 26, NameLength);
  PutU16(P + 28, ExtraLength);
}

namespace {

constexpr uint32_t SATURATED32 = 0xFFFFFFFF;
constexpr uint16_t SATURATED16 = 0xFFFF;

// Takes a value of Width bytes at Pos when it starts below the declared data size and
// lies wholly inside it and inside the bytes actually held; a value that starts inside
// but runs past the end counts as missing.
bool TakeValue(const ExtraField& Block, size_t& Pos, size_t Width, uint64_t& Value) {
  const size_t Limit = Block.DataSize < Block.Data.size() ? Block.DataSize : Block.Data.size();
  if (Pos >= Block.DataSize) return false;
  if (Pos + Width > Limit) {
    Pos = Block.DataSize;  // nothing after a cut value can be read either
    return false;
  }
  const uint8_t* P = Block.Data.data() + Pos;
  Value = Width == 8 ? GetU64(P) : GetU32(P);
  Pos += Width;
  return true;
}

}  // namespace

TZip64Values DecodeZip64Extra(const ExtraField& Block, const TCentralHeader& Header) {
  TZip64Values V;
  size_t Pos = 0;
  uint64_t Value = 0;
  if (Header.UncompressedSize == SATURATED32 && TakeValue(Block, Pos, 8, Value)) {
    V.HasUncompressedSize = true;
    V.UncompressedSize = Value;
  }
  if (Header.CompressedSize == SATURATED32 && TakeValue(Block, Pos, 8, Value)) {
    V.HasCompressedSize = true;
    V.CompressedSize = Value;
  }
  if (Header.LocalHeaderOffset == SATURATED32 && TakeValue(Block, Pos, 8, Value)) {
    V.HasLocalHeaderOffset = true;
    V.LocalHeaderOffset = Value;
  }
  if (Header.DiskStart == SATURATED16 && TakeValue(Block, Pos, 4, Value)) {
    V.HasDiskStart = true;
    V.DiskStart = static_cast<uint32_t>(Value) & 0xFFFF;
  }
  return V;
}

std::vector<uint8_t> EmptyArchiveBytes() {
  std::vector<uint8_t> Bytes(TEndRecord::Size, 0);
  TEndRecord End;
  End.Signature = END_RECORD_SIGNATURE;
  End.Write(Bytes.data());
  return Bytes;
}
