// The scratch folders' lock, the start-up sweep of those left by instances that are gone,
// and the registry a signal handler removes them through.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "app/scratch/scratch_folder.h"
#include "platform/ScratchRegistry.h"
#include "app/scratch/scratch_sweep.h"
#include "platform/FileServices.h"
#include "support/TempDir.h"

namespace {

const std::time_t Now = std::time(nullptr);

void SetAge(const std::string& Path, std::time_t Seconds) {
  const timespec Times[2] = {{Now - Seconds, 0}, {Now - Seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), Times, AT_SYMLINK_NOFOLLOW), 0) << Path;
}

// A scratch folder made by a child process that then ends without its destructors, as a
// killed instance does; the answer is its name.
std::string LeftByDeadProcess(const std::string& Root) {
  int Pipe[2];
  if (::pipe(Pipe) != 0) return "";
  const pid_t Pid = ::fork();
  if (Pid == 0) {
    ::alarm(10);
    auto* Folder = new TScratchFolder({Root});
    WriteWholeFile(Folder->Path() + "/MANIFEST.MF", "Manifest-Version: 1.0\r\n");
    const std::string Name = Folder->Path().substr(Root.size() + 1);
    ::write(Pipe[1], Name.data(), Name.size());
    ::_exit(0);
  }
  ::close(Pipe[1]);
  char Buf[64] = {};
  const ssize_t Got = ::read(Pipe[0], Buf, sizeof Buf - 1);
  ::close(Pipe[0]);
  ::waitpid(Pid, nullptr, 0);
  return Got > 0 ? std::string(Buf, static_cast<size_t>(Got)) : "";
}

TEST(ScratchFolderName, OnlyTheNamesMkdtempGives) {
  const std::pair<const char*, bool> Cases[] = {
      {"quillet-a1B2c3", true},      {"quillet-XXXXXX", true},     {"quillet-test-Ab12Cd", false},
      {"quillet-abc", false},        {"quillet-abcdefg", false},   {"quillet-ab.def", false},
      {"Quillet-abcdef", false},     {"xquillet-abcde", false},    {"quillet-bench-x", false},
  };
  for (const auto& [Name, Is] : Cases) EXPECT_EQ(IsScratchFolderName(Name), Is) << Name;
}

TEST(ScratchSweep, DeadInstancesFoldersGoLiveOnesAndEverythingElseStay) {
  TTempDir Root, Outside;
  const std::string Dead = LeftByDeadProcess(Root.Path());
  ASSERT_TRUE(IsScratchFolderName(Dead)) << Dead;
  SetAge(Root.File(Dead), 3600);
  // A folder without a lock (an older release's, or one whose instance died before it
  // took the lock), with a read-only folder inside.
  const std::string Unlocked = "quillet-Unlk01";
  Root.Write(Unlocked + "/sub/x.MF", "x");
  ::chmod(Root.File(Unlocked + "/sub").c_str(), 0500);
  SetAge(Root.File(Unlocked), 3600);
  // Too young to tell: it may be one being made.
  Root.MakeDir("quillet-Young1");
  SetAge(Root.File("quillet-Young1"), 60);
  // A live folder, as old: its lock keeps it.
  TScratchFolder Live({Root.Path()});
  SetAge(Live.Path(), 3600);
  // Not a scratch folder's name; a link by a scratch folder's name; a plain file.
  Root.Write("quillet-test-keep01/a", "a");
  SetAge(Root.File("quillet-test-keep01"), 3600);
  const std::string Kept = Outside.Write("kept.txt", "outside");
  ASSERT_EQ(::symlink(Outside.Path().c_str(), Root.File("quillet-Link01").c_str()), 0);
  Root.Write("quillet-File01", "a file");

  RemoveStaleScratchFolders({Root.Path(), Root.Path()}, Now);

  std::vector<std::string> Expected = {"quillet-File01", "quillet-Link01", "quillet-Young1", "quillet-test-keep01",
                                       Live.Path().substr(Root.Path().size() + 1)};
  std::sort(Expected.begin(), Expected.end());
  EXPECT_EQ(Names(Root.Path()), Expected);
  EXPECT_EQ(Outside.Read("kept.txt"), "outside");
  EXPECT_EQ(Root.Read("quillet-test-keep01/a"), "a");
}

TEST(ScratchSweep, AnotherUsersFolderStays) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a folder that another user owns";
  TTempDir Root;
  const std::string Theirs = Root.MakeDir("quillet-Other1");
  Root.Write("quillet-Other1/MANIFEST.MF", "theirs");
  ASSERT_EQ(::lchown(Theirs.c_str(), 65534, 65534), 0);
  SetAge(Theirs, 3600);
  RemoveStaleScratchFolders({Root.Path()}, Now);
  EXPECT_EQ(Root.Read("quillet-Other1/MANIFEST.MF"), "theirs");
}

TEST(ScratchSweep, AnUnlockedFolderGoesOnceItIsTenMinutesOld) {
  const std::pair<std::time_t, bool> Cases[] = {{kStaleScratchAge - 5, true}, {kStaleScratchAge + 5, false}};
  for (const auto& [Age, Stays] : Cases) {
    TTempDir Root;
    const std::string Dead = LeftByDeadProcess(Root.Path());
    ASSERT_FALSE(Dead.empty());
    SetAge(Root.File(Dead), Age);
    RemoveStaleScratchFolders({Root.Path()}, Now);
    EXPECT_EQ(DirectoryExists(Root.File(Dead)), Stays) << Age;
  }
}

TEST(ScratchRegistry, RemovesEveryLiveFolderAndOnlyThose) {
  TTempDir Root, Outside;
  const std::string Kept = Outside.Write("kept.txt", "outside");
  const pid_t Pid = ::fork();
  if (Pid == 0) {
    ::alarm(10);
    auto* A = new TScratchFolder({Root.Path()});
    auto* B = new TScratchFolder({Root.Path()});
    WriteWholeFile(A->Path() + "/MANIFEST.MF", "a");
    ::chmod((A->Path() + "/MANIFEST.MF").c_str(), 0444);
    ForceDirectories(B->Path() + "/d/e");
    WriteWholeFile(B->Path() + "/d/e/f", "f");
    ::chmod((B->Path() + "/d").c_str(), 0500);
    ::symlink(Outside.Path().c_str(), (B->Path() + "/link").c_str());
    ::mkdir((Root.Path() + "/quillet-Other2").c_str(), 0700);
    RemoveRegisteredScratchFolders();
    ::_exit(0);
  }
  int Status = 0;
  ASSERT_EQ(::waitpid(Pid, &Status, 0), Pid);
  ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
  EXPECT_EQ(Names(Root.Path()), std::vector<std::string>{"quillet-Other2"});
  EXPECT_EQ(Outside.Read("kept.txt"), "outside");
}

TEST(ScratchRegistry, EmptyFolderAtTakesAListingLongerThanOneRead) {
  TTempDir Root;
  const std::string F = Root.MakeDir("f");
  for (int I = 0; I < 400; ++I) Root.Write("f/" + std::string(100, 'a' + I % 26) + std::to_string(I), "x");
  const int Dir = ::open(F.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(Dir, 0);
  EXPECT_TRUE(EmptyFolderAt(Dir));
  ::close(Dir);
  EXPECT_EQ(Names(F), std::vector<std::string>{});
}

}  // namespace
