// Records against bytes written out by hand: every field holds a distinct value, so a
// swapped, misplaced or wrongly sized field shows.
#include <gtest/gtest.h>

#include "archive/ZCRecords.h"
#include "support/ZipBuilder.h"

namespace {

template <class TRecord>
ZipBytes Written(const TRecord& R) {
  ZipBytes Out(TRecord::Size, 0xEE);
  R.Write(Out.data());
  return Out;
}

TEST(Records, LittleEndianAccess) {
  const uint8_t B[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xF8};
  EXPECT_EQ(GetU16(B), 0x0201u);
  EXPECT_EQ(GetU32(B), 0x04030201u);
  EXPECT_EQ(GetU64(B), 0xF807060504030201ull);
  EXPECT_EQ(GetU16(B + 6), 0xF807u);  // high bit set: no sign extension
  EXPECT_EQ(GetU32(B + 4), 0xF8070605u);

  uint8_t Out[10] = {};
  PutU16(Out, 0xA1B2);
  PutU32(Out + 2, 0xC1D2E3F4);
  EXPECT_EQ(ZipBytes(Out, Out + 6), ZipBytes({0xB2, 0xA1, 0xF4, 0xE3, 0xD2, 0xC1}));
  PutU64(Out + 1, 0x0102030405060708ull);
  EXPECT_EQ(ZipBytes(Out, Out + 10), ZipBytes({0xB2, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST(Records, EndRecord) {
  const ZipBytes Bytes = {0x50, 0x4B, 0x05, 0x06, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                          0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12};
  ASSERT_EQ(Bytes.size(), TEndRecord::Size);
  TEndRecord R;
  R.Read(Bytes.data());
  EXPECT_EQ(R.Signature, END_RECORD_SIGNATURE);
  EXPECT_EQ(R.DiskNumber, 0x0201);
  EXPECT_EQ(R.DirectoryDisk, 0x0403);
  EXPECT_EQ(R.EntriesOnDisk, 0x0605);
  EXPECT_EQ(R.TotalEntries, 0x0807);
  EXPECT_EQ(R.DirectorySize, 0x0C0B0A09u);
  EXPECT_EQ(R.DirectoryOffset, 0x100F0E0Du);
  EXPECT_EQ(R.CommentLength, 0x1211);
  EXPECT_EQ(Written(R), Bytes);
}

TEST(Records, Zip64Locator) {
  const ZipBytes Bytes = {0x50, 0x4B, 0x06, 0x07, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                          0x07, 0x08, 0x09, 0x0A, 0x0B, 0x8C, 0x0D, 0x0E, 0x0F, 0x10};
  ASSERT_EQ(Bytes.size(), TZip64Locator::Size);
  TZip64Locator R;
  R.Read(Bytes.data());
  EXPECT_EQ(R.Signature, ZIP64_LOCATOR_SIGNATURE);
  EXPECT_EQ(R.EndRecordDisk, 0x04030201u);
  EXPECT_EQ(R.EndRecordOffset, 0x8C0B0A0908070605ull);
  EXPECT_EQ(R.TotalDisks, 0x100F0E0Du);
  EXPECT_EQ(Written(R), Bytes);
}

TEST(Records, Zip64EndRecord) {
  ZipBytes Bytes = {0x50, 0x4B, 0x06, 0x06};
  for (uint8_t I = 1; Bytes.size() < TZip64EndRecord::Size; ++I) Bytes.push_back(I);
  TZip64EndRecord R;
  R.Read(Bytes.data());
  EXPECT_EQ(R.Signature, ZIP64_END_RECORD_SIGNATURE);
  EXPECT_EQ(R.RecordSize, 0x0807060504030201ull);
  EXPECT_EQ(R.VersionMadeBy, 0x0A09);
  EXPECT_EQ(R.VersionNeeded, 0x0C0B);
  EXPECT_EQ(R.DiskNumber, 0x100F0E0Du);
  EXPECT_EQ(R.DirectoryDisk, 0x14131211u);
  EXPECT_EQ(R.EntriesOnDisk, 0x1C1B1A1918171615ull);
  EXPECT_EQ(R.TotalEntries, 0x24232221201F1E1Dull);
  EXPECT_EQ(R.DirectorySize, 0x2C2B2A2928272625ull);
  EXPECT_EQ(R.DirectoryOffset, 0x34333231302F2E2Dull);
  EXPECT_EQ(Written(R), Bytes);
}

TEST(Records, CentralHeader) {
  ZipBytes Bytes = {0x50, 0x4B, 0x01, 0x02};
  for (uint8_t I = 0x81; Bytes.size() < TCentralHeader::Size; ++I) Bytes.push_back(I);
  TCentralHeader R;
  R.Read(Bytes.data());
  EXPECT_EQ(R.Signature, CENTRAL_HEADER_SIGNATURE);
  EXPECT_EQ(R.VersionMadeBy, 0x8281);
  EXPECT_EQ(R.VersionNeeded, 0x8483);
  EXPECT_EQ(R.Flags, 0x8685);
  EXPECT_EQ(R.Method, 0x8887);
  EXPECT_EQ(R.ModTime, 0x8A89);
  EXPECT_EQ(R.ModDate, 0x8C8B);
  EXPECT_EQ(R.Crc32, 0x908F8E8Du);
  EXPECT_EQ(R.CompressedSize, 0x94939291u);
  EXPECT_EQ(R.UncompressedSize, 0x98979695u);
  EXPECT_EQ(R.NameLength, 0x9A99);
  EXPECT_EQ(R.ExtraLength, 0x9C9B);
  EXPECT_EQ(R.CommentLength, 0x9E9D);
  EXPECT_EQ(R.DiskStart, 0xA09F);
  EXPECT_EQ(R.InternalAttr, 0xA2A1);
  EXPECT_EQ(R.ExternalAttr, 0xA6A5A4A3u);
  EXPECT_EQ(R.LocalHeaderOffset, 0xAAA9A8A7u);
  EXPECT_EQ(Written(R), Bytes);
}

TEST(Records, LocalHeader) {
  ZipBytes Bytes = {0x50, 0x4B, 0x03, 0x04};
  for (uint8_t I = 0xC1; Bytes.size() < TLocalHeader::Size; ++I) Bytes.push_back(I);
  TLocalHeader R;
  R.Read(Bytes.data());
  EXPECT_EQ(R.Signature, LOCAL_HEADER_SIGNATURE);
  EXPECT_EQ(R.VersionNeeded, 0xC2C1);
  EXPECT_EQ(R.Flags, 0xC4C3);
  EXPECT_EQ(R.Method, 0xC6C5);
  EXPECT_EQ(R.ModTime, 0xC8C7);
  EXPECT_EQ(R.ModDate, 0xCAC9);
  EXPECT_EQ(R.Crc32, 0xCECDCCCBu);
  EXPECT_EQ(R.CompressedSize, 0xD2D1D0CFu);
  EXPECT_EQ(R.UncompressedSize, 0xD6D5D4D3u);
  EXPECT_EQ(R.NameLength, 0xD8D7);
  EXPECT_EQ(R.ExtraLength, 0xDAD9);
  EXPECT_EQ(Written(R), Bytes);
}

// Records read from an archive that the builder laid out, against the values it was
// asked for.
TEST(Records, ReadFromBuiltArchive) {
  const std::string Text(300, 'q');
  ZipBuilder B;
  B.Prefix("0123456789");
  B.Add("META-INF/MANIFEST.MF", Text).Deflate(9).Time(0x1234, 0x5678).Comment("ab").Extra(0xCAFE, {1, 2, 3});
  B.Add("res/", "").Directory();
  B.Comment("hello");
  ZipBytes Bytes = B.Build();
  const ZipOffsets& At = B.Offsets();

  TLocalHeader L;
  L.Read(Bytes.data() + At.Entries[0].Local);
  EXPECT_EQ(L.Signature, LOCAL_HEADER_SIGNATURE);
  EXPECT_EQ(L.Method, 8);
  EXPECT_EQ(L.ModTime, 0x1234);
  EXPECT_EQ(L.ModDate, 0x5678);
  EXPECT_EQ(L.Crc32, ZipBuilder::Crc32(AsBytes(Text)));
  EXPECT_EQ(L.CompressedSize, At.Entries[0].DataEnd - At.Entries[0].Data);
  EXPECT_LT(L.CompressedSize, 300u);
  EXPECT_EQ(L.UncompressedSize, 300u);
  EXPECT_EQ(L.NameLength, 20);
  EXPECT_EQ(L.ExtraLength, 7);
  EXPECT_EQ(At.Entries[0].Local + TLocalHeader::Size + 20 + 7, At.Entries[0].Data);

  TCentralHeader C;
  C.Read(Bytes.data() + At.Entries[0].Central);
  EXPECT_EQ(C.Signature, CENTRAL_HEADER_SIGNATURE);
  EXPECT_EQ(C.Crc32, L.Crc32);
  EXPECT_EQ(C.CompressedSize, L.CompressedSize);
  EXPECT_EQ(C.UncompressedSize, 300u);
  EXPECT_EQ(C.ExtraLength, 7);
  EXPECT_EQ(C.CommentLength, 2);
  EXPECT_EQ(C.LocalHeaderOffset, 0u);  // counted from the archive, not the file
  C.Read(Bytes.data() + At.Entries[1].Central);
  EXPECT_EQ(C.ExternalAttr, 0x10u);
  EXPECT_EQ(C.LocalHeaderOffset, At.Entries[1].Local - 10);
  EXPECT_EQ(C.UncompressedSize, 0u);

  TEndRecord E;
  E.Read(Bytes.data() + At.End);
  EXPECT_EQ(E.Signature, END_RECORD_SIGNATURE);
  EXPECT_EQ(E.EntriesOnDisk, 2);
  EXPECT_EQ(E.TotalEntries, 2);
  EXPECT_EQ(E.DirectorySize, At.CentralSize);
  EXPECT_EQ(E.DirectoryOffset, At.CentralStart - 10);
  EXPECT_EQ(E.CommentLength, 5);
  EXPECT_EQ(At.End + TEndRecord::Size + 5, Bytes.size());
}

TEST(Records, Zip64RecordsFromBuiltArchive) {
  ZipBuilder B;
  B.Add("a", "abc").Zip64Sizes();
  B.Add("b", "de");
  B.Zip64Records();
  ZipBytes Bytes = B.Build();
  const ZipOffsets& At = B.Offsets();

  TZip64Locator Loc;
  Loc.Read(Bytes.data() + At.Zip64Locator);
  EXPECT_EQ(Loc.Signature, ZIP64_LOCATOR_SIGNATURE);
  EXPECT_EQ(Loc.EndRecordOffset, At.Zip64End);
  EXPECT_EQ(Loc.TotalDisks, 1u);

  TZip64EndRecord Z;
  Z.Read(Bytes.data() + Loc.EndRecordOffset);
  EXPECT_EQ(Z.Signature, ZIP64_END_RECORD_SIGNATURE);
  EXPECT_EQ(Z.RecordSize, 44u);
  EXPECT_EQ(Z.TotalEntries, 2u);
  EXPECT_EQ(Z.DirectorySize, At.CentralSize);
  EXPECT_EQ(Z.DirectoryOffset, At.CentralStart);
  // The directory ends where the Zip64 end record begins.
  EXPECT_EQ(At.Zip64Locator - TZip64EndRecord::Size - Z.DirectorySize, At.CentralStart);

  TEndRecord E;
  E.Read(Bytes.data() + At.End);
  EXPECT_EQ(E.TotalEntries, 0xFFFF);
  EXPECT_EQ(E.DirectorySize, 0xFFFFFFFFu);

  TCentralHeader C;
  C.Read(Bytes.data() + At.Entries[0].Central);
  EXPECT_EQ(C.CompressedSize, 0xFFFFFFFFu);
  EXPECT_EQ(C.UncompressedSize, 0xFFFFFFFFu);
  ASSERT_EQ(C.ExtraLength, 20);
  const uint8_t* X = Bytes.data() + At.Entries[0].CentralExtra;
  ExtraField Block{GetU16(X), GetU16(X + 2), ZipBytes(X + 4, X + 20)};
  TZip64Values V = DecodeZip64Extra(Block, C);
  EXPECT_TRUE(V.HasUncompressedSize);
  EXPECT_TRUE(V.HasCompressedSize);
  EXPECT_FALSE(V.HasLocalHeaderOffset);
  EXPECT_FALSE(V.HasDiskStart);
  EXPECT_EQ(V.UncompressedSize, 3u);
  EXPECT_EQ(V.CompressedSize, 3u);
}

// Which central fields are saturated.
struct Saturated {
  bool Unc, Comp, Offset, Disk;
};

TCentralHeader HeaderWith(Saturated S) {
  TCentralHeader H;
  H.UncompressedSize = S.Unc ? 0xFFFFFFFF : 10;
  H.CompressedSize = S.Comp ? 0xFFFFFFFF : 11;
  H.LocalHeaderOffset = S.Offset ? 0xFFFFFFFF : 12;
  H.DiskStart = S.Disk ? 0xFFFF : 0;
  return H;
}

// The block's data: 8-byte values 0x1111..., 0x2222..., 0x3333..., then a 4-byte
// 0xABCD1234, cut to Held bytes; DataSize as declared.
ExtraField BlockOf(uint16_t DataSize, size_t Held) {
  ZipBytes Data = ZipBuilder::Zip64Block({0x1111111111111111, 0x2222222222222222, 0x3333333333333333}, 0xABCD1234);
  Data.erase(Data.begin(), Data.begin() + 4);
  Data.resize(Held);
  return ExtraField{ZIP64_EXTRA_ID, DataSize, Data};
}

constexpr uint64_t NONE = ~0ull;

TEST(Records, Zip64ExtraValues) {
  struct {
    const char* What;
    Saturated Sat;
    uint16_t DataSize;
    size_t Held;
    uint64_t Unc, Comp, Offset, Disk;  // NONE: not taken
  } const Cases[] = {
      {"both sizes", {true, true, false, false}, 16, 16, 0x1111111111111111, 0x2222222222222222, NONE, NONE},
      {"all four", {true, true, true, true}, 28, 28, 0x1111111111111111, 0x2222222222222222, 0x3333333333333333,
       0x1234},
      {"block shorter than the saturated fields call for", {true, true, true, false}, 8, 8, 0x1111111111111111,
       NONE, NONE, NONE},
      {"a value starting inside the block but running past it", {true, true, false, false}, 12, 28,
       0x1111111111111111, NONE, NONE, NONE},
      {"a cut value hides the values after it", {true, false, false, true}, 4, 28, NONE, NONE, NONE, NONE},
      {"only the offset", {false, false, true, false}, 8, 8, NONE, NONE, 0x1111111111111111, NONE},
      {"only the compressed size", {false, true, false, false}, 8, 8, NONE, 0x1111111111111111, NONE, NONE},
      {"disk start keeps its low 16 bits", {false, false, false, true}, 4, 4, NONE, NONE, NONE, 0x1111},
      {"offset and disk", {false, false, true, true}, 12, 28, NONE, NONE, 0x1111111111111111, 0x2222},
      {"nothing saturated", {false, false, false, false}, 28, 28, NONE, NONE, NONE, NONE},
      {"empty block", {true, true, true, true}, 0, 0, NONE, NONE, NONE, NONE},
      {"declared size beyond the bytes held", {true, true, false, false}, 16, 8, 0x1111111111111111, NONE, NONE,
       NONE},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TZip64Values V = DecodeZip64Extra(BlockOf(C.DataSize, C.Held), HeaderWith(C.Sat));
    EXPECT_EQ(V.HasUncompressedSize, C.Unc != NONE);
    EXPECT_EQ(V.HasCompressedSize, C.Comp != NONE);
    EXPECT_EQ(V.HasLocalHeaderOffset, C.Offset != NONE);
    EXPECT_EQ(V.HasDiskStart, C.Disk != NONE);
    if (C.Unc != NONE) { EXPECT_EQ(V.UncompressedSize, C.Unc); }
    if (C.Comp != NONE) { EXPECT_EQ(V.CompressedSize, C.Comp); }
    if (C.Offset != NONE) { EXPECT_EQ(V.LocalHeaderOffset, C.Offset); }
    if (C.Disk != NONE) { EXPECT_EQ(V.DiskStart, C.Disk); }
  }
}

TEST(Records, Zip64DiskStartLow16Bits) {
  ExtraField Block{ZIP64_EXTRA_ID, 4, {0x34, 0x12, 0xCD, 0xAB}};
  TZip64Values V = DecodeZip64Extra(Block, HeaderWith({false, false, false, true}));
  ASSERT_TRUE(V.HasDiskStart);
  EXPECT_EQ(V.DiskStart, 0x1234u);
}

TEST(Records, EmptyArchive) {
  const ZipBytes Expected = {0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(EmptyArchiveBytes(), Expected);
  ZipBuilder B;
  EXPECT_EQ(B.Build(), Expected);
}

}  // namespace
