// End to end: <build>/quillet where no window system answers, and signals that end a run
// (at the console's password prompt, on a terminal of the test's own).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "app/scratch/scratch_folder.h"
#include "platform/FileServices.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"
#include "support/ZipBuilder.h"

namespace {

const std::string Quillet = std::string(QUILLET_BINARY_DIR) + "/quillet";

const std::string Manifest = "Manifest-Version: 1.0\r\nMIDlet-Name: Game\r\nMIDlet-Version: 1.0\r\n\r\n";

// Game.jar by Python's zipfile, and the JAD it must get (its size from the file system).
std::string MakeGameJar(const TTempDir& Dir, const std::string& Name = "Game.jar") {
  Dir.Write("m.txt", Manifest);
  Tool(Dir.Path(), "python3 -c \"import zipfile; z=zipfile.ZipFile('" + Name +
                       "','w'); z.write('m.txt','META-INF/MANIFEST.MF'); z.close()\"");
  return Dir.File(Name);
}

std::string ExpectedJad(const std::string& Jar, const std::string& Name) {
  return "Manifest-Version: 1.0\r\nMIDlet-Name: Game\r\nMIDlet-Version: 1.0\r\nMIDlet-Jar-Size: " +
         std::to_string(FileSize(Jar)) + "\r\nMIDlet-Jar-URL: " + Name + "\r\n";
}

// The scratch folders in Root.
std::vector<std::string> ScratchIn(const std::string& Root) {
  std::vector<TFolderEntry> Entries;
  std::vector<std::string> Out;
  if (ListFolder(Root, Entries))
    for (const TFolderEntry& E : Entries)
      if (IsScratchFolderName(E.Name)) Out.push_back(E.Name);
  return Out;
}

class Console : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(FileExists(Quillet)) << Quillet; }
  TTempDir Dir, Runtime;
};

TEST_F(Console, UnreachableWindowSystemGivesTheConsoleFaceAndAJad) {
  const std::string Jar = MakeGameJar(Dir);
  const std::string Stale = StaleXDisplay();
  const TSilentXDisplay Silent;
  const std::string Rt = "XDG_RUNTIME_DIR=" + Runtime.Path();
  const std::vector<std::vector<std::string>> Cases = {
      {"DISPLAY=" + Stale},                                  // ssh -X gone
      {"DISPLAY=" + Silent.Display()},                       // a server that never answers
      {"QT_QPA_PLATFORM=wayland", Rt},                     // no compositor
      {"WAYLAND_DISPLAY=wayland-77", "DISPLAY=" + Stale, Rt},
      {"XDG_SESSION_TYPE=wayland", Rt},
      {"QT_QPA_PLATFORM=nonsense"},                          // no such plugin
      {"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=" + Stale, Rt},
      {"QT_QPA_PLATFORM=xcb"},                               // and no DISPLAY
  };
  for (const auto& Env : Cases) {
    ::unlink(Dir.File("Game.jad").c_str());
    TRun R = RunProgram({Quillet, Jar}, Env);
    EXPECT_EQ(R.Status, 0) << Env[0] << ": " << R.Err;
    EXPECT_EQ(R.Err, "") << Env[0];
    EXPECT_EQ(FileExists(Dir.File("Game.jad")) ? Dir.Read("Game.jad") : "", ExpectedJad(Jar, "Game.jar")) << Env[0];
  }
}

TEST_F(Console, NoArgumentAndAnUnreachableDisplaySaysWhyAndEndsWithOne) {
  const std::string Stale = StaleXDisplay();
  const TSilentXDisplay Silent;
  const std::pair<std::vector<std::string>, std::string> Cases[] = {
      {{"DISPLAY=" + Stale}, "the X display \"" + Stale + "\" does not answer"},
      {{"DISPLAY=" + Silent.Display()}, "the X display \"" + Silent.Display() + "\" does not answer within 2 s"},
      {{"QT_QPA_PLATFORM=nonsense"}, "no Qt platform plugin \"nonsense\""},
      {{}, "DISPLAY and WAYLAND_DISPLAY are not set"},
  };
  for (const auto& [Env, Why] : Cases) {
    TRun R = RunProgram({Quillet}, Env);
    EXPECT_EQ(R.Status, 1) << Why;
    EXPECT_EQ(R.Err, "quillet: no window system to open the window in (" + Why +
                         ").\nTo make a JAD without one: quillet FILE.jar\n");
  }
}

