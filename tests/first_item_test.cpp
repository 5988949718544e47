// Which local header belongs to the first item: a data-descriptor header with zero CRC
// and sizes does, names compare as the headers store them with only A-Z folded, every
// other field must be equal. A JAR whose first header matches is searched no further than
// its first chunk; one with bytes in front of it gets its offsets corrected and extracts.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "archive/ZCDirectory.h"
#include "archive/ZCStrFunc.h"
#include "archive/ZipCask.h"
#include "support/LinuxOnly.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

// Remembers where each read started and how many bytes it got.
class TRecordingStream : public TMemoryStream {
public:
  int64_t Read(void* Buffer, int64_t Count) override {
    const int64_t At = Position();
    const int64_t N = TMemoryStream::Read(Buffer, Count);
    if (N > 0) Reads.emplace_back(At, At + N);
    return N;
  }
  std::vector<std::pair<int64_t, int64_t>> Reads;
};

const char* const kManifest = "Manifest-Version: 1.0\r\nMIDlet-Name: Keeper\r\n\r\n";

std::string Noise(size_t Size, uint32_t Key) {
  std::mt19937 Rng(Key);
  std::string S(Size, '\0');
  for (char& C : S) C = static_cast<char>(Rng() & 0xFF);
  return S;
}

// The layout of the jar tool: META-INF/ and every item deflated with a descriptor.
void JarLayout(ZipBuilder& B, int Classes = 3) {
  B.Add("META-INF/", "").Deflate().DataDescriptor().Directory().Extra(0xCAFE, {});
  B.Add("META-INF/MANIFEST.MF", kManifest).Deflate().DataDescriptor();
  for (int I = 0; I < Classes; ++I)
    B.Add("k/C" + std::to_string(I) + ".class", Noise(2000 + I * 37, static_cast<uint32_t>(I))).Deflate().DataDescriptor();
}

struct TCase {
  const char* Name;
  std::function<void(ZipBuilder&)> Make;
  int64_t DataOffset;  // what the search must give
};

const std::string kStub(1000, 'S');

