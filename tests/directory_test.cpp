// Central directory loading from crafted archives: one fixture per behaviour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "archive/ZCDirectory.h"
#include "archive/ZCExcept.h"
#include "platform/Exceptions.h"
#include "support/ScopedEnv.h"
#include "support/ZipBuilder.h"

namespace {

// A loaded directory and the memory stream it reads from.
struct TLoaded {
  TMemoryStream Stream;
  std::unique_ptr<TZCDirManager> Dir;
};

std::unique_ptr<TLoaded> Load(const ZipBytes& Bytes) {
  auto L = std::make_unique<TLoaded>();
  L->Stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  L->Stream.SetPosition(0);
  L->Dir = std::make_unique<TZCDirManager>(L->Stream, false);
  return L;
}

struct TFixture {
  ZipBytes Bytes;
  ZipOffsets Offsets;
};

TFixture Built(ZipBuilder& B) {
  ZipBytes Bytes = B.Build();
  return {Bytes, B.Offsets()};
}

std::string Names(const TZCDirArray& Items) {
  std::string Out;
  for (int32_t I = 0; I < Items.Count(); ++I) Out += (I ? "|" : "") + Items.ItemRef(I).ItemName;
  return Out;
}

// ---------------------------------------------------------------- loads

struct TLoadCase {
  std::string Name;
  std::function<TFixture()> Make;
  std::function<void(const TZCDirManager&, const ZipOffsets&)> Check;
};

std::vector<TLoadCase> LoadCases() {
  std::vector<TLoadCase> Cases;

  Cases.push_back({"Ordinary",
                   [] {
                     ZipBuilder B;
                     B.Add("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n").Deflate();
                     B.Add("a.txt", "hello").Comment("item note");
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets& O) {
                     ASSERT_EQ(D.Items.Count(), 2);
                     EXPECT_EQ(Names(D.Items), "META-INF/MANIFEST.MF|a.txt");
                     EXPECT_EQ(D.DataOffset, 0);
                     EXPECT_FALSE(D.HasZip64Locator);
                     EXPECT_EQ(D.EndRecord.TotalEntries, 2);
                     EXPECT_EQ(D.ArchiveComment, "");
                     for (int I = 0; I < 2; ++I) {
                       const TDirItem& It = D.Items.ItemRef(I);
                       const TCentralHeader& H = O.Entries[I].CentralHeader;
                       EXPECT_EQ(It.LocalHeaderOffset, O.Entries[I].Local);
                       EXPECT_EQ(It.Crc32, H.Crc32);
                       EXPECT_EQ(It.CompressedSize, H.CompressedSize);
                       EXPECT_EQ(It.UncompressedSize, H.UncompressedSize);
                       EXPECT_EQ(It.Method, H.Method);
                       EXPECT_EQ(It.Signature, CENTRAL_HEADER_SIGNATURE);
                       EXPECT_FALSE(It.Selected);
                     }
                     EXPECT_EQ(D.Items.ItemRef(0).Method, 8);
                     EXPECT_EQ(D.Items.ItemRef(1).UncompressedSize, 5u);
                     EXPECT_EQ(D.Items.ItemRef(1).ItemComment, "item note");
                   }});

  Cases.push_back({"ArchiveComment",
                   [] {
                     ZipBuilder B;
                     B.Add("a.txt", "hello");
                     B.Comment("Built by hand");
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets&) {
                     EXPECT_EQ(D.ArchiveComment, "Built by hand");
                     EXPECT_EQ(D.Items.Count(), 1);
                   }});

  Cases.push_back({"CommentCutByTheEndOfTheFile",
                   [] {
                     ZipBuilder B;
                     B.Add("a.txt", "hello");
                     B.Comment("abcd").EditEnd([](TEndRecord& E) { E.CommentLength = 10; });
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets&) { EXPECT_EQ(D.ArchiveComment, "abcd"); }});

  Cases.push_back({"CommentUpToItsFirstZero",
                   [] {
                     ZipBuilder B;
                     B.Add("a.txt", "hello");
                     B.Comment(std::string("ab\0cd", 5));
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets&) { EXPECT_EQ(D.ArchiveComment, "ab"); }});

  Cases.push_back({"StubWithOffsetsFromTheArchive",
                   [] {
                     ZipBuilder B;
                     B.Prefix(std::string(1000, 'x'));
                     B.Add("a.txt", "hello");
                     B.Add("res/", "").Directory();
                     B.Add("b.txt", "world");
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets& O) {
                     EXPECT_EQ(D.DataOffset, 1000);
                     ASSERT_EQ(D.Items.Count(), 3);
                     EXPECT_EQ(D.Items.ItemRef(0).LocalHeaderOffset, O.Entries[0].CentralHeader.LocalHeaderOffset + 1000);
                     EXPECT_EQ(D.Items.ItemRef(0).LocalHeaderOffset, O.Entries[0].Local);
                     // Directories keep their recorded offset.
                     EXPECT_EQ(D.Items.ItemRef(1).LocalHeaderOffset, O.Entries[1].CentralHeader.LocalHeaderOffset);
                     EXPECT_EQ(D.Items.ItemRef(2).LocalHeaderOffset, O.Entries[2].Local);
                   }});

  Cases.push_back({"StubWithOffsetsFromTheFile",
                   [] {
                     ZipBuilder B;
                     B.Prefix(std::string(1000, 'x'), true);
                     B.Add("a.txt", "hello");
                     B.Add("b.txt", "world");
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets& O) {
                     EXPECT_EQ(D.DataOffset, 0);
                     EXPECT_EQ(D.Items.ItemRef(0).LocalHeaderOffset, O.Entries[0].Local);
                     EXPECT_EQ(D.Items.ItemRef(1).LocalHeaderOffset, O.Entries[1].Local);
                   }});

  // Zero sizes and CRC in a descriptor header stand for the directory's: the offsets move.
  Cases.push_back({"StubWithDataDescriptors",
                   [] {
                     ZipBuilder B;
                     B.Prefix(std::string(1000, 'x'));
                     B.Add("a.txt", "hello").Deflate().DataDescriptor();
                     B.Add("b.txt", "world").Deflate().DataDescriptor();
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets& O) {
                     EXPECT_EQ(D.DataOffset, 1000);
                     EXPECT_EQ(D.Items.ItemRef(0).LocalHeaderOffset, 1000u);
                     EXPECT_EQ(D.Items.ItemRef(1).LocalHeaderOffset, O.Entries[1].Local);
                   }});

  Cases.push_back({"FirstNameComparedIgnoringAsciiCase",
                   [] {
                     ZipBuilder B;
                     B.Prefix(std::string(1000, 'x'));
                     B.Add("META-INF/MANIFEST.MF", "x").LocalName("meta-inf/Manifest.mf");
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets&) { EXPECT_EQ(D.DataOffset, 1000); }});

  // The local name is compared with the central name as stored, before its conversion.
  Cases.push_back({"FirstNameAbove0x7FMatchesAsStored",
                   [] {
                     ZipBuilder B;
                     B.Prefix(std::string(1000, 'x'));
                     B.Add("\x84.txt", "x");
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets&) {
                     EXPECT_EQ(D.DataOffset, 1000);
                     EXPECT_EQ(D.Items.ItemRef(0).ItemName, "\xC3\xA4.txt");
                   }});

  Cases.push_back({"FirstLocalHeaderWithAnotherCrc",
                   [] {
                     ZipBuilder B;
                     B.Prefix(std::string(1000, 'x'));
                     B.Add("a.txt", "hello").EditLocal([](TLocalHeader& H) { H.Crc32 ^= 1; });
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets&) { EXPECT_EQ(D.DataOffset, 0); }});

  // Local signatures that belong to no item are passed over.
  Cases.push_back({"FalseLocalSignaturesInTheStub",
                   [] {
                     std::string Stub;
                     for (int I = 0; I < 3000; ++I) Stub += std::string("PK\x03\x04", 4) + std::string(26, '\0');
                     ZipBuilder B;
                     B.Prefix(Stub);
                     B.Add("a.txt", "hello");
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets& O) {
                     EXPECT_EQ(D.DataOffset, static_cast<int64_t>(O.Archive));
                     EXPECT_EQ(D.Items.ItemRef(0).LocalHeaderOffset, O.Entries[0].Local);
                   }});

  Cases.push_back({"BackslashesBecomeSlashes",
                   [] {
                     ZipBuilder B;
                     B.Add("dir\\sub\\file.txt", "x").Comment("a\\b");
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets&) {
                     EXPECT_EQ(D.Items.ItemRef(0).ItemName, "dir/sub/file.txt");
                     EXPECT_EQ(D.Items.ItemRef(0).ItemComment, "a\\b");
                   }});

  Cases.push_back({"NameUpToItsFirstZero",
                   [] {
                     ZipBuilder B;
                     B.Add(std::string("te\0t", 4), "x");
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets&) {
                     EXPECT_EQ(D.Items.ItemRef(0).ItemName, "te");
                     EXPECT_EQ(D.Items.ItemRef(0).NameLength, 4);
                   }});

  Cases.push_back({"NamesAndCommentsFromTheOemCodePage",
                   [] {
                     ZipBuilder B;
                     B.Add("\x84.txt", "x").Comment("\x94");
                     B.Add("\xC3\xA9.txt", "y");  // valid UTF-8 stays as it is
                     B.Add(std::string(300, 'a') + "\x84", "z");
                     B.Comment("\x81");
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets&) {
                     EXPECT_EQ(D.Items.ItemRef(0).ItemName, "\xC3\xA4.txt");
                     EXPECT_EQ(D.Items.ItemRef(0).ItemComment, "\xC3\xB6");
                     EXPECT_EQ(D.Items.ItemRef(1).ItemName, "\xC3\xA9.txt");
                     EXPECT_EQ(D.Items.ItemRef(2).ItemName, std::string(300, 'a') + "\xC3\xA4");  // whole
                     EXPECT_EQ(D.ArchiveComment, "\xC3\xBC");
                   }});

  Cases.push_back({"ExtraBlocksInFileOrder",
                   [] {
                     ZipBuilder B;
                     B.Add("a.txt", "x").Extra(0x5455, {1, 2, 3, 4, 5}).Extra(0xCAFE, {}).Extra(0x000A, {9, 9});
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets&) {
                     const TDirItem& It = D.Items.ItemRef(0);
                     ASSERT_EQ(It.ExtraFields.size(), 3u);
                     EXPECT_EQ(It.ExtraFields[0].HeaderId, 0x5455);
                     EXPECT_EQ(It.ExtraFields[0].DataSize, 5);
                     EXPECT_EQ(It.ExtraFields[0].Data, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
                     EXPECT_EQ(It.ExtraFields[1].HeaderId, 0xCAFE);
                     EXPECT_TRUE(It.ExtraFields[1].Data.empty());
                     EXPECT_EQ(It.ExtraFields[2].HeaderId, 0x000A);
                     EXPECT_FALSE(It.HasZip64);
                   }});

  // Headers are read by count: a wrong signature is kept as read.
  Cases.push_back({"WrongCentralSignatureIsRead",
                   [] {
                     ZipBuilder B;
                     B.Add("a.txt", "x").EditCentral([](TCentralHeader& H) { H.Signature = 0x12345678; });
                     B.Add("b.txt", "y");
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets&) {
                     EXPECT_EQ(Names(D.Items), "a.txt|b.txt");
                     EXPECT_EQ(D.Items.ItemRef(0).Signature, 0x12345678u);
                   }});

  Cases.push_back({"Zip64CountsAndSizes",
                   [] {
                     ZipBuilder B;
                     B.Add("big.bin", "0123456789").Zip64Sizes();
                     B.Add("far.bin", "abc").Zip64(false, false, true);
                     B.Zip64Records();
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets& O) {
                     EXPECT_TRUE(D.HasZip64Locator);
                     EXPECT_EQ(D.EndRecord.TotalEntries, 0xFFFF);
                     EXPECT_EQ(D.Zip64EndRecord.TotalEntries, 2u);
                     ASSERT_EQ(D.Items.Count(), 2);
                     const TDirItem& Big = D.Items.ItemRef(0);
                     EXPECT_TRUE(Big.HasZip64);
                     EXPECT_EQ(Big.CompressedSize, 0xFFFFFFFFu);
                     EXPECT_EQ(Big.Zip64CompressedSize, 10u);
                     EXPECT_EQ(Big.Zip64UncompressedSize, 10u);
                     EXPECT_EQ(Big.PackedSize(), 10u);
                     EXPECT_EQ(Big.UnpackedSize(), 10u);
                     const TDirItem& Far = D.Items.ItemRef(1);
                     EXPECT_EQ(Far.LocalHeaderOffset, 0xFFFFFFFFu);
                     EXPECT_EQ(Far.Zip64LocalHeaderOffset, O.Entries[1].Local);
                     EXPECT_EQ(Far.HeaderOffset(), O.Entries[1].Local);
                     EXPECT_EQ(Far.UnpackedSize(), 3u);
                     EXPECT_EQ(D.DataOffset, 0);
                   }});

  Cases.push_back({"Zip64CountWinsOverTheEndRecord",
                   [] {
                     ZipBuilder B;
                     B.Add("a.txt", "x");
                     B.Add("b.txt", "y");
                     B.Add("c.txt", "z");
                     B.Zip64Records(false).EditEnd([](TEndRecord& E) {
                       E.TotalEntries = 1;
                       E.DirectorySize = 5;
                     });
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets&) { EXPECT_EQ(Names(D.Items), "a.txt|b.txt|c.txt"); }});

  Cases.push_back({"EmptyArchiveOf22Bytes",
                   [] {
                     ZipBuilder B;
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets& O) {
                     EXPECT_EQ(O.Size, 22u);
                     EXPECT_EQ(D.Items.Count(), 0);
                     EXPECT_EQ(D.DataOffset, 0);
                     EXPECT_EQ(D.EndRecord.Signature, END_RECORD_SIGNATURE);
                   }});

  // With no entries the data lies where the end record does.
  Cases.push_back({"EmptyArchiveBehindAStub",
                   [] {
                     ZipBuilder B;
                     B.Prefix(std::string(100, 'x'));
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets&) {
                     EXPECT_EQ(D.Items.Count(), 0);
                     EXPECT_EQ(D.DataOffset, 100);
                   }});

  // An end signature with fewer than 22 bytes behind it is no end record.
  Cases.push_back({"FalseEndSignatureInTheLast10Bytes",
                   [] {
                     ZipBuilder B;
                     B.Add("a.txt", "hello").Comment("from the directory");
                     B.Add("b.txt", "world");
                     B.NoEndRecord().Trailer({0x50, 0x4B, 0x05, 0x06, 1, 2, 3, 4, 5, 6});
                     return Built(B);
                   },
                   [](const TZCDirManager& D, const ZipOffsets& O) {
                     EXPECT_EQ(Names(D.Items), "a.txt|b.txt");
                     EXPECT_EQ(D.Items.ItemRef(0).ItemComment, "");  // rebuilt from local headers
                     EXPECT_EQ(D.Items.ItemRef(1).LocalHeaderOffset, O.Entries[1].Local);
                   }});

  Cases.push_back({"TruncatedArchiveRebuiltFromLocalHeaders",
                   [] {
                     ZipBuilder B;
                     B.Add("a.txt", "hello").Time(0x6000, 0x5821).VersionNeeded(20);
                     B.Add("empty.txt", "");
                     B.Add("blob.bin", std::string("ab") + std::string("PK\x03\x04", 4) + std::string(40, '\0'));
                     ZipBytes Bytes = B.Build();
                     ZipOffsets O = B.Offsets();
                     return TFixture{ZipBuilder::Truncate(Bytes, O.CentralStart + 10), O};
                   },
                   [](const TZCDirManager& D, const ZipOffsets& O) {
                     ASSERT_EQ(D.Items.Count(), 4);
                     EXPECT_EQ(Names(D.Items), "a.txt|empty.txt|blob.bin|");
                     const TDirItem& A = D.Items.ItemRef(0);
                     EXPECT_EQ(A.Signature, CENTRAL_HEADER_SIGNATURE);
                     EXPECT_EQ(A.VersionMadeBy, 20);
                     EXPECT_EQ(A.VersionNeeded, 20);
                     EXPECT_EQ(A.ModTime, 0x6000);
                     EXPECT_EQ(A.ModDate, 0x5821);
                     EXPECT_EQ(A.Crc32, O.Entries[0].CentralHeader.Crc32);
                     EXPECT_EQ(A.UncompressedSize, 5u);
                     EXPECT_EQ(A.ExternalAttr, 0x20u);
                     EXPECT_TRUE(A.ExtraFields.empty());
                     EXPECT_EQ(D.Items.ItemRef(1).ExternalAttr, 0x10u);  // an empty file looks like a folder
                     EXPECT_EQ(D.Items.ItemRef(2).ExternalAttr, 0x20u);
                     // The signature inside blob.bin's data makes an item of its own.
                     EXPECT_EQ(D.Items.ItemRef(3).LocalHeaderOffset, O.Entries[2].Data + 2);
                     EXPECT_EQ(D.Items.ItemRef(3).ExternalAttr, 0x10u);
                     EXPECT_EQ(D.DataOffset, 0);
                   }});

  Cases.push_back({"RebuiltNameCutByTheEndOfTheFileIsEmpty",
                   [] {
                     ZipBuilder B;
                     B.Add(std::string(40, 'n'), "x");
                     ZipBytes Bytes = B.Build();
                     ZipOffsets O = B.Offsets();
                     return TFixture{ZipBuilder::Truncate(Bytes, O.Entries[0].LocalName + 5), O};
                   },
                   [](const TZCDirManager& D, const ZipOffsets&) {
                     ASSERT_EQ(D.Items.Count(), 1);
                     EXPECT_EQ(D.Items.ItemRef(0).ItemName, "");
                     EXPECT_EQ(D.Items.ItemRef(0).NameLength, 40);
                   }});

  // Every local signature with room for a header behind it is an item.
  Cases.push_back({"BackToBackLocalSignatures",
                   [] {
                     std::string Bytes;
                     for (int I = 0; I < 1000; ++I) Bytes += std::string("PK\x03\x04", 4);
                     Bytes += std::string(26, '\0');
                     return TFixture{AsBytes(Bytes), {}};
                   },
                   [](const TZCDirManager& D, const ZipOffsets&) {
                     ASSERT_EQ(D.Items.Count(), 1000);
                     EXPECT_EQ(D.Items.ItemRef(999).LocalHeaderOffset, 3996u);
                     // Each name is read from the signatures behind its header.
                     EXPECT_EQ(D.Items.ItemRef(0).NameLength, 0x0403);
                     EXPECT_EQ(D.Items.ItemRef(0).ItemName.size(), 0x0403u);
                   }});

  // The backward search covers the last 65,600 bytes and no more.
  for (size_t Trailer : {size_t(65578), size_t(65579)}) {
    bool Inside = Trailer == 65578;
    Cases.push_back({Inside ? "EndRecordAtTheEdgeOfTheSearch" : "EndRecordJustBeyondTheSearch",
                     [Trailer] {
                       ZipBuilder B;
                       B.Add("a.txt", "hello").Comment("c");
                       B.Trailer(ZipBytes(Trailer, 0));
                       return Built(B);
                     },
                     [Inside](const TZCDirManager& D, const ZipOffsets&) {
                       ASSERT_EQ(D.Items.Count(), 1);
                       EXPECT_EQ(D.Items.ItemRef(0).ItemComment, Inside ? "c" : "");
                     }});
  }

  // The forward search reads 65,535-byte chunks overlapping by 4: a local signature
  // that a chunk's end cuts is found in the next chunk.
  for (size_t Stub : {size_t(65531), size_t(65532), size_t(65534), size_t(131064)}) {
    Cases.push_back({"LocalSignatureAt" + std::to_string(Stub),
                     [Stub] {
                       ZipBuilder B;
                       B.Prefix(std::string(Stub, 'x'));
                       B.Add("a.txt", "hello");
                       return Built(B);
                     },
                     [Stub](const TZCDirManager& D, const ZipOffsets&) {
                       EXPECT_EQ(D.DataOffset, static_cast<int64_t>(Stub));
                     }});
  }
  return Cases;
}

void PrintTo(const TLoadCase& C, std::ostream* Os) { *Os << C.Name; }

class DirectoryLoads : public testing::TestWithParam<TLoadCase> {};

TEST_P(DirectoryLoads, AsExpected) {
  TScopedEnv Locale("LC_ALL", "C");  // CP437 as the OEM code page
  TFixture F = GetParam().Make();
  std::unique_ptr<TLoaded> L;
  ASSERT_NO_THROW(L = Load(F.Bytes));
  GetParam().Check(*L->Dir, F.Offsets);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DirectoryLoads, testing::ValuesIn(LoadCases()),
                         [](const testing::TestParamInfo<TLoadCase>& I) { return I.param.Name; });

// The data offset search reads chunks that end at 512, 1532 and 3576 bytes: the first
// item's local header is found wherever a chunk's end cuts it, and so are the headers of
// other items, which are passed over.
TEST(DirectoryDataOffset, FirstHeaderCutByAChunksEnd) {
  for (int Stub : {470, 480, 482, 483, 490, 500, 507, 508, 509, 510, 530, 1490, 1502, 1503, 1515, 1528, 1529,
                   1530, 3540, 3546, 3547, 3560, 3573}) {
    SCOPED_TRACE(Stub);
    ZipBuilder B;
    B.Prefix(std::string(static_cast<size_t>(Stub), 'x'));
    B.Add("a.txt", "hello");
    B.Add("b.txt", "world");
    TFixture F = Built(B);
    std::unique_ptr<TLoaded> L;
    ASSERT_NO_THROW(L = Load(F.Bytes));
    EXPECT_EQ(L->Dir->DataOffset, Stub);
    EXPECT_EQ(L->Dir->Items.ItemRef(0).LocalHeaderOffset, F.Offsets.Entries[0].Local);
    EXPECT_EQ(L->Dir->Items.ItemRef(1).LocalHeaderOffset, F.Offsets.Entries[1].Local);
  }
  // Descriptors: the first header matches wherever a chunk's end cuts it; when it does not
  // (its time differs), every other item's header is passed over, whichever chunk holds it.
  for (bool FirstMatches : {true, false}) {
    for (int Stub : {482, 490, 1503, 1515}) {
      SCOPED_TRACE(testing::Message() << Stub << (FirstMatches ? " matching" : " not matching"));
      ZipBuilder B;
      B.Prefix(std::string(static_cast<size_t>(Stub), 'x'));
      for (int I = 0; I < 40; ++I) {
        ZipEntry& E = B.Add("f" + std::to_string(I) + ".txt", std::string(I * 7, 'q')).Deflate().DataDescriptor();
        if (I == 0 && !FirstMatches) E.EditLocal([](TLocalHeader& H) { H.ModTime ^= 1; });
      }
      TFixture F = Built(B);
      std::unique_ptr<TLoaded> L;
      ASSERT_NO_THROW(L = Load(F.Bytes));
      EXPECT_EQ(L->Dir->DataOffset, FirstMatches ? Stub : 0);
    }
  }
}

// ---------------------------------------------------------------- failures

constexpr int kReadError = -1;  // the platform's "Stream read error"

struct TFailCase {
  std::string Name;
  std::function<ZipBytes()> Make;
  int NativeError;
};

std::vector<TFailCase> FailCases() {
  auto Small = [](std::function<void(ZipBuilder&)> Edit) {
    return [Edit] {
      ZipBuilder B;
      B.Add("a.txt", "hello");
      B.Add("b.txt", "world");
      Edit(B);
      return B.Build();
    };
  };
  return {
      {"NoEndRecordAndNoLocalHeader", [] { return AsBytes("hello world"); }, 35},
      {"EmptyFile", [] { return ZipBytes{}; }, 35},
      {"LocalSignatureWithoutRoomForAHeader",
       [] { return AsBytes("junk " + std::string("PK\x03\x04", 4) + std::string(20, 'z')); }, 35},
      {"Zip64LocatorPointingAtALocalHeader",
       Small([](ZipBuilder& B) { B.Zip64Records().EditZip64Locator([](TZip64Locator& L) { L.EndRecordOffset = 0; }); }),
       40},
      {"Zip64LocatorPointingNearTheEnd",
       [] {
         ZipBuilder B;
         B.Add("a.txt", "hello");
         B.Zip64Records();
         ZipBytes Bytes = B.Build();
         ZipBuilder::PatchU64(Bytes, B.Offsets().Zip64Locator + 8, Bytes.size() - 10);
         return Bytes;
       },
       kReadError},
      {"Zip64LocatorPointingBeyondAnyPosition", Small([](ZipBuilder& B) {
         B.Zip64Records().EditZip64Locator([](TZip64Locator& L) { L.EndRecordOffset = 0x8000000000000000ull; });
       }),
       kReadError},
      {"EntryCountLargerThanTheFile",
       Small([](ZipBuilder& B) { B.EditEnd([](TEndRecord& E) { E.TotalEntries = E.EntriesOnDisk = 65535; }); }),
       kReadError},
      // Room for four billion items is never made up front.
      {"Zip64EntryCountOfFourBillion", Small([](ZipBuilder& B) {
         B.Zip64Records().EditZip64End([](TZip64EndRecord& E) { E.TotalEntries = 0xFFFFFFFFull; });
       }),
       kReadError},
      {"Zip64EntryCountOfTwoBillion", Small([](ZipBuilder& B) {
         B.Zip64Records().EditZip64End([](TZip64EndRecord& E) { E.TotalEntries = 0x7FFFFFFFull; });
       }),
       kReadError},
      {"DirectoryStartBeforeTheFile",
       Small([](ZipBuilder& B) { B.EditEnd([](TEndRecord& E) { E.DirectorySize = 0x00FFFFFF; }); }), kReadError},
      {"Zip64DirectoryStartBeforeTheFile", Small([](ZipBuilder& B) {
         B.Zip64Records().EditZip64End([](TZip64EndRecord& E) { E.DirectorySize = ~0ull; });
       }),
       kReadError},
      {"NameRunningPastTheEnd", Small([](ZipBuilder& B) {
         B.Entry(1).EditCentral([](TCentralHeader& H) { H.NameLength = 60000; });
       }),
       kReadError},
      {"CommentRunningPastTheEnd", Small([](ZipBuilder& B) {
         B.Entry(1).EditCentral([](TCentralHeader& H) { H.CommentLength = 60000; });
       }),
       kReadError},
      // A block longer than the extra field goes on reading from the file.
      {"ExtraBlockLongerThanTheFile", Small([](ZipBuilder& B) {
         ZipBytes Raw = {0xFF, 0x3A, 0x77, 0x37};
         Raw.resize(23, 0);
         B.Entry(1).CentralExtra(Raw);
       }),
       kReadError},
      // A local header behind the end record, found while looking for the first item
      // (whose own header differs in its time), whose name runs past the end of the file.
      {"LocalNameRunningPastTheEndWhileLocating", [] {
         ZipBuilder B;
         B.Add("a.txt", "hello").DataDescriptor().EditLocal([](TLocalHeader& H) { H.ModTime ^= 1; });
         TLocalHeader H;
         H.Signature = LOCAL_HEADER_SIGNATURE;
         H.NameLength = 500;
         ZipBytes Trailer(TLocalHeader::Size);
         H.Write(Trailer.data());
         B.Trailer(Trailer);
         return B.Build();
       },
       kReadError},
  };
}

void PrintTo(const TFailCase& C, std::ostream* Os) { *Os << C.Name; }

class DirectoryFails : public testing::TestWithParam<TFailCase> {};

TEST_P(DirectoryFails, WithItsError) {
  ZipBytes Bytes = GetParam().Make();
  int Expected = GetParam().NativeError;
  try {
    Load(Bytes);
    FAIL() << "loaded";
  } catch (const EZCException& E) {
    EXPECT_EQ(E.NativeError, Expected) << E.Message;
    if (Expected == 35) {
      EXPECT_EQ(E.Message, "Invalid archive file. - Native error: 00035");
    } else if (Expected == 40) {
      EXPECT_EQ(E.Message, "Cannot find Zip64 directory end record - Native error: 00040");
    }
  } catch (const EReadError& E) {
    EXPECT_EQ(Expected, kReadError) << E.Message;
    EXPECT_EQ(E.Message, "Stream read error");
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DirectoryFails, testing::ValuesIn(FailCases()),
                         [](const testing::TestParamInfo<TFailCase>& I) { return I.param.Name; });

}  // namespace
