// Archives written by real tools load with the names, sizes and CRCs that Python's
// zipfile reports; every file of the shared ZIP corpus loads or fails cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "archive/ZCExcept.h"
#include "archive/ZipCask.h"
#include "platform/Exceptions.h"
#include "support/Corpus.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/LinuxOnly.h"
#include "support/Tools.h"

namespace {

// Runs a shell command; the answer is its standard output. A failing command fails the test.
std::string Shell(const std::string& Command) {
  std::string Out;
  FILE* P = popen(Command.c_str(), "r");
  if (!P) {
    ADD_FAILURE() << "cannot run " << Command;
    return Out;
  }
  char Buf[65536];
  size_t N;
  while ((N = fread(Buf, 1, sizeof Buf, P)) > 0) Out.append(Buf, N);
  int Status = pclose(P);
  EXPECT_EQ(Status, 0) << Command;
  return Out;
}

std::string Quote(const std::string& S) {
  std::string Out = "'";
  for (char C : S) Out += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Out + "'";
}

struct TEntry {
  std::string Name;
  uint64_t Size = 0, Packed = 0, Offset = 0;
  uint32_t Crc = 0;
  bool operator==(const TEntry&) const = default;
};

std::ostream& operator<<(std::ostream& Os, const TEntry& E) {
  return Os << E.Name << " size " << E.Size << " packed " << E.Packed << " crc " << E.Crc << " at " << E.Offset;
}

// Python reads the raw name as UTF-8 when bit 11 says so and as CP437 otherwise; the
// names it prints are turned back into the raw bytes and then read our way: valid UTF-8
// stays, anything else comes from CP437.
constexpr const char* kListScript = R"(
import sys, zipfile
def ours(info):
    raw = info.filename.encode('utf-8') if info.flag_bits & 0x800 else info.filename.encode('cp437')
    try:
        raw.decode('utf-8')
        return raw
    except UnicodeDecodeError:
        return raw.decode('cp437').encode('utf-8')
with zipfile.ZipFile(sys.argv[1]) as z:
    print('c' + z.comment.hex())
    for i in z.infolist():
        print('n' + ours(i).hex(), i.file_size, i.compress_size, i.CRC, i.header_offset)
)";

std::string FromHex(const std::string& Hex) {
  std::string Out;
  for (size_t I = 0; I + 1 < Hex.size(); I += 2) Out += static_cast<char>(std::stoi(Hex.substr(I, 2), nullptr, 16));
  return Out;
}

struct TListing {
  std::string Comment;
  std::vector<TEntry> Entries;
};

TListing PythonListing(const TTempDir& Dir, const std::string& Archive) {
  std::string Script = Dir.Write("list.py", kListScript);
  std::istringstream In(Shell("python3 " + Quote(Script) + " " + Quote(Archive)));
  TListing L;
  std::string Line;
  std::getline(In, Line);
  L.Comment = FromHex(Line.substr(1));
  while (std::getline(In, Line)) {
    std::istringstream F(Line);
    std::string Hex;
    TEntry E;
    F >> Hex >> E.Size >> E.Packed >> E.Crc >> E.Offset;
    E.Name = FromHex(Hex.substr(1));
    L.Entries.push_back(E);
  }
  return L;
}

// Folders keep the offset their directory recorded, also behind a stub: FolderShift is
// what Python added to it.
TListing OurListing(const std::string& Archive, uint64_t FolderShift) {
  TZipCask C(nullptr);
  C.FileName = Archive;
  C.OpenArchiveFile();
  TListing L;
  const TZCDirManager& D = *C.DirManager();
  L.Comment = D.ArchiveComment;
  for (int32_t I = 0; I < D.Items.Count(); ++I) {
    const TDirItem& It = D.Items.ItemRef(I);
    uint64_t Offset = It.HeaderOffset() + ((It.ExternalAttr & 0x10) ? FolderShift : 0);
    L.Entries.push_back({It.ItemName, It.UnpackedSize(), It.PackedSize(), Offset, It.Crc32});
  }
  return L;
}

void ExpectSameAsPython(const TTempDir& Dir, const std::string& Archive, size_t MinEntries,
                        uint64_t FolderShift = 0) {
  TScopedEnv Locale("LC_ALL", "C");  // CP437 as the OEM code page, as in Python's view
  TListing Theirs = PythonListing(Dir, Archive);
  TListing Ours = OurListing(Archive, FolderShift);
  ASSERT_GE(Theirs.Entries.size(), MinEntries);
  EXPECT_EQ(Ours.Comment, Theirs.Comment);
  ASSERT_EQ(Ours.Entries.size(), Theirs.Entries.size());
  for (size_t I = 0; I < Ours.Entries.size(); ++I) ASSERT_EQ(Ours.Entries[I], Theirs.Entries[I]) << "entry " << I;
}