std::vector<TCase> Cases() {
  auto Stub = [](ZipBuilder& B) { B.Prefix(kStub); };
  auto Item = [](std::string Name) {
    return [Name](ZipBuilder& B) {
      B.Prefix(kStub);
      B.Add(Name, "first").Deflate().DataDescriptor();
      B.Add("second.txt", "second");
    };
  };
  auto LocalNamed = [](const char* Central, const char* Local) {
    return [Central, Local](ZipBuilder& B) {
      B.Prefix(kStub);
      B.Add(Central, "first").DataDescriptor().LocalName(Local);
    };
  };
  auto Local = [](std::function<void(TLocalHeader&)> Edit, bool Descriptor = true) {
    return [Edit, Descriptor](ZipBuilder& B) {
      B.Prefix(kStub);
      ZipEntry& E = B.Add("a.txt", "hello hello");  // stored: CRC 0x012DA640, 11 bytes
      if (Descriptor) E.DataDescriptor();
      E.EditLocal(Edit);
    };
  };
  return {
      {"DescriptorJar", [](ZipBuilder& B) { JarLayout(B); }, 0},
      {"DescriptorJarBehindAStub", [&](ZipBuilder& B) { Stub(B); JarLayout(B); }, 1000},
      {"StoredFirstItemBehindAStub", [&](ZipBuilder& B) { Stub(B); B.Add("a.txt", "hello"); }, 1000},
      {"StubCountedInTheOffsets", [](ZipBuilder& B) { B.Prefix(kStub, true); JarLayout(B); }, 0},
      // Names as stored: CP437 letters, backslashes, a zero byte.
      {"Cp437NameBehindAStub", Item("\x8E\x84.txt"), 1000},
      {"BackslashNameBehindAStub", Item("dir\\a.txt"), 1000},
      {"NameWithAZeroBehindAStub", Item(std::string("te\0t", 4)), 1000},
      // Only A-Z are folded.
      {"NamesDifferingInAsciiCase", LocalNamed("META-INF/MANIFEST.MF", "meta-inf/Manifest.mf"), 1000},
      {"NamesDifferingAbove0x7F", LocalNamed("\x8E.txt", "\x84.txt"), 0},
      {"NamesDifferingInAtAndBacktick", LocalNamed("a@b", "a`b"), 0},
      {"NamesDifferingInBrackets", LocalNamed("a[b", "a{b"), 0},
      {"LocalNameLonger", LocalNamed("a.txt", "a.txtx"), 0},
      // A descriptor header whose CRC and sizes are not all zero is compared field by field.
      {"DescriptorHeaderWithTheDirectorysValues",
       Local([](TLocalHeader& H) { H.Crc32 = 0x012DA640, H.CompressedSize = 11, H.UncompressedSize = 11; }), 1000},
      {"DescriptorHeaderWithOnlyTheCrc", Local([](TLocalHeader& H) { H.Crc32 = 0x012DA640; }), 0},
      {"DescriptorHeaderWithOnlyTheSizes",
       Local([](TLocalHeader& H) { H.CompressedSize = 11, H.UncompressedSize = 11; }), 0},
      {"DescriptorHeaderWithAnotherCrc", Local([](TLocalHeader& H) { H.Crc32 = 1; }), 0},
      // Zeros count only with flag bit 3, and every other field still counts.
      {"ZerosWithoutTheDescriptorFlag",
       Local([](TLocalHeader& H) { H.Crc32 = 0, H.CompressedSize = 0, H.UncompressedSize = 0; }, false), 0},
      {"DescriptorHeaderWithAnotherTime", Local([](TLocalHeader& H) { H.ModTime ^= 2; }), 0},
      {"DescriptorHeaderWithAnotherDate", Local([](TLocalHeader& H) { H.ModDate ^= 1; }), 0},
      {"DescriptorHeaderWithAnotherMethod", Local([](TLocalHeader& H) { H.Method = 8; }), 0},
      {"DescriptorHeaderWithAnotherVersion", Local([](TLocalHeader& H) { H.VersionNeeded = 45; }), 0},
      {"DescriptorHeaderWithAnotherFlag", Local([](TLocalHeader& H) { H.Flags |= 0x0800; }), 0},
  };
}

void PrintTo(const TCase& C, std::ostream* Os) { *Os << C.Name; }

class FirstItem : public testing::TestWithParam<TCase> {};

TEST_P(FirstItem, GivesItsDataOffset) {
  TScopedEnv Locale("LC_ALL", "C");  // CP437 as the OEM code page
  ZipBuilder B;
  GetParam().Make(B);
  const ZipBytes Bytes = B.Build();
  const ZipOffsets O = B.Offsets();
  TMemoryStream S;
  S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  TZCDirManager D(S, false);
  EXPECT_EQ(D.DataOffset, GetParam().DataOffset);
  // Corrected offsets lead to the local headers; uncorrected ones stay as recorded.
  for (size_t I = 0; I < O.Entries.size(); ++I) {
    const TDirItem& It = D.Items.ItemRef(static_cast<int32_t>(I));
    if (It.ExternalAttr & 0x10) continue;
    EXPECT_EQ(It.LocalHeaderOffset,
              GetParam().DataOffset == static_cast<int64_t>(O.Archive) ? O.Entries[I].Local
                                                                       : O.Entries[I].CentralHeader.LocalHeaderOffset)
        << "item " << I;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstItem, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TCase>& I) { return std::string(I.param.Name); });

TEST(FirstItemNames, ConvertedNameStaysForTheSearch) {
  TScopedEnv Locale("LC_ALL", "C");
  ZipBuilder B;
  B.Prefix(kStub);
  B.Add("dir\\\x8E.txt", "x");
  const ZipBytes Bytes = B.Build();
  TMemoryStream S;
  S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  TZCDirManager D(S, false);
  EXPECT_EQ(D.Items.ItemRef(0).ItemName, "dir/\xC3\x84.txt");
  EXPECT_EQ(D.Items.ItemRef(0).StoredName, "dir\\\x8E.txt");
}

