// The private scratch folder: where it goes, what it holds, how it is emptied and removed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/scratch/scratch_folder.h"
#include "platform/Exceptions.h"
#include "platform/FileServices.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

bool DevShmWritable() { return DirectoryExists("/dev/shm") && ::access("/dev/shm", W_OK | X_OK) == 0; }

TEST(ScratchRoots, MemoryFileSystemsFirstThenTmp) {
  TTempDir Runtime, Tmp;
  TScopedEnv X("XDG_RUNTIME_DIR", Runtime.Path().c_str());
  TScopedEnv T("TMPDIR", Tmp.Path().c_str());
  std::vector<std::string> Expected = {Runtime.Path()};
  if (DevShmWritable()) Expected.push_back("/dev/shm");
  Expected.push_back(Tmp.Path());
  Expected.push_back("/tmp");
  EXPECT_EQ(ScratchRoots(), Expected);
}

TEST(ScratchRoots, UnusableRuntimeFolderIsSkipped) {
  TTempDir Tmp;
  for (const char* Runtime : {"", "relative/run", "/nonexistent/quillet-run"}) {
    TScopedEnv X("XDG_RUNTIME_DIR", Runtime);
    TScopedEnv T("TMPDIR", nullptr);
    std::vector<std::string> Roots = ScratchRoots();
    ASSERT_FALSE(Roots.empty());
    EXPECT_EQ(Roots.front(), DevShmWritable() ? "/dev/shm" : "/tmp") << Runtime;
    EXPECT_EQ(Roots.back(), "/tmp");
  }
}

TEST(ScratchFolder, PrivateAndRemovedWithEverythingInIt) {
  TTempDir Root;
  std::string Path;
  {
    TScratchFolder Folder({Root.Path()});
    Path = Folder.Path();
    EXPECT_EQ(Path.rfind(Root.Path() + "/quillet-", 0), 0u) << Path;
    struct stat St;
    ASSERT_EQ(::stat(Path.c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 07777, 0700u);
    WriteWholeFile(Path + "/MANIFEST.MF", "x");
    ::chmod((Path + "/MANIFEST.MF").c_str(), 0444);
  }
  EXPECT_FALSE(DirectoryExists(Path));
}

TEST(ScratchFolder, EachInstanceHasItsOwn) {
  TTempDir Root;
  TScratchFolder A({Root.Path()}), B({Root.Path()});
  EXPECT_NE(A.Path(), B.Path());
}

TEST(ScratchFolder, FallsBackToTheNextRoot) {
  TTempDir Root;
  TScratchFolder Folder({"/nonexistent/quillet-root", Root.Path()});
  EXPECT_EQ(Folder.Path().rfind(Root.Path() + "/", 0), 0u);
}

TEST(ScratchFolder, NoRootTakesOne) {
  EXPECT_THROW(TScratchFolder({"/nonexistent/a", "/nonexistent/b"}), Exception);
}

TEST(ScratchFolder, ClearEmptiesButNeverFollowsLinks) {
  TTempDir Root, Outside;
  const std::string Kept = Outside.Write("kept.txt", "outside");
  TScratchFolder Folder({Root.Path()});
  const std::string P = Folder.Path();
  WriteWholeFile(P + "/MANIFEST.MF", "m");
  ::chmod((P + "/MANIFEST.MF").c_str(), 0444);
  ASSERT_TRUE(ForceDirectories(P + "/sub/deeper"));
  WriteWholeFile(P + "/sub/deeper/x.MF", "x");
  ::chmod((P + "/sub/deeper").c_str(), 0500);
  ::chmod((P + "/sub").c_str(), 0500);
  ASSERT_EQ(::symlink(Outside.Path().c_str(), (P + "/link").c_str()), 0);

  Folder.Clear();
  std::vector<TFolderEntry> Entries;
  ASSERT_TRUE(ListFolder(P, Entries));
  EXPECT_EQ(Entries.size(), 2u);  // "." and ".."
  EXPECT_TRUE(FileExists(Kept));
  EXPECT_TRUE(DirectoryExists(P));
}

// More entries than one read of the listing returns, each a plain file: a JAR with many
// *.MF items leaves that many.
TEST(ScratchFolder, ClearRemovesEveryFileOfALongListing) {
  TTempDir Root;
  TScratchFolder Folder({Root.Path()});
  const std::string P = Folder.Path();
  for (int I = 0; I < 300; ++I) WriteWholeFile(P + "/" + std::string(120, 'a' + I % 26) + std::to_string(I) + ".MF", "x");
  ::chmod((P + "/" + std::string(120, 'a') + "0.MF").c_str(), 0);

  Folder.Clear();
  std::vector<TFolderEntry> Entries;
  ASSERT_TRUE(ListFolder(P, Entries));
  EXPECT_EQ(Entries.size(), 2u);
}

TEST(ScratchFolder, FindTakesTheExactNameFirstThenAnyAsciiCase) {
  TTempDir Root;
  TScratchFolder Folder({Root.Path()});
  const std::string P = Folder.Path();
  EXPECT_EQ(Folder.Find("MANIFEST.MF"), "");

  ASSERT_TRUE(ForceDirectories(P + "/MANIFEST.mf"));  // a folder does not count
  EXPECT_EQ(Folder.Find("MANIFEST.MF"), "");
  WriteWholeFile(P + "/manifest.mf", "lower");
  WriteWholeFile(P + "/Manifest.MF", "mixed");
  WriteWholeFile(P + "/MANIFEST.MF.bak", "longer");
  EXPECT_EQ(Folder.Find("MANIFEST.MF"), P + "/Manifest.MF");  // lowest in byte order
  WriteWholeFile(P + "/MANIFEST.MF", "exact");
  EXPECT_EQ(Folder.Find("MANIFEST.MF"), P + "/MANIFEST.MF");
}

}  // namespace