// A small tree of the kinds of files a MIDlet carries.
void MakeTree(const TTempDir& Dir) {
  Dir.Write("src/META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nMIDlet-Name: Game\r\n");
  Dir.Write("src/Game.class", std::string(3000, '\xCA'));
  Dir.Write("src/res/level1.dat", std::string(200000, 'L'));
  Dir.Write("src/res/empty.bin", "");
  Dir.Write("src/res/\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0.txt", "игра");
  Dir.MakeDir("src/res/sounds");
}

TEST(RealArchives, JdkJar) {
  LINUX_ONLY("runs jar, python3");
  ASSERT_TRUE(ToolsPresent({"jar", "python3"}));
  TTempDir Dir;
  MakeTree(Dir);
  Dir.Write("manifest.txt", "MIDlet-Name: Game\nMIDlet-Version: 1.0\n");
  std::string Jar = Dir.File("game.jar");
  Shell("jar cfm " + Quote(Jar) + " " + Quote(Dir.File("manifest.txt")) + " -C " + Quote(Dir.File("src")) + " . 2>&1");
  ExpectSameAsPython(Dir, Jar, 6);

  TZipCask C(nullptr);
  C.FileName = Jar;
  C.OpenArchiveFile();
  EXPECT_EQ(C.DirManager()->DataOffset, 0);
  EXPECT_EQ(C.DirManager()->Items.ItemRef(1).ItemName, "META-INF/MANIFEST.MF");
}

TEST(RealArchives, PythonZipfileMixed) {
  LINUX_ONLY("runs python3");
  ASSERT_TRUE(ToolsPresent({"python3"}));
  TTempDir Dir;
  std::string Zip = Dir.File("mixed.zip");
  Dir.Write("make.py", R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.comment = b'made by zipfile'
    z.writestr('META-INF/MANIFEST.MF', 'Manifest-Version: 1.0\r\n', zipfile.ZIP_DEFLATED)
    z.writestr('stored.bin', bytes(range(256)) * 40, zipfile.ZIP_STORED)
    z.writestr('deflated.txt', 'abc' * 50000, zipfile.ZIP_DEFLATED, 9)
    z.writestr('dir/', b'')
    z.writestr('dir/empty', b'')
    z.writestr('dir/\u0438\u0433\u0440\u0430.txt', '\u0438\u0433\u0440\u0430', zipfile.ZIP_DEFLATED)
    i = zipfile.ZipInfo('with-comment.txt')
    i.comment = b'entry comment'
    z.writestr(i, 'x')
    with z.open('forced64.bin', 'w', force_zip64=True) as f:
        f.write(b'z' * 1000)
)");
  Shell("python3 " + Quote(Dir.File("make.py")) + " " + Quote(Zip));
  ExpectSameAsPython(Dir, Zip, 8);
}

// Python corrects the offsets of a prefixed archive as the directory loader does.
TEST(RealArchives, PythonZipfileBehindAStub) {
  LINUX_ONLY("runs python3");
  ASSERT_TRUE(ToolsPresent({"python3"}));
  TTempDir Dir;
  std::string Zip = Dir.File("plain.zip");
  Dir.Write("make.py", R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('first.txt', 'first ' * 100)
    z.writestr('folder/', b'')
    z.writestr('folder/second.txt', 'second')
)");
  Shell("python3 " + Quote(Dir.File("make.py")) + " " + Quote(Zip));
  std::string Stubbed = Dir.Write("stubbed.zip", std::string(3000, 'S') + ReadWholeFile(Zip));
  ExpectSameAsPython(Dir, Stubbed, 3, 3000);

  TZipCask C(nullptr);
  C.FileName = Stubbed;
  C.OpenArchiveFile();
  EXPECT_EQ(C.DirManager()->DataOffset, 3000);
}

TEST(RealArchives, PythonZipfileWithMoreThan65535Entries) {
  LINUX_ONLY("runs python3");
  ASSERT_TRUE(ToolsPresent({"python3"}));
  TTempDir Dir;
  std::string Zip = Dir.File("many.zip");
  Dir.Write("make.py", R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for i in range(65600):
        z.writestr('f%05d' % i, str(i))
)");
  Shell("python3 " + Quote(Dir.File("make.py")) + " " + Quote(Zip));
  ExpectSameAsPython(Dir, Zip, 65600);

  TZipCask C(nullptr);
  C.FileName = Zip;
  C.OpenArchiveFile();
  EXPECT_TRUE(C.DirManager()->HasZip64Locator);
  EXPECT_EQ(C.DirManager()->EndRecord.TotalEntries, 0xFFFF);
}

