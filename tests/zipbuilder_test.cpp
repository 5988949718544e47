// The builder's archives must be real ZIP files: other tools read them back exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>

#include "support/TempDir.h"
#include "support/LinuxOnly.h"
#include "support/Tools.h"
#include "support/ZipBuilder.h"
#include "support/ZipCrypto.h"

namespace {

struct RunResult {
  int Status = -1;
  std::string Out;
};

RunResult RunCommand(const std::string& Command) {
  RunResult R;
  FILE* P = ::popen((Command + " 2>&1").c_str(), "r");
  if (!P) return R;
  char Buf[4096];
  size_t N;
  while ((N = std::fread(Buf, 1, sizeof Buf, P)) > 0) R.Out.append(Buf, N);
  R.Status = ::pclose(P);
  return R;
}

// One line per item: raw name, sizes, CRC, flags, method, external attributes, header
// offset, item comment and data (hex); then the archive comment.
const char* const LIST_SCRIPT = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
if len(sys.argv) > 2:
    z.setpassword(sys.argv[2].encode())
for i in z.infolist():
    raw = i.orig_filename.encode('utf-8' if i.flag_bits & 0x800 else 'cp437')
    print(raw.hex(), i.file_size, i.compress_size, '%08x' % i.CRC, i.flag_bits,
          i.compress_type, '%x' % i.external_attr, i.header_offset,
          i.comment.hex() or '-', z.read(i).hex() or '-')
print('comment', z.comment.hex() or '-')
)";

std::string Hex(std::string_view Bytes) {
  static const char* Digits = "0123456789abcdef";
  std::string Out;
  for (unsigned char C : Bytes) {
    Out += Digits[C >> 4];
    Out += Digits[C & 15];
  }
  return Out.empty() ? "-" : Out;
}

std::string Line(const ZipBytes& Bytes, const ZipBuilder& B, size_t I, std::string_view Name,
                 std::string_view Data, std::string_view Comment = "") {
  const ZipEntryOffsets& At = B.Offsets().Entries[I];
  const TCentralHeader& C = At.CentralHeader;
  std::ostringstream S;
  char Crc[9];
  std::snprintf(Crc, sizeof Crc, "%08x", ZipBuilder::Crc32(AsBytes(Data)));
  uint64_t Comp = At.DataEnd - At.Data;
  S << Hex(Name) << ' ' << Data.size() << ' ' << Comp << ' ' << Crc << ' ' << C.Flags << ' ' << C.Method
    << ' ' << std::hex << C.ExternalAttr << std::dec << ' ' << At.Local << ' ' << Hex(Comment) << ' '
    << Hex(Data) << '\n';
  (void)Bytes;
  return S.str();
}

class ZipBuilderTest : public ::testing::Test {
protected:
  void SetUp() override {
    LINUX_ONLY("runs python3, unzip");
    ASSERT_TRUE(ToolsPresent({"python3", "unzip"}));
  }
  // What python3's zipfile makes of the archive.
  RunResult PythonList(const ZipBytes& Bytes, const std::string& Password = "") {
    std::string Script = Dir.Write("list.py", LIST_SCRIPT);
    std::string Zip = Dir.File("t.zip");
    ZipBuilder::WriteFile(Zip, Bytes);
    return RunCommand("python3 '" + Script + "' '" + Zip + "'" + (Password.empty() ? "" : " '" + Password + "'"));
  }
  RunResult Unzip(const ZipBytes& Bytes, const std::string& Options = "") {
    std::string Zip = Dir.File("u.zip");
    ZipBuilder::WriteFile(Zip, Bytes);
    return RunCommand("unzip -t " + Options + " '" + Zip + "'");
  }
  TTempDir Dir;
};

const std::string TEXT = "Manifest-Version: 1.0\r\nMIDlet-Name: Hello\r\nMIDlet-Version: 1.0\r\n";

struct Case {
  const char* What;
  std::function<void(ZipBuilder&)> Make;
  std::string Password;
};

// Every case adds "a.txt" with TEXT and "dir/b.bin" with binary bytes, written its way.
const ZipBytes BINARY = [] {
  ZipBytes B(5000);
  for (size_t I = 0; I < B.size(); ++I) B[I] = static_cast<uint8_t>(I * 7 + I / 13);
  return B;
}();