// quillet without a JAR where a window can open: still running (the window open) after
// 1.5 s, then ended by SIGTERM with 143.
void ExpectTheWindowStaysOpen(const std::vector<std::string>& Extra) {
  TChild C({Quillet}, Extra);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const bool Open = C.Running();
  C.Signal(SIGTERM);
  const TRun R = C.Finish(20);
  EXPECT_TRUE(Open) << Extra[0] << ": ended with " << R.Status << ": " << R.Err;
  EXPECT_EQ(R.Status, 128 + SIGTERM) << Extra[0];
}

// A platform that needs no server opens the window after an entry that cannot.
TEST_F(Console, OffscreenAfterAnUnreachableEntryOpensTheWindow) {
  ExpectTheWindowStaysOpen({"QT_QPA_PLATFORM=nonsense;offscreen", "XDG_RUNTIME_DIR=" + Runtime.Path()});
}

// An X server with no other client resets when the last one leaves: the program's own
// try of the connection must not turn Qt away (seen on a loaded machine, 15 of 15 runs).
TEST_F(Console, XServerWithNoOtherClientOpensTheWindow) {
  TXvfb X;
  if (X.Display().empty()) GTEST_SKIP() << "no Xvfb";
  for (int Round = 0; Round < 3; ++Round)
    ExpectTheWindowStaysOpen({"DISPLAY=" + X.Display(), "XDG_RUNTIME_DIR=" + Runtime.Path()});
}

std::string EncryptedJar(const TTempDir& Dir) {
  return EncryptedManifestJar(Dir.File("Enc.jar"), Manifest, "secret");
}

struct TSignalCase {
  const char* Name;
  int Signal;  // sent by kill, or 0: Ctrl-C typed at the terminal
  int Status;
};

TEST_F(Console, SignalAtThePasswordPromptRestoresTheTerminalAndLeavesNoScratch) {
  const std::string Jar = EncryptedJar(Dir);
  const TSignalCase Cases[] = {
      {"Ctrl-C", 0, 130}, {"SIGINT", SIGINT, 130}, {"SIGTERM", SIGTERM, 143}, {"SIGHUP", SIGHUP, 129}};
  for (const TSignalCase& C : Cases) {
    TTerminalRun T({Quillet, Jar}, {"XDG_RUNTIME_DIR=" + Runtime.Path()});
    ASSERT_TRUE(T.WaitFor("Enter password: ")) << C.Name << ": " << T.Screen();
    // The prompt has turned echo off, and the manifest's scratch folder is there.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(T.EchoOn()) << C.Name;
    EXPECT_EQ(ScratchIn(Runtime.Path()).size(), 1u) << C.Name;
    if (C.Signal)
      T.Signal(C.Signal);
    else
      T.Type("\x03");
    EXPECT_EQ(T.Finish(), C.Status) << C.Name << ": " << T.Screen();
    EXPECT_TRUE(T.EchoOn()) << C.Name;
    EXPECT_EQ(ScratchIn(Runtime.Path()), std::vector<std::string>{}) << C.Name;
    EXPECT_FALSE(FileExists(Dir.File("Enc.jad"))) << C.Name;
  }
}

// A folder ages by its last change; the sweep takes none younger than ten minutes.
void MakeOld(const std::string& Path) {
  const timespec Times[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), Times, AT_SYMLINK_NOFOLLOW), 0) << Path;
}

TEST_F(Console, KilledInstanceLeavesScratchThatTheNextStartRemoves) {
  const std::string Enc = EncryptedJar(Dir);
  const std::string Jar = MakeGameJar(Dir);
  std::vector<std::string> Left;
  {
    TTerminalRun T({Quillet, Enc}, {"XDG_RUNTIME_DIR=" + Runtime.Path()});
    ASSERT_TRUE(T.WaitFor("Enter password: ")) << T.Screen();
    T.Signal(SIGKILL);
    EXPECT_EQ(T.Finish(), 128 + SIGKILL);
    Left = ScratchIn(Runtime.Path());
    ASSERT_EQ(Left.size(), 1u);  // nothing can clean up after SIGKILL
  }
  // A live instance's folder, as old: its lock keeps it.
  TScratchFolder Live({Runtime.Path()});
  MakeOld(Runtime.File(Left[0]));
  MakeOld(Live.Path());

  TRun R = RunProgram({Quillet, Jar}, {"XDG_RUNTIME_DIR=" + Runtime.Path()});
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(Dir.Read("Game.jad"), ExpectedJad(Jar, "Game.jar"));
  const std::vector<std::string> Now = ScratchIn(Runtime.Path());
  EXPECT_EQ(std::count(Now.begin(), Now.end(), Left[0]), 0);
  EXPECT_TRUE(DirectoryExists(Live.Path()));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