// A descriptor JAR of 300 KB: the search from the first item's offset reads nothing of
// the data beyond its first chunk, with or without a stub (whose search starts at 0).
TEST(FirstItemReading, DescriptorJarIsSearchedInItsFirstChunkOnly) {
  for (bool WithStub : {false, true}) {
    SCOPED_TRACE(WithStub ? "stub" : "no stub");
    ZipBuilder B;
    if (WithStub) B.Prefix(kStub);
    JarLayout(B, 150);
    const ZipBytes Bytes = B.Build();
    const ZipOffsets O = B.Offsets();
    ASSERT_GT(O.CentralStart, 300000u);
    TRecordingStream S;
    S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    S.Reads.clear();
    TZCDirManager D(S, false);
    EXPECT_EQ(D.DataOffset, WithStub ? 1000 : 0);
    for (auto [From, To] : S.Reads) {
      if (From < static_cast<int64_t>(O.CentralStart)) {
        EXPECT_LE(To, 65535) << "read " << From << "-" << To;
      }
    }
  }
}

// ---------------------------------------------------------------- the jar tool

std::string Shell(const std::string& Command) {
  std::string Out;
  FILE* P = popen(Command.c_str(), "r");
  if (!P) return Out;
  char Buf[4096];
  size_t N;
  while ((N = fread(Buf, 1, sizeof Buf, P)) > 0) Out.append(Buf, N);
  EXPECT_EQ(pclose(P), 0) << Command;
  return Out;
}

// The manifest as python3's zipfile reads it from the JAR without a stub.
std::string PythonManifest(const std::string& Jar) {
  return Shell("python3 -c \"import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1])"
               ".read('META-INF/MANIFEST.MF'))\" '" + Jar + "'");
}

TEST(FirstItemJarTool, JarWithAndWithoutAStubExtractsItsManifest) {
  LINUX_ONLY("runs jar and python3");
  InitCaseTables();
  TTempDir Dir;
  Dir.Write("src/keeper/Main.class", std::string(5000, '\xCA'));
  Dir.Write("src/res/level.dat", std::string(90000, 'L'));
  Dir.Write("manifest.txt", "MIDlet-Name: Keeper\nMIDlet-Version: 1.0\n");
  const std::string Jar = Dir.File("keeper.jar");
  Shell("jar cfm '" + Jar + "' '" + Dir.File("manifest.txt") + "' -C '" + Dir.File("src") + "' . 2>&1");
  const std::string Expected = PythonManifest(Jar);
  ASSERT_NE(Expected.find("MIDlet-Name: Keeper"), std::string::npos);
  const std::string Stubbed = Dir.Write("stubbed.jar", kStub + Dir.Read("keeper.jar"));

  for (const auto& [Path, Offset] : {std::pair{Jar, 0}, std::pair{Stubbed, 1000}}) {
    SCOPED_TRACE(Path);
    const std::string Out = Dir.MakeDir(Offset ? "out-stub" : "out");
    TZipCask C(nullptr);
    C.Options().CreateDirs = false;
    C.FileName = Path;
    C.BaseDir = Out;
    C.OpenArchiveFile();
    EXPECT_EQ(C.DirManager()->DataOffset, Offset);
    EXPECT_EQ(C.DirManager()->Items.ItemRef(0).ItemName, "META-INF/");
    EXPECT_NE(C.DirManager()->Items.ItemRef(0).Flags & 0x08, 0);  // as the jar tool writes it
    C.ExtractByMask("*.MF", 63, "");
    C.CloseArchiveFile();
    EXPECT_EQ(ReadWholeFile(Out + "/MANIFEST.MF"), Expected);
  }
}

}  // namespace
