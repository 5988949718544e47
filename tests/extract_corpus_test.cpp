// Every archive of the shared corpus extracted with "*" into a fresh folder: no crash, no
// file outside the folder, and the same bytes as python3's zipfile for what it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "archive/ZCExcept.h"
#include "platform/FileServices.h"
#include "support/CaskProbe.h"
#include "support/ScriptedPrompts.h"
#include "support/Tools.h"

namespace {

namespace fs = std::filesystem;

// For each archive (argument order): "A <k> ok" or "A <k> bad", then "I <k> <i> <hex name>"
// for every item it compares, with the item's bytes in <out>/<k>_<i>. Compared are the
// plain stored or deflated files with a simple ASCII name that no other item shares or
// sits below, and that zipfile reads without error.
const char* const EXPECT_SCRIPT = R"(
import sys, zipfile, string
out = sys.argv[1]
simple = set(string.ascii_letters + string.digits + '._-/ ')
for k, path in enumerate(sys.argv[2:]):
    try:
        z = zipfile.ZipFile(path)
        infos = z.infolist()
    except Exception:
        print('A', k, 'bad')
        continue
    print('A', k, 'ok')
    names = [i.filename for i in infos]
    for n, i in enumerate(infos):
        name = i.filename
        if not name or name.endswith('/') or i.flag_bits & 1 or i.compress_type not in (0, 8):
            continue
        parts = name.split('/')
        if not set(name) <= simple or '' in parts or '..' in parts or '.' in parts:
            continue
        if names.count(name) > 1 or any(m.startswith(name + '/') for m in names):
            continue
        try:
            data = z.read(i)
        except Exception:
            continue
        with open('%s/%d_%d' % (out, k, n), 'wb') as f:
            f.write(data)
        print('I', k, n, name.encode().hex())
)";

std::string Unhex(const std::string& Hex) {
  std::string Out;
  for (size_t I = 0; I + 1 < Hex.size(); I += 2) Out += static_cast<char>(std::stoi(Hex.substr(I, 2), nullptr, 16));
  return Out;
}

struct ExpectedItem {
  int Index;
  std::string Name;
};

// Where this reader and zipfile part ways on purpose or by the loader's rules, by archive
// ("file") or by item ("file:name"), with the reason. An entry that one day agrees with
// zipfile does no harm.
const std::map<std::string, const char*> DIVERGENCES = {
    {"libzip/extra_field_align_1-0.zip",
     "loader: the central extra area is padding, read block by block past its end"},
    {"libzip/extra_field_align_1-ef_00.zip",
     "loader: the central extra area is padding, read block by block past its end"},
    {"libzip/extra_field_align_1-ef_ff.zip",
     "loader: the central extra area is padding, read block by block past its end"},
    {"libzip/extra_field_align_1-ff.zip",
     "loader: the central extra area is padding, read block by block past its end"},
    {"libzip/extra_field_align_2-0.zip",
     "loader: the central extra area is padding, read block by block past its end"},
    {"libzip/extra_field_align_2-ef_00.zip",
     "loader: the central extra area is padding, read block by block past its end"},
    {"libzip/extra_field_align_2-ef_ff.zip",
     "loader: the central extra area is padding, read block by block past its end"},
    {"libzip/extra_field_align_2-ff.zip",
     "loader: the central extra area is padding, read block by block past its end"},
    {"libzip/extra_field_align_3-0.zip",
     "loader: the central extra area is padding, read block by block past its end"},
    {"libzip/extra_field_align_3-ef_00.zip",
     "loader: the central extra area is padding, read block by block past its end"},
    {"libzip/extra_field_align_3-ef_ff.zip",
     "loader: the central extra area is padding, read block by block past its end"},
    {"libzip/extra_field_align_3-ff.zip",
     "loader: the central extra area is padding, read block by block past its end"},
    {"libzip/incons-central-compsize-larger.zip:a",
     "stored, the packed size says more than the declared size: too long"},
    {"libzip/incons-central-compsize-larger-toolarge.zip:a",
     "stored, the packed size runs into the directory: too long"},
    {"libzip/incons-eocd64.zip:-",
     "loader: end record and Zip64 end record disagree, the data offset is taken from them"},
    {"libzip/incons-file-count-high.zip",
     "loader: the end record counts more headers than there are"},
    {"libzip/incons-file-count-low.zip:file3",
     "loader: the end record counts two headers, the third is not loaded"},
    {"libzip/incons-trailing-garbage.zip:test",
     "16 bytes behind the deflate data fail the zlib trailer check"},
    {"libzip/testfile-ef.zip:testfile.txt",
     "external attributes 0x81FDFFFF carry the directory bit: a folder item"},
    {"libzip/zip64-in-archive-comment.zip",
     "loader: a Zip64 locator in the archive comment"},
    {"zip2/zip64_demo.zip",
     "loader: Zip64 end record not at the locator's offset (data in front)"},
    {"zip2/zip64_magic_in_filename_1.zip",
     "loader: Zip64 signatures inside an item name taken for a locator"},
    {"zip2/zip64_magic_in_filename_2.zip",
     "loader: Zip64 signatures inside an item name taken for a locator"},
    {"zip2/zip64_magic_in_filename_4.zip",
     "loader: Zip64 signatures inside an item name taken for a locator"},
    {"zip2/zip64_magic_in_filename_5.zip",
     "loader: Zip64 signatures inside an item name taken for a locator"},
};

class CorpusTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    for (const auto& E : fs::recursive_directory_iterator(QUILLET_CORPUS_DIR))
      if (E.is_regular_file() && E.path().filename() != "CATALOG.md") Files.push_back(E.path().string());
    std::sort(Files.begin(), Files.end());
#ifdef _WIN32
    return;  // no python3 to ask under Wine: the extraction's safety is judged, not its bytes
#endif
    ASSERT_TRUE(ToolsPresent({"python3"}));
    std::string Script = Expect->Write("expect.py", EXPECT_SCRIPT);
    std::string Command = "python3 '" + Script + "' '" + Expect->Path() + "'";
    for (const std::string& F : Files) Command += " '" + F + "'";
    PythonStatus = RunShell(Command, &Output);
    std::istringstream Lines(Output);
    std::string Tag;
    while (Lines >> Tag) {
      int K;
      if (Tag == "A") {
        std::string State;
        Lines >> K >> State;
        Readable[K] = State == "ok";
      } else if (Tag == "I") {
        int I;
        std::string Hex;
        Lines >> K >> I >> Hex;
        Items[K].push_back({I, Unhex(Hex)});
      } else {
        std::string Rest;
        std::getline(Lines, Rest);
      }
    }
  }
  static void TearDownTestSuite() { Expect.reset(); }

  static inline std::vector<std::string> Files;
  static inline std::unique_ptr<TTempDir> Expect = std::make_unique<TTempDir>();
  static inline int PythonStatus = -1;
  static inline std::string Output;
  static inline std::map<int, bool> Readable;
  static inline std::map<int, std::vector<ExpectedItem>> Items;
};

// Everything below Root, relative.
std::vector<std::string> Listing(const std::string& Root) {
  std::vector<std::string> Out;
  for (auto It = fs::recursive_directory_iterator(Root); It != fs::recursive_directory_iterator(); ++It)
    Out.push_back(fs::relative(It->path(), Root).generic_string());
  std::sort(Out.begin(), Out.end());
  return Out;
}

int CountLinks(const std::string& Root) {
  int N = 0;
  for (auto It = fs::recursive_directory_iterator(Root); It != fs::recursive_directory_iterator(); ++It)
    N += It->is_symlink();
  return N;
}

TEST_F(CorpusTest, EveryArchiveExtractsSafelyAndAsZipfileReadsIt) {
#ifdef _WIN32
  constexpr bool kCompare = false;
#else
  constexpr bool kCompare = true;
  ASSERT_EQ(PythonStatus, 0) << Output;
#endif
  ASSERT_GT(Files.size(), 150u);
  int Compared = 0;
  for (size_t K = 0; K < Files.size(); ++K) {
    std::string Rel = fs::relative(Files[K], QUILLET_CORPUS_DIR).string();
    SCOPED_TRACE(Rel);
    TTempDir D;
    std::string Box = D.MakeDir("box");
    std::string Out = D.MakeDir("box/out");
    std::string Copy = D.File("archive.zip");
    ASSERT_TRUE(fs::copy_file(Files[K], Copy));

    TScriptedPromptsScope Prompts;  // every password question is cancelled
    TCaskProbe Cask;
    Cask.BaseDir = Out;
    std::vector<int32_t> Failures;
    Cask.OnProcessFileFailure = [&](TComponent*, const std::string&, TZCProcessOperation, int32_t NativeError, int32_t,
                                    const std::string&, TZCAction& Action) {
      Failures.push_back(NativeError);
      Action = fxaIgnore;
    };
    Cask.FileName = Copy;
    bool Opened = false;
    std::set<std::string> Listed;
    try {
      Cask.OpenArchiveFile();
      Opened = true;
      for (int32_t I = 0; I < Cask.DirManager()->Items.Count(); ++I) Listed.insert(Cask.Item(I).ItemName);
      Cask.ExtractByMask("*", 63, "");
    } catch (const std::exception&) {
      // Refusing a broken archive is fine; only what was written is judged.
    }
    Cask.CloseArchiveFile();

    std::vector<std::string> Outside = Listing(D.Path());
    Outside.erase(std::remove_if(Outside.begin(), Outside.end(),
                                 [](const std::string& P) { return P.rfind("box/out/", 0) == 0; }),
                  Outside.end());
    EXPECT_EQ(Outside, (std::vector<std::string>{"archive.zip", "box", "box/out"}));
    EXPECT_EQ(CountLinks(D.Path()), 0);
    for (const int32_t E : Failures) EXPECT_TRUE(E == 8 || E == 19 || E == 20) << E;

    if (!kCompare || !Readable[static_cast<int>(K)]) continue;
    if (!Opened) {
      if (Items[static_cast<int>(K)].empty()) continue;  // zipfile reads none of its items either
      EXPECT_TRUE(DIVERGENCES.count(Rel)) << "zipfile reads it, the loader refuses it";
      continue;
    }
    for (const ExpectedItem& Item : Items[static_cast<int>(K)]) {
      SCOPED_TRACE(Item.Name);
      std::string Path = Out + "/" + Item.Name;
      std::string Expected = Expect->Read(std::to_string(K) + "_" + std::to_string(Item.Index));
      if (FileExists(Path) && ReadWholeFile(Path) == Expected) {
        ++Compared;
        continue;
      }
      EXPECT_TRUE(DIVERGENCES.count(Rel + ":" + Item.Name))
          << (Listed.count(Item.Name) ? "differs from zipfile's bytes" : "not in the loaded directory");
    }
  }
  if (kCompare) {
    EXPECT_GE(Compared, 150);  // the comparison itself ran
  }
}

}  // namespace
