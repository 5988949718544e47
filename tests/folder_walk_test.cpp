// The folder mode's walk and run on real folders, in the process: each JAR read and its
// JAD written relative to the folder the walk found it in, whatever the folder's path
// leads to meanwhile; the folders it holds open and those it opens again; the
// temporaries of killed writers; the workers' scratch folders.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/folder_mode/folder_run.h"
#include "app/folder_mode/folder_walk.h"
#include "app/jad/interface_texts.h"
#include "app/jad/jad_files.h"
#include "app/scratch/scratch_folder.h"
#include "archive/ZCStrFunc.h"
#include "platform/FileServices.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

std::string Manifest(const std::string& Name) { return "Manifest-Version: 1.0\r\nMIDlet-Name: " + Name + "\r\n"; }

void MakeJar(const std::string& Path, const std::string& Name) {
  ForceDirectories(Path.substr(0, Path.rfind('/')));
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", Manifest(Name)).Deflate();
  B.BuildTo(Path);
}

// What the walk hands on: every JAR of Root and below.
std::vector<TFoundJar> Walk(const std::string& Root, const TTemporaryFound& Temporary = {}) {
  std::vector<TFoundJar> Jars;
  std::string Error;
  EXPECT_TRUE(WalkJars(
      Root, true,
      [&](TFoundJar&& J) {
        Jars.push_back(std::move(J));
        return true;
      },
      {}, Temporary, Error))
      << Error;
  return Jars;
}

// The rows of a run over Jars, in list order.
std::vector<TJarRow> RunJars(const std::vector<TFoundJar>& Jars, unsigned Jobs, TJadStepFunction Step = {}) {
  TRunSettings S;
  S.Replace = true;
  S.Jobs = Jobs;
  TFolderRun R(Jars, S, std::move(Step));
  R.Start();
  R.Join();
  std::vector<TJarRow> Rows;
  R.TakeRows([&](TJarRow& Row) { Rows.push_back(std::move(Row)); });
  return Rows;
}

class FolderWalk : public ::testing::Test {
protected:
  void SetUp() override {
    InitCaseTables();
    SetRussianTexts();
  }
  TTempDir Dir, Runtime;
  TScopedEnv Env{"XDG_RUNTIME_DIR", Runtime.Path().c_str()};
};

// A folder of the tree swapped for a link to a folder outside it between the walk and
// each JAR's step: the JAR read and the JAD written are those of the folder the walk
// entered, wherever it now is; nothing appears in the link's target.
TEST_F(FolderWalk, AFolderSwappedForALinkRedirectsNothing) {
  const std::string T = Dir.MakeDir("tree"), O = Dir.MakeDir("outside");
  for (const char* Name : {"a.jar", "b.jar"}) {
    MakeJar(T + "/sub/" + Name, "Real");
    MakeJar(O + "/" + Name, "Planted");
  }
  WriteWholeFile(T + "/sub/a.jad", "old");  // one replaced, one new
  const std::vector<TFoundJar> Jars = Walk(T);
  ASSERT_EQ(Jars.size(), 2u);
  const std::vector<TJarRow> Rows = RunJars(Jars, 1, [&](TZCBaseArchiver& Cask, TScratchFolder& Scratch, const TJadRequest& R) {
    struct stat St;
    if (::lstat((T + "/sub").c_str(), &St) == 0 && S_ISDIR(St.st_mode)) {
      EXPECT_EQ(::rename((T + "/sub").c_str(), (T + "/moved").c_str()), 0);
      EXPECT_EQ(::symlink(O.c_str(), (T + "/sub").c_str()), 0);
    }
    return MakeJadStep(Cask, Scratch, R);
  });
  for (const TJarRow& Row : Rows) EXPECT_EQ(Row.State, TJarState::jsWritten) << Row.Report;
  EXPECT_EQ(Names(O), (std::vector<std::string>{"a.jar", "b.jar"}));
  EXPECT_EQ(Names(T + "/moved"), (std::vector<std::string>{"a.jad", "a.jar", "b.jad", "b.jar"}));
  for (const char* Name : {"a", "b"}) {
    const std::string Jad = ReadWholeFile(T + "/moved/" + Name + ".jad");
    EXPECT_EQ(Jad.rfind(Manifest("Real"), 0), 0u) << Jad;
    EXPECT_NE(Jad.find("MIDlet-Jar-URL: " + std::string(Name) + ".jar\r\n"), std::string::npos) << Jad;
  }
}

