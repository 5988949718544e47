// End to end: <build>/quillet where no window system answers, and signals that end a run
// (at the console's password prompt, on a terminal of the test's own).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/scratch_folder.h"
#include "platform/FileServices.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"
#include "support/Xvfb.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const std::string Quillet = std::string(QUILLET_BINARY_DIR) + "/quillet";

// This environment without a window system, plus Extra ("NAME=value").
std::vector<std::string> RunEnvironment(const std::vector<std::string>& Extra) {
  std::vector<std::string> Env;
  for (char** E = environ; *E; ++E) {
    const std::string V = *E;
    bool Drop = false;
    for (const char* Name : {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "XDG_SESSION_TYPE="})
      Drop |= V.rfind(Name, 0) == 0;
    for (const std::string& X : Extra) Drop |= V.rfind(X.substr(0, X.find('=') + 1), 0) == 0;
    if (!Drop) Env.push_back(V);
  }
  Env.insert(Env.end(), Extra.begin(), Extra.end());
  return Env;
}

[[noreturn]] void ExecIn(const std::vector<std::string>& Command, const std::vector<std::string>& Env) {
  std::vector<char*> Argv, Envp;
  for (const std::string& A : Command) Argv.push_back(const_cast<char*>(A.c_str()));
  Argv.push_back(nullptr);
  for (const std::string& E : Env) Envp.push_back(const_cast<char*>(E.c_str()));
  Envp.push_back(nullptr);
  ::execve(Argv[0], Argv.data(), Envp.data());
  ::_exit(127);
}

// The status a shell reports: the exit code, or 128 + the signal that ended it; -1 when
// the child had to be killed after Seconds.
int WaitWithin(pid_t Pid, int Seconds) {
  const auto Deadline = Clock::now() + std::chrono::seconds(Seconds);
  int Status = 0;
  for (;;) {
    const pid_t Got = ::waitpid(Pid, &Status, WNOHANG);
    if (Got == Pid) return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
    if (Got < 0 && errno != EINTR) return -1;
    if (Clock::now() > Deadline) {
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, &Status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

struct TRun {
  int Status = -1;
  std::string Err;
};

// A run with standard input from /dev/null and standard error captured, killed after 30 s.
TRun RunProgram(const std::vector<std::string>& Command, const std::vector<std::string>& Extra) {
  const std::vector<std::string> Env = RunEnvironment(Extra);
  TTempDir ErrDir;
  const std::string ErrFile = ErrDir.File("err");
  const pid_t Pid = ::fork();
  if (Pid == 0) {
    const int Null = ::open("/dev/null", O_RDWR);
    const int Err = ::open(ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(Null, 0);
    ::dup2(Null, 1);
    ::dup2(Err, 2);
    ExecIn(Command, Env);
  }
  TRun R;
  R.Status = WaitWithin(Pid, 30);
  R.Err = ReadWholeFile(ErrFile);
  return R;
}

void Tool(const std::string& Folder, const std::string& Command) {
  const std::string Line = "cd '" + Folder + "' && (" + Command + ") >/dev/null 2>&1";
  ASSERT_EQ(std::system(Line.c_str()), 0) << Command;
}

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
  const std::string Rt = "XDG_RUNTIME_DIR=" + Runtime.Path();
  const std::vector<std::vector<std::string>> Cases = {
      {"DISPLAY=" + Stale},                                  // ssh -X gone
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
  const std::pair<std::vector<std::string>, std::string> Cases[] = {
      {{"DISPLAY=" + Stale}, "the X display \"" + Stale + "\" does not answer"},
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
  const std::vector<std::string> Env = RunEnvironment(Extra);
  TTempDir ErrDir;
  const std::string ErrFile = ErrDir.File("err");
  const pid_t Pid = ::fork();
  if (Pid == 0) {
    const int Null = ::open("/dev/null", O_RDWR);
    const int Err = ::open(ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(Null, 0);
    ::dup2(Null, 1);
    ::dup2(Err, 2);
    ExecIn({Quillet}, Env);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  int Status = 0;
  EXPECT_EQ(::waitpid(Pid, &Status, WNOHANG), 0) << Extra[0] << ": ended with " << Status << ": "
                                                 << ReadWholeFile(ErrFile);
  ::kill(Pid, SIGTERM);
  EXPECT_EQ(WaitWithin(Pid, 20), 128 + SIGTERM) << Extra[0];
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

// quillet on a terminal of the test's own; the test keeps the terminal's other end, so
// its settings can be read after the program has gone.
class TTerminalRun {
public:
  TTerminalRun(const std::string& Jar, const std::vector<std::string>& Extra) {
    const std::vector<std::string> Env = RunEnvironment(Extra);
    if (::openpty(&Master_, &Slave_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    Pid_ = ::fork();
    if (Pid_ == 0) {
      ::setsid();
      ::ioctl(Slave_, TIOCSCTTY, 0);
      for (int Fd : {0, 1, 2}) ::dup2(Slave_, Fd);
      ::close(Master_);
      ::close(Slave_);
      ExecIn({Quillet, Jar}, Env);
    }
  }
  ~TTerminalRun() {
    if (Pid_ > 0 && !Done_) {
      ::kill(Pid_, SIGKILL);
      ::waitpid(Pid_, nullptr, 0);
    }
    ::close(Master_);
    ::close(Slave_);
  }
  // Reads the screen until Text shows, for at most 20 s.
  bool WaitFor(const std::string& Text) {
    const auto Deadline = Clock::now() + std::chrono::seconds(20);
    while (Screen_.find(Text) == std::string::npos && Clock::now() < Deadline) Drain(100);
    return Screen_.find(Text) != std::string::npos;
  }
  bool EchoOn() const {
    termios T;
    return ::tcgetattr(Slave_, &T) == 0 && (T.c_lflag & ECHO);
  }
  void Type(const std::string& Keys) { ::write(Master_, Keys.data(), Keys.size()); }
  void Signal(int Sig) { ::kill(Pid_, Sig); }
  int Finish() {
    const auto Deadline = Clock::now() + std::chrono::seconds(20);
    int Status = 0;
    for (;;) {
      Drain(10);
      if (::waitpid(Pid_, &Status, WNOHANG) == Pid_) break;
      if (Clock::now() > Deadline) return -1;
    }
    Done_ = true;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
  }
  const std::string& Screen() const { return Screen_; }

private:
  void Drain(int Ms) {
    struct pollfd P = {Master_, POLLIN, 0};
    if (::poll(&P, 1, Ms) <= 0) return;
    char Buf[1024];
    const ssize_t Got = ::read(Master_, Buf, sizeof Buf);
    if (Got > 0) Screen_.append(Buf, static_cast<size_t>(Got));
  }
  int Master_ = -1, Slave_ = -1;
  pid_t Pid_ = -1;
  bool Done_ = false;
  std::string Screen_;
};

std::string EncryptedJar(const TTempDir& Dir) {
  // Made with a fixed encryption header: zip -P picks a random one, and one in 256 of
  // those lets a wrong password (or none) pass the check byte and fail later instead.
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", Manifest).Deflate().Encrypt("secret");
  B.BuildTo(Dir.File("Enc.jar"));
  return Dir.File("Enc.jar");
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
    TTerminalRun T(Jar, {"XDG_RUNTIME_DIR=" + Runtime.Path()});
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
    TTerminalRun T(Enc, {"XDG_RUNTIME_DIR=" + Runtime.Path()});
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
