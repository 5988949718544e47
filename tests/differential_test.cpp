// The reader against python3's zipfile: a few hundred valid archives that zipfile writes
// (random names with folders and non-ASCII letters, sizes up to a few hundred KiB, stored
// and deflated, comments, data descriptors, Zip64 fields and end records) must extract
// with "*" and CreateDirs on to exactly the files and bytes that zipfile reads back.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "archive/ZCStrFunc.h"
#include "archive/ZipCask.h"
#include "platform/FileServices.h"
#include "support/MiniJson.h"
#include "support/ScriptedPrompts.h"
#include "support/Sha256.h"
#include "support/TempDir.h"
#include "support/Tools.h"

namespace {

// The set is made by the build (tests/differential/make_set.cmake), once per build.
constexpr int kArchives = QUILLET_DIFFERENTIAL_COUNT;

std::string FromHex(const std::string& Hex) {
  std::string Out;
  for (size_t I = 0; I + 1 < Hex.size(); I += 2) Out += static_cast<char>(std::stoi(Hex.substr(I, 2), nullptr, 16));
  return Out;
}

// Every regular file under Dir (relative paths, "/" between folders) with its content;
// links and other special files go to Strange.
void Walk(const std::string& Dir, const std::string& Prefix, std::map<std::string, std::string>& Files,
          std::set<std::string>& Folders, std::vector<std::string>& Strange) {
  std::vector<TFolderEntry> Entries;
  ASSERT_TRUE(ListFolder(Dir, Entries)) << Dir;
  for (const TFolderEntry& E : Entries) {
    if (E.Name == "." || E.Name == "..") continue;
    const std::string Path = Dir + "/" + E.Name, Rel = Prefix + E.Name;
    const TEntryKind Kind = EntryKindOf(Path);
    ASSERT_NE(Kind, TEntryKind::None) << Path;
    if (Kind == TEntryKind::Folder) {
      Folders.insert(Rel);
      Walk(Path, Rel + "/", Files, Folders, Strange);
    } else if (Kind == TEntryKind::Other && FileExists(Path)) {
      Files[Rel] = ReadWholeFile(Path);
    } else {
      Strange.push_back(Rel);
    }
  }
}

// Windows keeps one name per letter case and drops a trailing dot of a name: an archive
// whose names tell entries apart only so cannot come out as zipfile's there. (The set's
// other letters have no capitals in it, so ASCII folding finds every clash.)
bool FileSystemHoldsItsNames(const TJson& A) {
#ifdef _WIN32
  std::set<std::string> Names, Folded;
  for (const TJson& E : A["entries"].Items) {
    std::string Name = FromHex(E["name"].StringValue);
    if (!Name.empty() && Name.back() == '/') Name.pop_back();
    for (size_t Slash = 0; Slash != std::string::npos; Slash = Name.find('/', Slash + 1)) {
      const std::string Part = Name.substr(0, Name.find('/', Slash + 1));
      if (Part.back() == '.') return false;
      std::string Lower = Part;
      for (char& C : Lower) C = (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
      Names.insert(Part);
      Folded.insert(Lower);
    }
  }
  return Names.size() == Folded.size();
#else
  (void)A;
  return true;
#endif
}

class DifferentialTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    InitCaseTables();
#ifndef _WIN32
    ASSERT_TRUE(ToolsPresent({"python3"}));  // the build made the set with it; under Wine it is only read
#endif
    const std::string Manifest = Archive("manifest.json");
    ASSERT_TRUE(FileExists(Manifest)) << Manifest << " is missing: the differential_archives target makes it";
    Manifest_ = new TJson(ParseJson(ReadWholeFile(Manifest)));
  }
  void SetUp() override { ASSERT_NE(Manifest_, nullptr) << "no archive set"; }
  static void TearDownTestSuite() {
    delete Manifest_;
    Manifest_ = nullptr;
  }
  // A file of the set; the tests only read them.
  static std::string Archive(const std::string& Name) { return std::string(QUILLET_DIFFERENTIAL_DIR) + "/" + Name; }

  static TJson* Manifest_;
};