TEST(RealArchives, InfoZipForcedZip64) {
  LINUX_ONLY("runs zip, python3");
  ASSERT_TRUE(ToolsPresent({"zip", "python3"}));
  TTempDir Dir;
  MakeTree(Dir);
  std::string Zip = Dir.File("z64.zip");
  Shell("cd " + Quote(Dir.File("src")) + " && zip -q -fz -r -z " + Quote(Zip) + " . <<'EOF'\nzip comment\nEOF");
  ExpectSameAsPython(Dir, Zip, 6);

  TZipCask C(nullptr);
  C.FileName = Zip;
  C.OpenArchiveFile();
  EXPECT_TRUE(C.DirManager()->HasZip64Locator);
}

// ---------------------------------------------------------------- the corpus


std::string TestName(const std::string& Path) {
  std::string Rel = Path.substr(std::string(QUILLET_CORPUS_DIR).size());
  std::string Out;
  for (char C : Rel) Out += std::isalnum(static_cast<unsigned char>(C)) ? C : '_';
  return Out;
}

class Corpus : public testing::TestWithParam<std::string> {};

TEST_P(Corpus, LoadsOrFailsCleanly) {
  TScopedEnv Locale("LC_ALL", "C");
  TZipCask C(nullptr);
  C.FileName = GetParam();
  try {
    C.OpenArchiveFile();
    ASSERT_TRUE(C.IsOpen());
    C.CloseArchiveFile();
  } catch (const EZCException& E) {
    EXPECT_TRUE(E.NativeError == 35 || E.NativeError == 40) << E.Message;
    EXPECT_FALSE(C.IsOpen());
  } catch (const EReadError&) {
    EXPECT_FALSE(C.IsOpen());
  } catch (const std::exception& E) {
    ADD_FAILURE() << "unexpected " << E.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, testing::ValuesIn(CorpusFiles()),
                         [](const testing::TestParamInfo<std::string>& I) { return TestName(I.param); });

TEST(CorpusCatalog, HasFiles) { EXPECT_GT(CorpusFiles().size(), 150u); }

// A few files whose outcome the loading rules decide.
TEST(CorpusCatalog, KnownOutcomes) {
  constexpr int kLoads = 0, kReadError = -1;
  struct TCase {
    const char* File;
    int Outcome;  // kLoads, kReadError or a NativeError
    const char* Names;
    const char* Comment;
  } Cases[] = {
      {"libzip/bogus.zip", 35, "", ""},                            // no records at all
      {"libzip/incons-file-count-high.zip", kReadError, "", ""},   // 32 entries in 153 bytes
      {"zip2/zip64_demo.zip", 40, "", ""},                         // locator offset ignores the junk in front
      {"zip2/zip64_magic_in_filename_1.zip", 40, "", ""},          // a name that ends like a locator
      {"libzip/incons-eocd-magic-bad.zip", kLoads, "a", ""},        // rebuilt from its local header
      {"libzip/zip64.zip", kLoads, "-", ""},
      {"libzip/fileorder.zip", kLoads, "file1|file2", ""},         // directory order, not file order
      {"zip2/misaligned_comment.zip", kLoads, "", "short."},
  };
  TScopedEnv Locale("LC_ALL", "C");
  for (const TCase& K : Cases) {
    TZipCask C(nullptr);
    C.FileName = std::string(QUILLET_CORPUS_DIR) + "/" + K.File;
    int Outcome = kLoads;
    std::string Names, Comment;
    try {
      C.OpenArchiveFile();
      for (int32_t I = 0; I < C.DirManager()->Items.Count(); ++I)
        Names += (I ? "|" : "") + C.DirManager()->Items.ItemRef(I).ItemName;
      Comment = C.DirManager()->ArchiveComment;
    } catch (const EZCException& E) {
      Outcome = E.NativeError;
    } catch (const EReadError&) {
      Outcome = kReadError;
    }
    EXPECT_EQ(Outcome, K.Outcome) << K.File;
    EXPECT_EQ(Names, K.Names) << K.File;
    EXPECT_EQ(Comment, K.Comment) << K.File;
  }
}

}  // namespace