// Beyond the share of descriptors the walk may hold, a folder is opened again below its
// parent: never through a link, and only while it is the folder the walk entered.
TEST_F(FolderWalk, FoldersNotHeldAreOpenedAgainOnlyAsTheSameFolder) {
  const std::string T = Dir.MakeDir("tree"), O = Dir.MakeDir("outside");
  constexpr int Folders = 40;
  for (int I = 0; I < Folders; ++I) MakeJar(T + "/f" + std::to_string(I) + "/g.jar", "Real");
  MakeJar(O + "/g.jar", "Planted");

  rlimit Old;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &Old), 0);
  rlimit Low = Old;
  Low.rlim_cur = 64;  // a share of 16
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &Low), 0);
  const std::vector<TFoundJar> Jars = Walk(T);
  ::setrlimit(RLIMIT_NOFILE, &Old);
  ASSERT_EQ(Jars.size(), static_cast<size_t>(Folders));

  std::vector<size_t> NotHeld;
  for (size_t I = 0; I < Jars.size(); ++I)
    if (Jars[I].Folder->Descriptor() < 0) NotHeld.push_back(I);
  ASSERT_GE(NotHeld.size(), 3u);
  EXPECT_LE(Jars.size() - NotHeld.size(), 16u);
  // One folder becomes a link to the outside, one another folder of the same name, one
  // stays as it was.
  const auto FolderOf = [&](size_t I) { return Jars[I].Path.substr(0, Jars[I].Path.rfind('/')); };
  const std::string Linked = FolderOf(NotHeld[0]), Replaced = FolderOf(NotHeld[1]);
  ASSERT_EQ(::rename(Linked.c_str(), (Linked + ".away").c_str()), 0);
  ASSERT_EQ(::symlink(O.c_str(), Linked.c_str()), 0);
  ASSERT_EQ(::rename(Replaced.c_str(), (Replaced + ".away").c_str()), 0);
  MakeJar(Replaced + "/g.jar", "Planted");

  const std::vector<TJarRow> Rows = RunJars(Jars, 4);
  ASSERT_EQ(Rows.size(), Jars.size());
  for (size_t I = 0; I < Rows.size(); ++I) {
    if (I == NotHeld[0]) {
      EXPECT_NE(Rows[I].Failure.find(": its folder cannot be opened again: "), std::string::npos) << Rows[I].Failure;
    } else if (I == NotHeld[1]) {
      EXPECT_NE(Rows[I].Failure.find(": its folder was moved or replaced during the run"), std::string::npos)
          << Rows[I].Failure;
    } else {
      EXPECT_EQ(Rows[I].State, TJarState::jsWritten) << Rows[I].Report;
      EXPECT_EQ(ReadWholeFile(Jars[I].Path.substr(0, Jars[I].Path.size() - 4) + ".jad").rfind(Manifest("Real"), 0), 0u);
    }
  }
  EXPECT_EQ(Names(O), std::vector<std::string>{"g.jar"});
  EXPECT_EQ(Names(Replaced), std::vector<std::string>{"g.jar"});
  EXPECT_EQ(Names(Linked + ".away"), std::vector<std::string>{"g.jar"});
}

TEST(JadTemporaryName, WhatTheWriteNamesItsTemporaries) {
  const std::string Long(200, 'x');
  const struct {
    std::string Name;
    bool Is;
  } Cases[] = {
      {".Game.jad.AbCd0123", true},   {"..jad.zzzzzzzz", true},          {"." + Long + ".AbCd0123", true},
      {".Game.jad.AbCd012", false},   {".Game.jad.AbCd01234", false},    {".Game.jad.AbCd-123", false},
      {"Game.jad.AbCd0123", false},   {".Game.txt.AbCd0123", false},      {"." + Long.substr(1) + ".AbCd0123", false},
      {".Game.jad", false},           {".jad.AbCd0123", false},
  };
  for (const auto& C : Cases) EXPECT_EQ(IsJadTemporaryName(C.Name), C.Is) << C.Name;
}

// Temporaries whose lock is free are a killed writer's: the walk's caller removes them at
// once; one a live writer holds, and whatever only looks like one, stays.
TEST_F(FolderWalk, OrphanTemporariesGoLiveOnesStay) {
  const std::string T = Dir.MakeDir("tree");
  MakeJar(T + "/Game.jar", "Real");
  const std::string Orphan = ".Game.jad.AbCd0123", Long = "." + std::string(200, 'x') + ".ZyXw9876";
  const std::string Live = ".Held.jad.QwEr4567", Folder = ".Dir.jad.AsDf1234", Link = ".Link.jad.ZxCv5678";
  for (const std::string& N : {Orphan, Long, Live}) WriteWholeFile(T + "/" + N, "half a JAD");
  ForceDirectories(T + "/sub");
  WriteWholeFile(T + "/sub/" + Orphan, "below");  // not walked without Recurse
  ASSERT_EQ(::mkdir((T + "/" + Folder).c_str(), 0755), 0);
  ASSERT_EQ(::symlink("Game.jar", (T + "/" + Link).c_str()), 0);
  WriteWholeFile(T + "/notes.jad.AbCd0123", "mine");
  const int Held = ::open((T + "/" + Live).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(Held, LOCK_EX | LOCK_NB), 0);

  std::vector<std::string> Offered;
  std::vector<TFoundJar> Jars;
  std::string Error;
  ASSERT_TRUE(WalkJars(
      T, false,
      [&](TFoundJar&& J) {
        Jars.push_back(std::move(J));
        return true;
      },
      {},
      [&](int Fd, const std::string& Name) {
        Offered.push_back(Name);
        return RemoveOrphanJadTemporary(Fd, Name);
      },
      Error));
  ::close(Held);
  std::sort(Offered.begin(), Offered.end());
  EXPECT_EQ(Offered, (std::vector<std::string>{Orphan, Live, Long}));  // files only
  EXPECT_EQ(Names(T), (std::vector<std::string>{Folder, Live, Link, "Game.jar", "notes.jad.AbCd0123", "sub"}));
  EXPECT_EQ(Names(T + "/sub"), std::vector<std::string>{Orphan});
  EXPECT_EQ(Jars.size(), 1u);
}

}  // namespace