TJson* DifferentialTest::Manifest_ = nullptr;

TEST_F(DifferentialTest, ManifestCoversTheCases) {
  ASSERT_EQ(Manifest_->Items.size(), static_cast<size_t>(kArchives));
  std::map<std::string, int> Kinds;
  int Entries = 0;
  for (const TJson& A : Manifest_->Items) {
    ++Kinds[A["zip64"].StringValue];
    Entries += static_cast<int>(A["entries"].Items.size());
  }
  EXPECT_GT(Kinds["force"], 30);
  EXPECT_GT(Kinds["limits"], 30);
  EXPECT_GT(Entries, 1000);
}

// Names, comments and sizes of the loaded directory, item by item in directory order.
TEST_F(DifferentialTest, DirectoryReadsAsZipfileReadsIt) {
  for (const TJson& A : Manifest_->Items) {
    const std::string File = A["file"].StringValue;
    SCOPED_TRACE(File + " (zip64: " + A["zip64"].StringValue + ")");
    TZipCask Cask(nullptr);
    Cask.FileName = Archive(File);
    ASSERT_NO_THROW(Cask.OpenArchiveFile());
    const TZCDirManager& Dir = *Cask.DirManager();
    EXPECT_EQ(Dir.ArchiveComment, FromHex(A["comment"].StringValue));
    const auto& Entries = A["entries"].Items;
    ASSERT_EQ(Dir.Items.Count(), static_cast<int32_t>(Entries.size()));
    for (size_t I = 0; I < Entries.size(); ++I) {
      const TDirItem& Item = Dir.Items.ItemRef(static_cast<int32_t>(I));
      EXPECT_EQ(Item.ItemName, FromHex(Entries[I]["name"].StringValue));
      EXPECT_EQ(Item.ItemComment, FromHex(Entries[I]["comment"].StringValue)) << Item.ItemName;
      EXPECT_EQ(Item.UnpackedSize(), static_cast<uint64_t>(Entries[I]["size"].NumberValue)) << Item.ItemName;
    }
    Cask.CloseArchiveFile();
  }
}

// Every file, and nothing else, with zipfile's bytes; every folder entry as a folder.
TEST_F(DifferentialTest, ExtractionGivesZipfilesBytes) {
  TScriptedPromptsScope Prompts;  // nothing may ask: no archive here is encrypted
  size_t Compared = 0;
  for (const TJson& A : Manifest_->Items) {
    const std::string File = A["file"].StringValue;
    SCOPED_TRACE(File + " (zip64: " + A["zip64"].StringValue + ")");
    if (!FileSystemHoldsItsNames(A)) continue;
    ++Compared;
    TTempDir Out;
    TZipCask Cask(nullptr);
    Cask.FileName = Archive(File);
    Cask.BaseDir = Out.Path();
    Cask.Options().CreateDirs = true;
    ASSERT_NO_THROW({
      Cask.OpenArchiveFile();
      Cask.ExtractByMask("*", 63, "");
      Cask.CloseArchiveFile();
    });

    std::map<std::string, std::string> Files;
    std::set<std::string> Folders;
    std::vector<std::string> Strange;
    Walk(Out.Path(), "", Files, Folders, Strange);
    EXPECT_TRUE(Strange.empty()) << Strange.front();
    std::map<std::string, std::string> Expected;  // name -> SHA-256
    for (const TJson& E : A["entries"].Items) {
      std::string Name = FromHex(E["name"].StringValue);
      if (E["dir"].BoolValue) {
        Name.pop_back();
        EXPECT_TRUE(Folders.count(Name)) << "folder entry not made: " << Name;
      } else {
        Expected[Name] = E["sha256"].StringValue;
      }
    }
    EXPECT_FALSE(Expected.empty());
    std::map<std::string, std::string> Got;
    for (const auto& [Name, Bytes] : Files) Got[Name] = Sha256Hex(Bytes);
    EXPECT_EQ(Got, Expected);
  }
  EXPECT_GT(Compared, Manifest_->Items.size() * 3 / 4);
  EXPECT_EQ(Prompts.Calls().size(), 0u);
}

}  // namespace
