// The JAD's write and the JAR's read: what stands at the JAD's path and at the JAR's,
// concurrent writers, injected faults, full file systems, kills. In the process through
// MakeJadStep, and end to end through <build>/quillet without a window system.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/jad/interface_texts.h"
#include "app/jad/jad_maker.h"
#include "app/jad/jad_step.h"
#include "app/jad/zip_cask_settings.h"
#include "app/scratch/scratch_folder.h"
#include "archive/ZCStrFunc.h"
#include "archive/ZipCask.h"
#include "platform/FileServices.h"
#include "support/JadText.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "support/ZipBuilder.h"

namespace {

const std::string Quillet = std::string(QUILLET_BINARY_DIR) + "/quillet";
const std::string Manifest = "Manifest-Version: 1.0\r\nMIDlet-Name: Game\r\n";

std::string MakeJar(const std::string& Path, const std::string& Content = Manifest) {
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", Content).Deflate();
  B.Add("Game.class", "not really a class");
  return B.BuildTo(Path);
}

// The JAD as it must be: the manifest's lines, then the two lines (size from the file system).
std::string LinkTarget(const std::string& Path) {
  std::error_code E;
  return std::filesystem::read_symlink(Path, E).string();
}

bool MakeSocket(const std::string& Path) {
  int S = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un A{};
  A.sun_family = AF_UNIX;
  if (Path.size() >= sizeof A.sun_path) return false;
  std::strcpy(A.sun_path, Path.c_str());
  const bool Ok = ::bind(S, reinterpret_cast<sockaddr*>(&A), sizeof A) == 0;
  ::close(S);
  return Ok;
}

// ---------------------------------------------------------------- runs of the program

TRun RunQuillet(const std::string& Jar, const std::vector<std::string>& Extra = {}) {
  return RunProgram({Quillet, Jar}, Extra);
}

// Root may mount a small tmpfs; elsewhere the test is skipped.
class TSmallFs {
public:
  TSmallFs(const std::string& Path, const std::string& Size) : Path_(Path) {
    Mounted_ = ::geteuid() == 0 && ::mount("tmpfs", Path.c_str(), "tmpfs", 0, ("size=" + Size).c_str()) == 0;
  }
  ~TSmallFs() {
    if (Mounted_) ::umount2(Path_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return Mounted_; }
  // Fills what is left with one file.
  void Fill() const {
    const int Fd = ::open((Path_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string Block(4096, 'f');
    while (::write(Fd, Block.data(), Block.size()) > 0) {
    }
    while (::write(Fd, Block.data(), 1) > 0) {
    }
    ::close(Fd);
  }

private:
  std::string Path_;
  bool Mounted_ = false;
};

// ---------------------------------------------------------------- in the process

class JadStep : public ::testing::Test {
protected:
  void SetUp() override {
    InitCaseTables();
    SetRussianTexts();
    ConfigureZipCask(Cask);
  }
  TJadOutcome Step(const std::string& Jar, bool Replace = true, std::function<void()> Pump = {}) {
    TJadRequest R;
    R.JarPath = Jar;
    R.Replace = Replace;
    R.Pump = std::move(Pump);
    return MakeJadStep(Cask, Scratch, R);
  }
  // The step in a child that an alarm ends: for what could block. The answer is the
  // outcome's kind, or -1 when the alarm went off.
  int StepInChild(const std::string& Jar, bool Replace = true) {
    const pid_t Pid = ::fork();
    if (Pid == 0) {
      ::alarm(5);
      ::_exit(static_cast<int>(Step(Jar, Replace).Kind));
    }
    int Status = 0;
    ::waitpid(Pid, &Status, 0);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }

  TTempDir Dir, ScratchRoot;
  TScratchFolder Scratch{{ScratchRoot.Path()}};
  TZipCask Cask{nullptr};
};

struct TJadPathCase {
  const char* Name;
  std::function<void(const TTempDir&)> Plant;  // puts something at Game.jad (or elsewhere)
  bool Replace;
  TJadOutcomeKind Kind;
  std::string Says;                              // in the message (jkError) or the reason
  std::vector<std::string> After;                // the folder's names afterwards
  std::function<void(const TTempDir&)> Outside;  // checks what lies outside
};

TEST_F(JadStep, WhatStandsAtTheJadsPath) {
  const auto Unchanged = [](const char* File, const char* Content) {
    return [=](const TTempDir& D) { EXPECT_EQ(D.Read(File), Content) << File; };
  };
  const std::vector<TJadPathCase> Cases = {
      {"link to an existing file",
       [](const TTempDir& D) {
         D.Write("victim.txt", "victim");
         ::symlink("victim.txt", D.File("Game.jad").c_str());
       },
       true, TJadOutcomeKind::jkError, "/Game.jad\" is a symbolic link, which is left as it is",
       {"Game.jad", "Game.jar", "victim.txt"}, Unchanged("victim.txt", "victim")},
      {"dangling link, replace off",
       [](const TTempDir& D) { ::symlink("planted.desktop", D.File("Game.jad").c_str()); }, false,
       TJadOutcomeKind::jkError, "is a symbolic link", {"Game.jad", "Game.jar"},
       [](const TTempDir& D) { EXPECT_EQ(LinkTarget(D.File("Game.jad")), "planted.desktop"); }},
      {"link to a folder",
       [](const TTempDir& D) {
         D.MakeDir("sub");
         ::symlink("sub", D.File("Game.jad").c_str());
       },
       true, TJadOutcomeKind::jkError, "is a symbolic link", {"Game.jad", "Game.jar", "sub"},
       [](const TTempDir& D) { EXPECT_TRUE(Names(D.File("sub")).empty()); }},
      {"folder", [](const TTempDir& D) { D.MakeDir("Game.jad"); }, true, TJadOutcomeKind::jkError, "is a folder",
       {"Game.jad", "Game.jar"}, [](const TTempDir& D) { EXPECT_TRUE(Names(D.File("Game.jad")).empty()); }},
      {"socket", [](const TTempDir& D) { ASSERT_TRUE(MakeSocket(D.File("Game.jad"))); }, true,
       TJadOutcomeKind::jkError, "is a socket", {"Game.jad", "Game.jar"}, {}},
      {"read-only JAD",
       [](const TTempDir& D) { ::chmod(D.Write("Game.jad", "keep me").c_str(), 0444); }, true,
       TJadOutcomeKind::jkNotWritten, "/Game.jad\" is read-only", {"Game.jad", "Game.jar"},
       Unchanged("Game.jad", "keep me")},
      {"hard link to another file",
       [](const TTempDir& D) { ::link(D.Write("notes.txt", "my notes").c_str(), D.File("Game.jad").c_str()); }, true,
       TJadOutcomeKind::jkWritten, "", {"Game.jad", "Game.jar", "notes.txt"}, Unchanged("notes.txt", "my notes")},
  };
  for (const TJadPathCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTempDir Here;
    const std::string Jar = MakeJar(Here.File("Game.jar"));
    C.Plant(Here);
    const TJadOutcome Out = Step(Jar, C.Replace);
    EXPECT_EQ(Out.Kind, C.Kind) << Out.Message;
    const std::string& Said = C.Kind == TJadOutcomeKind::jkError ? Out.Message : Out.Reason;
    EXPECT_NE(Said.find(C.Says), std::string::npos) << Said;
    EXPECT_EQ(Names(Here.Path()), C.After);
    if (C.Outside) C.Outside(Here);
    if (C.Kind == TJadOutcomeKind::jkWritten) {
      EXPECT_EQ(Here.Read("Game.jad"), JadOf(Manifest, Jar, "Game.jar"));
    }
    EXPECT_TRUE(Names(Scratch.Path()).empty());
    EXPECT_FALSE(Cask.IsOpen());
  }
}

TEST_F(JadStep, AFifoAtTheJadsPathIsRefusedWithoutBlocking) {
  const std::string Jar = MakeJar(Dir.File("Game.jar"));
  ASSERT_EQ(::mkfifo(Dir.File("Game.jad").c_str(), 0644), 0);
  for (bool Replace : {true, false})
    EXPECT_EQ(StepInChild(Jar, Replace), static_cast<int>(TJadOutcomeKind::jkError)) << Replace;
  const TJadOutcome Out = Step(Jar);  // known now not to block
  EXPECT_EQ(Out.Message, "Cannot make the JAD of \"" + Jar + "\": \"" + Dir.File("Game.jad") +
                             "\" is a FIFO, which is left as it is");
  EXPECT_EQ(Names(Dir.Path()), (std::vector<std::string>{"Game.jad", "Game.jar"}));
}

// The JAD by path (the single-JAR mode) or by name in its open folder (the folder mode).
TJadRequest RequestFor(const std::string& Jar, int Folder) {
  TJadRequest R;
  R.JarPath = Jar;
  R.Replace = true;
  R.Folder = Folder;
  if (Folder >= 0) R.JarName = Jar.substr(Jar.rfind('/') + 1);
  return R;
}

// Sets the process's umask for a scope.
class TScopedUmask {
public:
  explicit TScopedUmask(mode_t Mask) : Old_(::umask(Mask)) {}
  ~TScopedUmask() { ::umask(Old_); }

private:
  mode_t Old_;
};

// A replaced JAD is a new file with the old one's permission bits, whatever the umask,
// and (for root) its owner; a new JAD has 0644 less the umask.
TEST_F(JadStep, AReplacedJadKeepsItsPermissionBitsAndOwner) {
  const bool Root = ::geteuid() == 0;
  const struct {
    int Old;  // -1: no JAD there
    mode_t Umask;
    unsigned After;
  } Cases[] = {
      {0640, 022, 0640}, {0600, 022, 0600}, {0664, 022, 0664}, {0604, 077, 0604},
      {0666, 0, 0666},   {0200, 022, 0200}, {-1, 022, 0644},   {-1, 027, 0640},
  };
  for (const auto& C : Cases) {
    for (const bool InFolder : {false, true}) {
      SCOPED_TRACE(std::to_string(C.Old) + " umask " + std::to_string(C.Umask) + (InFolder ? " in folder" : " by path"));
      TTempDir Here;
      const std::string Jar = MakeJar(Here.File("Game.jar"));
      const std::string Jad = Here.File("Game.jad");
      if (C.Old >= 0) {
        Here.Write("Game.jad", "old");
        ASSERT_EQ(::chmod(Jad.c_str(), static_cast<mode_t>(C.Old)), 0);
        if (Root) {
          ASSERT_EQ(::chown(Jad.c_str(), 4321, 4322), 0);
        }
      }
      const int Folder = InFolder ? ::open(Here.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
      TJadOutcome Out;
      {
        const TScopedUmask Mask(C.Umask);
        Out = MakeJadStep(Cask, Scratch, RequestFor(Jar, Folder));
      }
      if (Folder >= 0) ::close(Folder);
      EXPECT_EQ(Out.Kind, TJadOutcomeKind::jkWritten) << Out.Message << Out.Reason;
      struct stat St;
      ASSERT_EQ(::lstat(Jad.c_str(), &St), 0);
      EXPECT_EQ(St.st_mode & 07777, C.After);
      if (Root && C.Old >= 0) {
        EXPECT_EQ(St.st_uid, 4321u);
        EXPECT_EQ(St.st_gid, 4322u);
      }
      ::chmod(Jad.c_str(), 0644);  // 0200 lets no one but root read it
      EXPECT_EQ(ReadWholeFile(Jad), JadOf(Manifest, Jar, "Game.jar"));
      EXPECT_EQ(Names(Here.Path()), (std::vector<std::string>{"Game.jad", "Game.jar"}));
    }
  }
}

// A new JAD gets no name but its own, so nothing can be left beside it; a replaced one
// goes through one hidden temporary name.
TEST_F(JadStep, ANewJadIsNamedOnlyAsItself) {
  for (const bool InFolder : {false, true}) {
    for (const bool Replace : {false, true}) {
      SCOPED_TRACE(std::string(InFolder ? "in folder" : "by path") + (Replace ? ", replaced" : ", new"));
      TTempDir Here;
      const std::string Jar = MakeJar(Here.File("Game.jar"));
      if (Replace) Here.Write("Game.jad", "old");
      const int Watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      ASSERT_GE(::inotify_add_watch(Watch, Here.Path().c_str(), IN_CREATE | IN_MOVED_TO), 0);
      const int Folder = InFolder ? ::open(Here.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
      const TJadOutcome Out = MakeJadStep(Cask, Scratch, RequestFor(Jar, Folder));
      if (Folder >= 0) ::close(Folder);
      EXPECT_EQ(Out.Kind, TJadOutcomeKind::jkWritten) << Out.Message << Out.Reason;
      std::vector<std::string> Named;
      alignas(inotify_event) char Buf[4096];
      for (ssize_t Got; (Got = ::read(Watch, Buf, sizeof Buf)) > 0;)
        for (ssize_t At = 0; At < Got;) {
          const auto* E = reinterpret_cast<const inotify_event*>(Buf + At);
          Named.push_back(std::string(E->mask & IN_CREATE ? "+" : ">") + E->name);
          At += static_cast<ssize_t>(sizeof(inotify_event) + E->len);
        }
      ::close(Watch);
      if (!Replace) {
        EXPECT_EQ(Named, std::vector<std::string>{"+Game.jad"});
      } else {
        ASSERT_EQ(Named.size(), 2u);
        EXPECT_EQ(Named[0].rfind("+.Game.jad.", 0), 0u) << Named[0];
        EXPECT_EQ(Named[1], ">Game.jad");
      }
    }
  }
}

TEST_F(JadStep, AJarInAMissingFolderIsNotFoundAndNothingIsMade) {
  const TJadOutcome Out = Step(Dir.File("gone/Game.jar"));
  EXPECT_EQ(Out.Kind, TJadOutcomeKind::jkError);
  EXPECT_EQ(Out.Message, "File not found");
  EXPECT_EQ(Out.Reason, "No such file or directory");
  EXPECT_TRUE(Names(Dir.Path()).empty());
}

// A folder the user cannot write to: the JAD cannot be replaced, and the reason says why.
TEST_F(JadStep, AFolderWithoutWriteAccessKeepsItsJadAndLeavesNothing) {
  RUN_AS_UNPRIVILEGED_USER();
  const std::string Jar = MakeJar(Dir.File("Game.jar"));
  Dir.Write("Game.jad", "old");
  ::chmod(Jar.c_str(), 0644);
  ::chmod(Dir.Path().c_str(), 0555);
  const TJadOutcome Out = Step(Jar);
  ::chmod(Dir.Path().c_str(), 0755);
  EXPECT_EQ(Out.Kind, TJadOutcomeKind::jkNotWritten) << Out.Message;
  EXPECT_EQ(Out.Reason, "cannot create a file in \"" + Dir.Path() + "\": Permission denied");
  EXPECT_EQ(Dir.Read("Game.jad"), "old");
  EXPECT_EQ(Names(Dir.Path()), (std::vector<std::string>{"Game.jad", "Game.jar"}));
}

// What stands at the JAR's path: only a file (or a link to one) is opened, and only for
// reading. Devices need root to be made.
TEST_F(JadStep, WhatStandsAtTheJarsPath) {
  struct TCase {
    const char* Name;
    std::function<bool(const std::string&)> Make;
    std::string Says;
  };
  const std::vector<TCase> Cases = {
      {"FIFO", [](const std::string& P) { return ::mkfifo(P.c_str(), 0644) == 0; }, "it is a FIFO, not a file"},
      {"socket", MakeSocket, "it is a socket, not a file"},
      {"folder", [](const std::string& P) { return ::mkdir(P.c_str(), 0755) == 0; }, "it is a folder, not a file"},
      {"character device", [](const std::string& P) { return ::mknod(P.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
       "it is a character device, not a file"},
      {"block device", [](const std::string& P) { return ::mknod(P.c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0; },
       "it is a block device, not a file"},
      {"dangling link", [](const std::string& P) { return ::symlink("nowhere.jar", P.c_str()) == 0; },
       "File not found"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTempDir Here;
    const std::string Jar = Here.File("x.jar");
    if (!C.Make(Jar)) {
      std::printf("[ skipped  ] %s: cannot be made here (%s)\n", C.Name, std::strerror(errno));
      continue;
    }
    ASSERT_EQ(StepInChild(Jar), static_cast<int>(TJadOutcomeKind::jkError));
    const TJadOutcome Out = Step(Jar);
    EXPECT_NE(Out.Message.find(C.Says), std::string::npos) << Out.Message;
    EXPECT_EQ(Names(Here.Path()), std::vector<std::string>{"x.jar"});
    EXPECT_FALSE(Cask.IsOpen());
  }
}

// The JAR is opened for reading only: as a read-only file of an ordinary user it gets its
// JAD, and its own bytes and time stay as they were.
TEST_F(JadStep, TheJarIsOnlyRead) {
  const std::string Jar = MakeJar(Dir.File("Game.jar"));
  const std::string Before = Dir.Read("Game.jar");
  struct stat St0, St1;
  ::stat(Jar.c_str(), &St0);
  ::chmod(Jar.c_str(), 0444);
  const TJadOutcome Out = Step(Jar);
  EXPECT_EQ(Out.Kind, TJadOutcomeKind::jkWritten) << Out.Message;
  ::stat(Jar.c_str(), &St1);
  EXPECT_EQ(Dir.Read("Game.jar"), Before);
  EXPECT_EQ(St1.st_mtim.tv_nsec, St0.st_mtim.tv_nsec);
  EXPECT_EQ(St1.st_mtim.tv_sec, St0.st_mtim.tv_sec);
}

// A damaged JAR: the archive is closed, no descriptor of the JAR stays open.
TEST_F(JadStep, ADamagedJarIsClosedAfterTheError) {
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", Manifest).EditCentral([](TCentralHeader& H) { H.Crc32 ^= 1; });
  const std::string Jar = B.BuildTo(Dir.File("Bad.jar"));
  const TJadOutcome Out = Step(Jar);
  EXPECT_EQ(Out.Kind, TJadOutcomeKind::jkError);
  EXPECT_FALSE(Cask.IsOpen());
  for (const std::string& Fd : Names("/proc/self/fd")) EXPECT_NE(LinkTarget("/proc/self/fd/" + Fd), Jar);
  EXPECT_TRUE(Names(Scratch.Path()).empty());
}

// Another JAR put at the path while the step runs (after the extraction): the size is the
// size of the JAR whose manifest the JAD holds.
TEST_F(JadStep, ManifestAndSizeComeFromOneJar) {
  const std::string Jar = MakeJar(Dir.File("Game.jar"));
  const std::string Copy = Dir.Write("first.jar", Dir.Read("Game.jar"));
  const std::string Other = MakeJar(Dir.File("other.jar"), "Manifest-Version: 1.0\r\nMIDlet-Name: Other\r\n" +
                                                               std::string(5000, 'x') + "\r\n");
  ASSERT_NE(std::filesystem::file_size(Jar), std::filesystem::file_size(Other));
  int Pumps = 0;
  const TJadOutcome Out = Step(Jar, true, [&] {
    if (Pumps++ == 0) {
      ASSERT_EQ(::rename(Other.c_str(), Jar.c_str()), 0);
    }
  });
  EXPECT_EQ(Out.Kind, TJadOutcomeKind::jkWritten) << Out.Message;
  EXPECT_EQ(Dir.Read("Game.jad"), JadOf(Manifest, Copy, "Game.jar"));
}

// A manifest item that declares more than 16 MiB is refused before it is extracted.
TEST_F(JadStep, AManifestOverSixteenMebibytesIsRefused) {
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", std::string(16 * 1024 * 1024 + 1, '\n')).Deflate();
  const std::string Jar = B.BuildTo(Dir.File("Huge.jar"));
  const TJadOutcome Out = Step(Jar);
  EXPECT_EQ(Out.Kind, TJadOutcomeKind::jkError);
  EXPECT_EQ(Out.Message, "Cannot make the JAD of \"" + Jar +
                             "\": its manifest \"META-INF/MANIFEST.MF\" declares 16777217 bytes, more than a JAD "
                             "may hold (16 MiB)");
  EXPECT_EQ(Names(Dir.Path()), std::vector<std::string>{"Huge.jar"});
  EXPECT_TRUE(Names(Scratch.Path()).empty());

  ZipBuilder Fits;  // 16 MiB itself is taken
  Fits.Add("META-INF/MANIFEST.MF", std::string(16 * 1024 * 1024, 'A')).Deflate();
  const TJadOutcome Made = Step(Fits.BuildTo(Dir.File("Big.jar")));
  EXPECT_EQ(Made.Kind, TJadOutcomeKind::jkWritten) << Made.Message;
}

// The scratch folder on a file system that cannot take the manifest: reported as such.
TEST_F(JadStep, AFullScratchFolderIsReportedAsSuch) {
  TTempDir Mount;
  TSmallFs Fs(Mount.Path(), "64k");
  if (!Fs.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root (and a system that lets it)";
  TScratchFolder Small({Mount.Path()});
  Fs.Fill();
  const std::string Jar = MakeJar(Dir.File("Game.jar"), Manifest + std::string(200000, 'x') + "\r\n");
  TJadRequest R;
  R.JarPath = Jar;
  const TJadOutcome Out = MakeJadStep(Cask, Small, R);
  EXPECT_EQ(Out.Kind, TJadOutcomeKind::jkError);
  EXPECT_EQ(Out.Message, "The scratch folder \"" + Small.Path() + "\" cannot take the manifest of \"" + Jar +
                             "\": No space left on device");
  EXPECT_EQ(Names(Dir.Path()), std::vector<std::string>{"Game.jar"});
  EXPECT_TRUE(Names(Small.Path()).empty());  // nothing half-written stays
}

// ---------------------------------------------------------------- the program

class JadWrite : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(FileExists(Quillet)) << Quillet; }
  TTempDir Dir, Runtime;
};

TEST_F(JadWrite, AFifoSocketOrDeviceNamedLikeAJarIsRefusedOnTheCommandLine) {
  ASSERT_EQ(::mkfifo(Dir.File("f.jar").c_str(), 0644), 0);
  ASSERT_TRUE(MakeSocket(Dir.File("s.jar")));
  const bool Device = ::mknod(Dir.File("d.jar").c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0;
  for (const char* Name : {"f.jar", "s.jar", "d.jar"}) {
    if (!FileExists(Dir.File(Name)) && std::string(Name) == "d.jar" && !Device) continue;
    TRun R = RunProgram({Quillet, Dir.File(Name)}, {"XDG_RUNTIME_DIR=" + Runtime.Path()}, "", 10);
    EXPECT_EQ(R.Status, 2) << Name << ": " << R.Err;
    EXPECT_EQ(R.Err, "quillet: " + Dir.File(Name) + ": not a regular file\n");
  }
  std::vector<std::string> Expected = {"f.jar", "s.jar"};
  if (Device) Expected.insert(Expected.begin(), "d.jar");
  EXPECT_EQ(Names(Dir.Path()), Expected);
}

// Two instances on Game.jar and Game.JAR (a file manager starts one per selected file)
// write one Game.jad: whole, one of the two, never a mix.
TEST_F(JadWrite, TwoWritersOfOneJadLeaveOneWholeJad) {
  const std::string A = Manifest + "MIDlet-Description: " + std::string(3000, 'a') + "\r\n";
  const std::string B = "Manifest-Version: 1.0\r\nMIDlet-Name: Other\r\n";
  constexpr int Rounds = 200, AtOnce = 8;
  std::set<std::string> Seen;
  for (int First = 0; First < Rounds; First += AtOnce) {
    std::vector<std::unique_ptr<TTempDir>> Folders;
    std::vector<TChild> Children;
    for (int I = First; I < std::min(Rounds, First + AtOnce); ++I) {
      Folders.push_back(std::make_unique<TTempDir>());
      const TTempDir& F = *Folders.back();
      MakeJar(F.File("Game.jar"), A);
      MakeJar(F.File("Game.JAR"), B);
      F.Write("Game.jad", "an old JAD\r\n" + std::string(5000, 'o'));
      Children.emplace_back(std::vector<std::string>{Quillet, F.File("Game.jar")},
                            std::vector<std::string>{"XDG_RUNTIME_DIR=" + Runtime.Path()});
      Children.emplace_back(std::vector<std::string>{Quillet, F.File("Game.JAR")},
                            std::vector<std::string>{"XDG_RUNTIME_DIR=" + Runtime.Path()});
    }
    for (TChild& C : Children) {
      TRun R = C.Finish();
      EXPECT_EQ(R.Status, 0) << R.Err;
    }
    for (const auto& F : Folders) {
      const std::string Jad = F->Read("Game.jad");
      const std::string FromA = JadOf(A, F->File("Game.jar"), "Game.jar");
      const std::string FromB = JadOf(B, F->File("Game.JAR"), "Game.JAR");
      EXPECT_TRUE(Jad == FromA || Jad == FromB) << F->Path() << ":\n" << Jad.substr(0, 200);
      Seen.insert(Jad == FromA ? "A" : Jad == FromB ? "B" : "mix");
      EXPECT_EQ(Names(F->Path()), (std::vector<std::string>{"Game.JAR", "Game.jad", "Game.jar"}));
    }
  }
  EXPECT_EQ(Seen.count("mix"), 0u);
}

TEST_F(JadWrite, EightInstancesOnOneJarLeaveItsJad) {
  const std::string Jar = MakeJar(Dir.File("Game.jar"), Manifest + std::string(20000, 'z') + "\r\n");
  for (int Round = 0; Round < 10; ++Round) {
    std::vector<TChild> Children;
    for (int I = 0; I < 8; ++I)
      Children.emplace_back(std::vector<std::string>{Quillet, Jar},
                            std::vector<std::string>{"XDG_RUNTIME_DIR=" + Runtime.Path()});
    for (TChild& C : Children) EXPECT_EQ(C.Finish().Status, 0);
    EXPECT_EQ(Dir.Read("Game.jad"), JadOf(Manifest + std::string(20000, 'z') + "\r\n", Jar, "Game.jar"));
    EXPECT_EQ(Names(Dir.Path()), (std::vector<std::string>{"Game.jad", "Game.jar"}));
  }
}

// Every write, read, close and rename of the step failing in turn, with EIO and with
// ENOSPC: a failure is reported with exit 1 and the old JAD stays; no temporary file.
TEST_F(JadWrite, InjectedFaultsLeaveTheOldJad) {
  const std::string Shim = QUILLET_FAULT_SHIM;
  ASSERT_TRUE(FileExists(Shim)) << Shim;
  const std::string Body = Manifest + "MIDlet-Description: " + std::string(100000, 'd') + "\r\n";
  const std::string Jar = MakeJar(Dir.File("Game.jar"), Body);
  const std::string New = JadOf(Body, Jar, "Game.jar");
  const std::string Old = "MIDlet-Name: Game\r\nMy-Own-Line: written by hand\r\n";
  TTempDir MarkDir;
  int Failed = 0, Fired = 0;
  for (const char* Op : {"write", "read", "close", "rename"}) {
    for (int Errno : {EIO, ENOSPC}) {
      int FailedHere = 0;
      for (int Nth = 1; Nth < 200; ++Nth) {
        SCOPED_TRACE(std::string(Op) + " #" + std::to_string(Nth) + " errno " + std::to_string(Errno));
        Dir.Write("Game.jad", Old);
        const std::string Marker = MarkDir.File("fired");
        ::unlink(Marker.c_str());
        std::string Asan = "verify_asan_link_order=0";
        if (const char* A = std::getenv("ASAN_OPTIONS")) Asan = std::string(A) + ":" + Asan;
        TRun R = RunProgram({Quillet, Jar},
                            {"LD_PRELOAD=" + Shim, "ASAN_OPTIONS=" + Asan, "XDG_RUNTIME_DIR=" + Runtime.Path(),
                             std::string("QUILLET_FAULT_OP=") + Op, "QUILLET_FAULT_NTH=" + std::to_string(Nth),
                             "QUILLET_FAULT_ERRNO=" + std::to_string(Errno),
                             "QUILLET_FAULT_PATHS=" + Dir.Path() + "|" + Runtime.Path(), "QUILLET_FAULT_MARK=" + Marker},
                            "", 30);
        const bool Hit = FileExists(Marker);
        if (!Hit) {
          EXPECT_EQ(R.Status, 0) << R.Err;
          EXPECT_EQ(Dir.Read("Game.jad"), New);
          break;
        }
        ++Fired;
        // A close of a file only read, or of a scratch file already whole, changes nothing.
        ASSERT_TRUE(R.Status == 0 || R.Status == 1) << R.Status << " " << R.Err;
        if (R.Status == 1) {
          ++Failed, ++FailedHere;
          EXPECT_EQ(Dir.Read("Game.jad"), Old);
          EXPECT_NE(R.Err.find('\n'), std::string::npos);
        } else {
          EXPECT_EQ(Dir.Read("Game.jad"), New) << R.Err;
        }
        EXPECT_EQ(Names(Dir.Path()), (std::vector<std::string>{"Game.jad", "Game.jar"}));
        EXPECT_TRUE(Names(Runtime.Path()).empty());
      }
      EXPECT_GT(FailedHere, 0) << Op << " " << Errno;
    }
  }
  std::printf("[ faults   ] %d injected, %d reported with exit 1\n", Fired, Failed);
}

// The JAD's file system runs full while a JAD with hand-written lines is replaced.
TEST_F(JadWrite, AFullFileSystemKeepsTheOldJad) {
  TSmallFs Fs(Dir.Path(), "256k");
  if (!Fs.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root (and a system that lets it)";
  const std::string Body = Manifest + "MIDlet-Description: " + std::string(400000, 'd') + "\r\n";
  const std::string Jar = MakeJar(Dir.File("Game.jar"), Body);
  const std::string Old = "MIDlet-Name: Game\r\nMy-Own-Line: written by hand\r\n";
  Dir.Write("Game.jad", Old);
  TRun R = RunQuillet(Jar, {"XDG_RUNTIME_DIR=" + Runtime.Path()});
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err, "Непредвиденная ошибка\ncannot write \"" + Dir.File("Game.jad") + "\": No space left on device\n");
  EXPECT_EQ(Dir.Read("Game.jad"), Old);
  EXPECT_EQ(Names(Dir.Path()), (std::vector<std::string>{"Game.jad", "Game.jar"}));
}

TEST_F(JadWrite, AFullScratchFileSystemIsNamedOnTheCommandLine) {
  TSmallFs Fs(Runtime.Path(), "64k");
  if (!Fs.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root (and a system that lets it)";
  Fs.Fill();
  const std::string Jar = MakeJar(Dir.File("Game.jar"), Manifest + std::string(200000, 'x') + "\r\n");
  Dir.Write("Game.jad", "old");
  TRun R = RunQuillet(Jar, {"XDG_RUNTIME_DIR=" + Runtime.Path()});
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err.rfind("The scratch folder \"" + Runtime.Path() + "/quillet-", 0), 0u) << R.Err;
  EXPECT_NE(R.Err.find("cannot take the manifest of \"" + Jar + "\": No space left on device.\n"), std::string::npos)
      << R.Err;
  EXPECT_EQ(Dir.Read("Game.jad"), "old");
  EXPECT_EQ(Names(Runtime.Path()), std::vector<std::string>{"filler"});
}

// Killed at random moments while it makes the JAD of a JAR with a manifest of a few MiB:
// the JAD is the old one or the whole new one, never anything else; after SIGTERM (which
// the program catches) no scratch folder is left either.
TEST_F(JadWrite, KilledAtAnyMomentTheJadIsOldOrNew) {
  std::string Body = Manifest;
  for (int I = 0; Body.size() < 3 * 1024 * 1024; ++I) Body += "X-Line-" + std::to_string(I) + ": " + std::string(60, 'k') + "\r\n";
  const std::string Jar = MakeJar(Dir.File("Game.jar"), Body);
  const std::string New = JadOf(Body, Jar, "Game.jar");
  const std::string Old = "MIDlet-Name: Game\r\nMy-Own-Line: written by hand\r\n";
  // How long a whole run takes, less most of its 100 ms wait at the end.
  Dir.Write("Game.jad", Old);
  const auto T0 = std::chrono::steady_clock::now();
  ASSERT_EQ(RunQuillet(Jar, {"XDG_RUNTIME_DIR=" + Runtime.Path()}).Status, 0);
  const auto Whole = std::chrono::steady_clock::now() - T0;
  const int64_t Span = std::max<int64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(Whole - std::chrono::milliseconds(80)).count(), 2000);
  std::mt19937 Random(15);
  const std::pair<int, int> Signals[] = {{SIGKILL, 300}, {SIGTERM, 100}};
  for (const auto& [Signal, Runs] : Signals) {
    SCOPED_TRACE(Signal == SIGKILL ? "SIGKILL" : "SIGTERM");
    int Olds = 0, News = 0, Litter = 0, Scratch = 0;
    for (int Run = 0; Run < Runs; ++Run) {
      Dir.Write("Game.jad", Old);
      TChild C({Quillet, Jar}, {"XDG_RUNTIME_DIR=" + Runtime.Path()});
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, Span)(Random)));
      C.Signal(Signal);
      C.Finish(10);
      const std::string Jad = Dir.Read("Game.jad");
      ASSERT_TRUE(Jad == Old || Jad == New) << "run " << Run << ": " << Jad.size() << " bytes";
      ++(Jad == Old ? Olds : News);
      for (const std::string& N : Names(Dir.Path()))
        if (N != "Game.jad" && N != "Game.jar") ++Litter, ::unlink(Dir.File(N).c_str());
      Scratch += static_cast<int>(Names(Runtime.Path()).size());
      RemoveTree(Runtime.Path()), ::mkdir(Runtime.Path().c_str(), 0700);
    }
    std::printf("[ kills    ] %d x signal %d over %.1f ms: %d old JADs, %d new, %d temporary files and %d scratch "
                "folders left\n",
                Runs, Signal, Span / 1000.0, Olds, News, Litter, Scratch);
    EXPECT_GT(Olds, 0);
    EXPECT_GT(News, 0);
    if (Signal == SIGTERM) {
      EXPECT_EQ(Scratch, 0);
      EXPECT_EQ(Litter, 0);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