TEST_F(ZipBuilderTest, PythonReadsEveryKindOfEntry) {
  const std::vector<Case> Cases = {
      {"stored", [](ZipBuilder& B) { B.Add("a.txt", TEXT); B.Add("dir/b.bin", BINARY); }, ""},
      {"deflated, levels 1 and 9",
       [](ZipBuilder& B) { B.Add("a.txt", TEXT).Deflate(1); B.Add("dir/b.bin", BINARY).Deflate(9); }, ""},
      {"deflated level 0", [](ZipBuilder& B) { B.Add("a.txt", TEXT).Deflate(0); B.Add("dir/b.bin", BINARY).Deflate(0); }, ""},
      {"data descriptors",
       [](ZipBuilder& B) {
         B.Add("a.txt", TEXT).Deflate().DataDescriptor();
         B.Add("dir/b.bin", BINARY).DataDescriptor(false);
       },
       ""},
      {"encrypted",
       [](ZipBuilder& B) {
         B.Add("a.txt", TEXT).Encrypt("secret");
         B.Add("dir/b.bin", BINARY).Deflate().Encrypt("secret", 77);
       },
       "secret"},
      {"encrypted with descriptors",
       [](ZipBuilder& B) {
         B.Add("a.txt", TEXT).Deflate().DataDescriptor().Encrypt("secret");
         B.Add("dir/b.bin", BINARY).DataDescriptor(false).Encrypt("secret");
       },
       "secret"},
      {"zip64 sizes and offset",
       [](ZipBuilder& B) {
         B.Add("a.txt", TEXT).Deflate().Zip64Sizes();
         B.Add("dir/b.bin", BINARY).Zip64(true, true, true);
         B.Zip64Records();
       },
       ""},
      {"zip64 records with plain end record",
       [](ZipBuilder& B) {
         B.Add("a.txt", TEXT).Zip64(false, false, true);
         B.Add("dir/b.bin", BINARY).Deflate().Zip64(true, false, false);
         B.Zip64Records(false);
       },
       ""},
      {"prefix, offsets from the archive",
       [](ZipBuilder& B) {
         B.Prefix(std::string(1000, 'S'));
         B.Add("a.txt", TEXT).Deflate();
         B.Add("dir/b.bin", BINARY);
       },
       ""},
      {"prefix, offsets from the file",
       [](ZipBuilder& B) {
         B.Prefix(std::string(333, '\0'), true);
         B.Add("a.txt", TEXT);
         B.Add("dir/b.bin", BINARY).Deflate();
       },
       ""},
      {"prefix with zip64",
       [](ZipBuilder& B) {
         B.Prefix("#!/bin/sh\nexit 0\n");
         B.Add("a.txt", TEXT).Zip64(true, true, true);
         B.Add("dir/b.bin", BINARY).Deflate().Zip64Sizes();
         B.Zip64Records();
       },
       ""},
      {"extra blocks in both headers",
       [](ZipBuilder& B) {
         B.Add("a.txt", TEXT).Extra(0xCAFE, {}).Extra(0x5455, {1, 2, 3, 4, 5});
         B.Add("dir/b.bin", BINARY).CentralExtra(ZipBuilder::ExtraBlock(0x7875, {9, 9})).LocalExtra({0, 0, 0, 0});
       },
       ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    ZipBuilder B;
    C.Make(B);
    ZipBytes Bytes = B.Build();
    RunResult R = PythonList(Bytes, C.Password);
    ASSERT_EQ(R.Status, 0) << R.Out;
    std::string Bin(BINARY.begin(), BINARY.end());
    EXPECT_EQ(R.Out, Line(Bytes, B, 0, "a.txt", TEXT) + Line(Bytes, B, 1, "dir/b.bin", Bin) + "comment -\n");
  }
}

TEST_F(ZipBuilderTest, NamesCommentsAttributesAndTimes) {
  ZipBuilder B;
  const std::string Cp866 = "\x88\xa3\xe0\xa0.txt";  // "Игра" in CP866, no bit 11
  const std::string Utf8 = "\xd0\x98\xd0\xb3\xd1\x80\xd0\xb0.txt";
  B.Add(Cp866, "one").Comment("item comment");
  B.Add(Utf8, "two").Flags(0x800);
  B.Add("res/", "").Directory();
  B.Add("t.txt", "t").DateTime(2009, 12, 31, 23, 59, 58);
  B.Comment("archive comment");
  ZipBytes Bytes = B.Build();
  RunResult R = PythonList(Bytes);
  ASSERT_EQ(R.Status, 0) << R.Out;
  EXPECT_EQ(R.Out, Line(Bytes, B, 0, Cp866, "one", "item comment") + Line(Bytes, B, 1, Utf8, "two") +
                       Line(Bytes, B, 2, "res/", "") + Line(Bytes, B, 3, "t.txt", "t") + "comment " +
                       Hex("archive comment") + "\n");

  std::string Zip = Dir.File("t.zip");
  RunResult Time = RunCommand("python3 -c \"import zipfile,sys; print(zipfile.ZipFile(sys.argv[1]).getinfo('t.txt').date_time)\" '" + Zip + "'");
  EXPECT_EQ(Time.Out, "(2009, 12, 31, 23, 59, 58)\n");
}

TEST_F(ZipBuilderTest, UnzipTestsArchivesClean) {
  ZipBuilder Plain;
  Plain.Add("META-INF/MANIFEST.MF", TEXT).Deflate().DataDescriptor();
  Plain.Add("b.bin", BINARY);
  RunResult R = Unzip(Plain.Build());
  EXPECT_EQ(R.Status, 0) << R.Out;
  EXPECT_NE(R.Out.find("No errors detected"), std::string::npos) << R.Out;

  ZipBuilder Locked;
  Locked.Add("a.txt", TEXT).Deflate().Encrypt("pw");
  Locked.Add("b.bin", BINARY).DataDescriptor().Encrypt("pw", 5);
  R = Unzip(Locked.Build(), "-P pw");
  EXPECT_EQ(R.Status, 0) << R.Out;
  R = Unzip(Locked.Build(), "-P wrong");
  EXPECT_NE(R.Status, 0) << R.Out;

  ZipBuilder Big;
  Big.Add("a.txt", TEXT).Zip64(true, true, true);
  Big.Zip64Records();
  R = Unzip(Big.Build());
  EXPECT_EQ(R.Status, 0) << R.Out;
}

// A one-item archive, written out by hand.
TEST(ZipBuilderBytes, SmallestArchiveIsExact) {
  ZipBuilder B;
  B.Add("a", "hi").Time(0x7A2B, 0x5C6D).Attributes(0x20);
  const ZipBytes Expected = {
      // local header
      0x50, 0x4B, 0x03, 0x04, 10, 0, 0, 0, 0, 0, 0x2B, 0x7A, 0x6D, 0x5C, 0xAC, 0x2A, 0x93, 0xD8,
      2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 'a', 'h', 'i',
      // central header
      0x50, 0x4B, 0x01, 0x02, 20, 0, 10, 0, 0, 0, 0, 0, 0x2B, 0x7A, 0x6D, 0x5C, 0xAC, 0x2A, 0x93, 0xD8,
      2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0, 0, 0, 0, 0, 0, 'a',
      // end record
      0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 1, 0, 1, 0, 47, 0, 0, 0, 33, 0, 0, 0, 0, 0};
  EXPECT_EQ(B.Build(), Expected);
  EXPECT_EQ(ZipBuilder::Crc32(AsBytes("hi")), 0xD8932AACu);
}

TEST(ZipBuilderBytes, OffsetsPointAtTheRecords) {
  ZipBuilder B;
  B.Prefix("stub");
  B.Add("a.txt", TEXT).Deflate().DataDescriptor().Comment("c");
  B.Add("b.bin", BINARY).Zip64Sizes();
  B.Zip64Records().Comment("zc");
  ZipBytes Bytes = B.Build();
  const ZipOffsets& At = B.Offsets();
  EXPECT_EQ(At.Archive, 4u);
  EXPECT_EQ(At.Size, Bytes.size());
  auto Sig = [&](size_t Pos) { return GetU32(Bytes.data() + Pos); };
  for (const ZipEntryOffsets& E : At.Entries) {
    EXPECT_EQ(Sig(E.Local), LOCAL_HEADER_SIGNATURE);
    EXPECT_EQ(Sig(E.Central), CENTRAL_HEADER_SIGNATURE);
    EXPECT_EQ(GetU32(Bytes.data() + E.Central + 42), E.Local - At.Archive);
  }
  EXPECT_EQ(Sig(At.Entries[0].Descriptor), 0x08074B50u);
  EXPECT_EQ(At.Entries[0].Descriptor, At.Entries[0].DataEnd);
  EXPECT_EQ(std::string(Bytes.begin() + At.Entries[0].CentralComment, Bytes.begin() + At.Entries[0].CentralComment + 1), "c");
  EXPECT_EQ(Sig(At.Zip64End), ZIP64_END_RECORD_SIGNATURE);
  EXPECT_EQ(Sig(At.Zip64Locator), ZIP64_LOCATOR_SIGNATURE);
  EXPECT_EQ(At.Zip64Locator, At.Zip64End + TZip64EndRecord::Size);
  EXPECT_EQ(At.End, At.Zip64Locator + TZip64Locator::Size);
  EXPECT_EQ(Sig(At.End), END_RECORD_SIGNATURE);
  EXPECT_EQ(At.Comment + 2, Bytes.size());
  EXPECT_EQ(At.CentralStart + At.CentralSize, At.Zip64End);
  // The locator counts from the archive's start, like every other offset.
  EXPECT_EQ(GetU64(Bytes.data() + At.Zip64Locator + 8), At.Zip64End - 4);
}

TEST_F(ZipBuilderTest, DamageIsWhereItIsAskedFor) {
  ZipBuilder B;
  B.Add("a.txt", TEXT).EditCentral([](TCentralHeader& H) { H.Signature = 0x02014B51; });
  B.Add("b.txt", "b").EditLocal([](TLocalHeader& H) { H.Crc32 = 7; });
  B.EditEnd([](TEndRecord& E) {
    E.TotalEntries = 5;
    E.CommentLength = 10;
  });
  B.Comment("four");
  ZipBytes Bytes = B.Build();
  const ZipOffsets& At = B.Offsets();
  EXPECT_EQ(GetU32(Bytes.data() + At.Entries[0].Central), 0x02014B51u);
  EXPECT_EQ(GetU32(Bytes.data() + At.Entries[1].Local + 14), 7u);
  EXPECT_EQ(GetU32(Bytes.data() + At.Entries[1].Central + 16), ZipBuilder::Crc32(AsBytes("b")));
  EXPECT_EQ(GetU16(Bytes.data() + At.End + 10), 5u);
  EXPECT_EQ(GetU16(Bytes.data() + At.End + 20), 10u);
  EXPECT_EQ(Bytes.size(), At.End + 22 + 4);

  RunResult R = PythonList(Bytes);
  EXPECT_NE(R.Status, 0);
  EXPECT_NE(R.Out.find("BadZipFile"), std::string::npos) << R.Out;

  ZipBytes Cut = ZipBuilder::Truncate(Bytes, 100);
  EXPECT_EQ(Cut.size(), 100u);
  EXPECT_TRUE(std::equal(Cut.begin(), Cut.end(), Bytes.begin()));
  ZipBuilder::Patch(Cut, 0, 0x51);
  EXPECT_EQ(Cut[0], 0x51);
  EXPECT_THROW(ZipBuilder::PatchU32(Cut, 97, 0), std::out_of_range);
}

TEST(ZipBuilderBytes, LeftOutRecords) {
  ZipBuilder B;
  B.Add("local-only", "x").NoCentral();
  B.Add("central-only", "y").NoLocal();
  B.Add("z", "z").After({'g', 'a', 'p'});
  B.NoEndRecord().Trailer({1, 2});
  ZipBytes Bytes = B.Build();
  const ZipOffsets& At = B.Offsets();
  EXPECT_EQ(At.Entries[0].Central, ZIP_NONE);
  EXPECT_EQ(At.Entries[1].Local, ZIP_NONE);
  EXPECT_EQ(At.End, ZIP_NONE);
  // The missing local header would have begun where the next one does.
  EXPECT_EQ(At.Entries[1].CentralHeader.LocalHeaderOffset, At.Entries[2].Local);
  EXPECT_EQ(std::string(Bytes.begin() + At.Entries[2].DataEnd, Bytes.begin() + At.Entries[2].DataEnd + 3), "gap");
  EXPECT_EQ(At.CentralStart, At.Entries[2].DataEnd + 3);
  EXPECT_EQ(Bytes.size(), At.CentralStart + At.CentralSize + 2);
}

TEST(ZipBuilderBytes, EncryptionHeaderCheckByte) {
  ZipBuilder B;
  B.Add("crc", "data").Encrypt("pw");
  B.Add("time", "data").Encrypt("pw").DataDescriptor().Time(0xAB12, 0x5000);
  B.Add("given", "data").Encrypt("pw").EncryptionHeader(ZipBytes(12, 0x33));
  ZipBytes Bytes = B.Build();
  auto Header = [&](size_t I) {
    const ZipEntryOffsets& E = B.Offsets().Entries[I];
    ZipBytes H(Bytes.begin() + E.Data, Bytes.begin() + E.DataEnd);
    ZipCryptoKeys("pw").Decrypt(H);
    return H;
  };
  EXPECT_EQ(Header(0)[11], ZipBuilder::Crc32(AsBytes("data")) >> 24);
  EXPECT_EQ(Header(1)[11], 0xAB);
  EXPECT_EQ(Header(2), ZipBytes({0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 'd', 'a', 't', 'a'}));
  EXPECT_EQ(B.Offsets().Entries[0].CentralHeader.CompressedSize, 16u);
  EXPECT_EQ(B.Offsets().Entries[0].CentralHeader.Flags, 1u);
  EXPECT_EQ(B.Offsets().Entries[1].CentralHeader.Flags, 9u);
}

}  // namespace
