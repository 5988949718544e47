#pragma once
// Test-only: writes ZIP archives byte for byte, sound ones and deliberately broken ones.
//
// Every field gets a value computed from the data (CRC, sizes, offsets, counts); any of
// them can be overridden per entry or per record, and the built bytes can be patched or
// cut afterwards at positions that Offsets() reports.
//
//   ZipBuilder b;
//   b.Add("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n").Deflate().DataDescriptor();
//   b.Add("res/", "").Directory();
//   b.Add("secret.txt", "hidden text").Encrypt("pw");
//   b.Add("big.bin", data).Zip64Sizes();
//   b.Add("odd.txt", "x").EditCentral([](TCentralHeader& h) { h.Crc32 = 0; });
//   b.Prefix(std::string(1000, 'x'));     // a stub; offsets still count from the archive
//   b.EditEnd([](TEndRecord& e) { e.TotalEntries = 9; });
//   ZipBytes bytes = b.Build();
//   ZipBuilder::PatchU32(bytes, b.Offsets().Entries[0].Central, 0x12345678);
//   ZipBuilder::WriteFile(dir.File("app.jar"), ZipBuilder::Truncate(bytes, bytes.size() - 5));
//
// Text arguments (names, comments, data) are raw bytes: std::string may hold any byte,
// zeros included (std::string("a\0b", 3)).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/ZCRecords.h"

using ZipBytes = std::vector<uint8_t>;

ZipBytes AsBytes(std::string_view Text);
std::string AsString(const ZipBytes& Bytes);

class ZipEntry {
public:
  // Data as written: stored (the default), raw deflate at a zlib level, or any method
  // number with the exact bytes to write as its data (CRC and size still come from the
  // plain data given to Add).
  ZipEntry& Store();
  ZipEntry& Deflate(int Level = 6);
  ZipEntry& Method(uint16_t Method, const ZipBytes& Payload);
  // Replaces the written data (after compression and encryption) by these bytes; the
  // headers keep describing the original data unless edited.
  ZipEntry& RawData(const ZipBytes& Payload);

  // Flag bit 3: zero CRC and sizes in the local header, a descriptor after the data
  // (signature 50 4B 07 08 optional; 8-byte sizes when the entry has Zip64 sizes).
  ZipEntry& DataDescriptor(bool WithSignature = true);
  // Traditional PKWARE encryption (flag bit 0). The 12-byte header is made from Key;
  // its last byte is the CRC's high byte, or the time's high byte with a descriptor.
  ZipEntry& Encrypt(const std::string& Password, uint32_t Key = 1);
  // The exact plain 12-byte header to encrypt (for a wrong check byte, say).
  ZipEntry& EncryptionHeader(const ZipBytes& Plain12);

  // Shared fields, set in both headers.
  ZipEntry& Time(uint16_t DosTime, uint16_t DosDate);
  ZipEntry& DateTime(int Year, int Month, int Day, int Hour, int Minute, int Second);
  ZipEntry& Flags(uint16_t Bits);  // or-ed into the computed flags
  ZipEntry& VersionNeeded(uint16_t Version);

  // Central-only fields.
  ZipEntry& Attributes(uint32_t External);
  ZipEntry& Directory();  // external attributes 0x10 (the name is kept as given)
  ZipEntry& Comment(std::string_view Bytes);

  // Extra fields: a block (id, data) in both headers, or raw bytes appended to one.
  ZipEntry& Extra(uint16_t Id, const ZipBytes& Data);
  ZipEntry& CentralExtra(const ZipBytes& Raw);
  ZipEntry& LocalExtra(const ZipBytes& Raw);
  // Saturates the chosen central fields (0xFFFFFFFF, disk 0xFFFF) and adds a Zip64 block
  // with their true values, in the format's order. With a size chosen, the local header
  // gets saturated sizes and a block with both sizes too.
  ZipEntry& Zip64(bool Uncompressed, bool Compressed, bool Offset, bool Disk = false);
  ZipEntry& Zip64Sizes() { return Zip64(true, true, false); }

  // A different name in the local header than in the central one.
  ZipEntry& LocalName(std::string_view Bytes);
  // Last word on any field: run after every computed value is in place.
  ZipEntry& EditCentral(std::function<void(TCentralHeader&)> Edit);
  ZipEntry& EditLocal(std::function<void(TLocalHeader&)> Edit);

  // Leave out the central header, or the local header with its data (the central offset
  // then points where the local header would have been).
  ZipEntry& NoCentral();
  ZipEntry& NoLocal();
  // Raw bytes written right after this entry's data (and descriptor).
  ZipEntry& After(const ZipBytes& Bytes);

private:
  friend class ZipBuilder;
  ZipEntry(std::string_view Name, const ZipBytes& Data);

  std::string Name_, LocalName_, Comment_;
  bool HasLocalName_ = false;
  ZipBytes Data_;
  uint16_t Method_ = 0;
  int Level_ = 6;
  std::optional<ZipBytes> Payload_;  // given bytes for Method(), instead of compressing
  std::optional<ZipBytes> Raw_;      // replaces everything written as data
  bool Descriptor_ = false, DescriptorSignature_ = true;
  std::optional<std::string> Password_;
  uint32_t Seed_ = 1;
  std::optional<ZipBytes> EncryptionHeader_;
  uint16_t Time_ = 0, Date_ = 0;
  uint16_t ExtraFlags_ = 0;
  std::optional<uint16_t> VersionNeeded_;
  uint32_t External_ = 0x20;
  ZipBytes CentralExtra_, LocalExtra_;
  bool Zip64Unc_ = false, Zip64Comp_ = false, Zip64Offset_ = false, Zip64Disk_ = false;
  std::vector<std::function<void(TCentralHeader&)>> CentralEdits_;
  std::vector<std::function<void(TLocalHeader&)>> LocalEdits_;
  bool NoCentral_ = false, NoLocal_ = false;
  ZipBytes After_;
};

constexpr size_t ZIP_NONE = static_cast<size_t>(-1);

// Positions in the built bytes (from the first byte of the file, prefix included);
// ZIP_NONE for a record that was not written.
struct ZipEntryOffsets {
  size_t Local = ZIP_NONE;       // local header
  size_t LocalName = ZIP_NONE;   // its name
  size_t LocalExtra = ZIP_NONE;  // its extra field
  size_t Data = ZIP_NONE;        // first byte of the data (encryption header included)
  size_t DataEnd = ZIP_NONE;     // one past the data
  size_t Descriptor = ZIP_NONE;  // data descriptor
  size_t Central = ZIP_NONE;     // central header
  size_t CentralName = ZIP_NONE;
  size_t CentralExtra = ZIP_NONE;
  size_t CentralComment = ZIP_NONE;
  TCentralHeader CentralHeader;  // the fixed fields as written
  TLocalHeader LocalHeader;
};

struct ZipOffsets {
  size_t Archive = 0;  // first byte after the prefix
  std::vector<ZipEntryOffsets> Entries;
  size_t CentralStart = 0, CentralSize = 0;
  size_t Zip64End = ZIP_NONE, Zip64Locator = ZIP_NONE;
  size_t End = ZIP_NONE, Comment = ZIP_NONE;
  size_t Size = 0;  // whole file
};

class ZipBuilder {
public:
  ZipBuilder() = default;
  ZipBuilder(const ZipBuilder&) = delete;
  ZipBuilder& operator=(const ZipBuilder&) = delete;

  // References stay valid for the builder's life.
  ZipEntry& Add(std::string_view Name, std::string_view Data);
  ZipEntry& Add(std::string_view Name, const ZipBytes& Data);
  ZipEntry& Entry(size_t Index);

  // Bytes in front of the archive. Offsets count from the archive's own start (as when a
  // stub is glued on), or from the start of the file when Absolute.
  ZipBuilder& Prefix(std::string_view Bytes, bool Absolute = false);
  ZipBuilder& Comment(std::string_view Bytes);
  // Raw bytes between the last entry's data and the central directory, and after the
  // end record's comment.
  ZipBuilder& BeforeCentral(const ZipBytes& Bytes);
  ZipBuilder& Trailer(const ZipBytes& Bytes);

  // Zip64 end record and locator in front of the end record; with SaturateEnd the end
  // record's counts, size and offset are 0xFFFF / 0xFFFFFFFF.
  ZipBuilder& Zip64Records(bool SaturateEnd = true);
  ZipBuilder& EditEnd(std::function<void(TEndRecord&)> Edit);
  ZipBuilder& EditZip64End(std::function<void(TZip64EndRecord&)> Edit);
  ZipBuilder& EditZip64Locator(std::function<void(TZip64Locator&)> Edit);
  ZipBuilder& NoEndRecord();

  ZipBytes Build();
  std::string BuildString() { return AsString(Build()); }
  // Builds and writes to Path; the answer is Path.
  std::string BuildTo(const std::string& Path);
  const ZipOffsets& Offsets() const { return Offsets_; }  // of the last Build()

  // Pieces and damage.
  static ZipBytes ExtraBlock(uint16_t Id, const ZipBytes& Data);
  // A Zip64 block (id 1) holding these 8-byte values, then a 4-byte disk number.
  static ZipBytes Zip64Block(const std::vector<uint64_t>& Values,
                             std::optional<uint32_t> Disk = std::nullopt);
  static ZipBytes Deflated(const ZipBytes& Data, int Level = 6);  // raw deflate
  static uint32_t Crc32(const ZipBytes& Data);
  static uint16_t DosTime(int Hour, int Minute, int Second);
  static uint16_t DosDate(int Year, int Month, int Day);
  static void Patch(ZipBytes& Bytes, size_t Pos, uint8_t Value);
  static void PatchU16(ZipBytes& Bytes, size_t Pos, uint16_t Value);
  static void PatchU32(ZipBytes& Bytes, size_t Pos, uint32_t Value);
  static void PatchU64(ZipBytes& Bytes, size_t Pos, uint64_t Value);
  static ZipBytes Truncate(const ZipBytes& Bytes, size_t Length);
  static void WriteFile(const std::string& Path, const ZipBytes& Bytes);

private:
  // Writes the entry's local header, data and descriptor; fills At, including the
  // central header it will get (before its edits) and the central extra field.
  void WriteLocal(const ZipEntry& E, ZipBytes& Out, ZipEntryOffsets& At, ZipBytes& CentralExtra) const;
  uint64_t Relative(size_t Pos) const;

  std::deque<ZipEntry> Entries_;
  ZipBytes Prefix_, Comment_, BeforeCentral_, Trailer_;
  bool AbsoluteOffsets_ = false;
  bool Zip64Records_ = false, SaturateEnd_ = true, NoEnd_ = false;
  std::vector<std::function<void(TEndRecord&)>> EndEdits_;
  std::vector<std::function<void(TZip64EndRecord&)>> Zip64EndEdits_;
  std::vector<std::function<void(TZip64Locator&)>> LocatorEdits_;
  ZipOffsets Offsets_;
};

// A JAR of one deflated manifest encrypted with Password, written to Path (the answer).
// Its encryption header is fixed: zip -P picks a random one, and one in 256 of those lets
// a wrong password (or none) pass the check byte and fail later instead.
std::string EncryptedManifestJar(const std::string& Path, const std::string& Manifest, const std::string& Password);
