// End to end: <build>/quillet X.jar ended by a terminating signal while it writes the JAD
// (held there by the pause shim), with a display (Xvfb, so Qt's threads run) and
// without, and run with standard error a pipe that nobody reads.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileServices.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"
#include "support/ZipBuilder.h"

namespace {

const std::string Quillet = std::string(QUILLET_BINARY_DIR) + "/quillet";
const std::string Manifest = "Manifest-Version: 1.0\r\nMIDlet-Name: Game\r\n";

std::string MakeJar(const std::string& Path) {
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", Manifest).Deflate();
  B.Add("Game.class", "not really a class");
  return B.BuildTo(Path);
}

std::string JadOf(const std::string& Jar) {
  return Manifest + "MIDlet-Jar-Size: " + std::to_string(FileSize(Jar)) + "\r\nMIDlet-Jar-URL: Game.jar\r\n";
}

// The pause shim with the sanitizers' runtime: it need not come first.
std::string AsanOptions() {
  std::string Asan = "verify_asan_link_order=0";
  if (const char* A = std::getenv("ASAN_OPTIONS")) Asan = std::string(A) + ":" + Asan;
  return "ASAN_OPTIONS=" + Asan;
}

bool WaitForFile(const std::string& Path, int Seconds = 30) {
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  while (!FileExists(Path)) {
    if (std::chrono::steady_clock::now() > Until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class Signals : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FileExists(Quillet)) << Quillet;
    const rlimit NoCore{0, 0};  // SIGQUIT's default action would leave a core file
    ::setrlimit(RLIMIT_CORE, &NoCore);
  }
  TTempDir Dir, Runtime, Marks;
};

// The signal comes while the JAD's temporary file has its name and waits for its rename:
// the program ends by it once the rename is done, with the new JAD, no temporary file and
// no scratch folder. With a display Qt's threads would take it there and end the program
// at once.
TEST_F(Signals, SignalDuringTheJadsRenameLeavesTheNewJadAndNothingElse) {
  TXvfb X;
  const std::string Jar = MakeJar(Dir.File("Game.jar"));
  for (const bool Display : {true, false}) {
    if (Display && X.Display().empty()) {
      ADD_FAILURE() << "no Xvfb";
      continue;
    }
    for (const int Signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
      SCOPED_TRACE(std::string(Display ? "display, " : "no display, ") + strsignal(Signal));
      Dir.Write("Game.jad", "old");
      const std::string Mark = Marks.File("renaming");
      ::unlink(Mark.c_str());
      std::vector<std::string> Env = {"LD_PRELOAD=" + std::string(QUILLET_PAUSE_SHIM), AsanOptions(),
                                      "QUILLET_PAUSE_CALL=rename", "QUILLET_PAUSE_MATCH=Game.jad",
                                      "QUILLET_PAUSE_MS=1000", "QUILLET_PAUSE_MARK=" + Mark,
                                      "XDG_RUNTIME_DIR=" + Runtime.Path()};
      if (Display) Env.push_back("DISPLAY=" + X.Display());
      TChild C({Quillet, Jar}, Env);
      ASSERT_TRUE(WaitForFile(Mark)) << C.Finish(5).Err;
      C.Signal(Signal);
      const TRun R = C.Finish(30);
      EXPECT_EQ(R.Status, 128 + Signal) << R.Err;
      EXPECT_EQ(Names(Dir.Path()), (std::vector<std::string>{"Game.jad", "Game.jar"}));
      EXPECT_EQ(Dir.Read("Game.jad"), JadOf(Jar));
      EXPECT_EQ(Names(Runtime.Path()), std::vector<std::string>{});
      for (const std::string& N : Names(Dir.Path()))
        if (N != "Game.jad" && N != "Game.jar") ::unlink(Dir.File(N).c_str());
      for (const std::string& N : Names(Runtime.Path())) RemoveTree(Runtime.File(N));
    }
  }
}

// quillet Jar with standard error a pipe whose reader has gone (a file manager that closed
// it): its status; standard input and output are /dev/null.
int RunWithClosedStderr(const std::string& Jar, const std::string& RuntimeDir) {
  const std::vector<std::string> Env = EnvironmentWithoutDisplay({"XDG_RUNTIME_DIR=" + RuntimeDir});
  std::vector<char*> Envp;
  for (const std::string& E : Env) Envp.push_back(const_cast<char*>(E.c_str()));
  Envp.push_back(nullptr);
  char* Argv[] = {const_cast<char*>(Quillet.c_str()), const_cast<char*>(Jar.c_str()), nullptr};
  int Pipe[2];
  if (::pipe(Pipe) != 0) return -2;
  const pid_t Pid = ::fork();
  if (Pid == 0) {
    const int Null = ::open("/dev/null", O_RDWR);
    ::dup2(Null, 0);
    ::dup2(Null, 1);
    ::dup2(Pipe[1], 2);
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    ::signal(SIGPIPE, SIG_DFL);  // as a file manager starts it, whatever the test runner does
    ::execve(Argv[0], Argv, Envp.data());
    ::_exit(127);
  }
  ::close(Pipe[0]);
  ::close(Pipe[1]);
  int Raw = 0;
  for (int Tick = 0; Tick < 6000; ++Tick) {  // 30 s at most
    if (::waitpid(Pid, &Raw, WNOHANG) == Pid) return WIFEXITED(Raw) ? WEXITSTATUS(Raw) : 128 + WTERMSIG(Raw);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(Pid, SIGKILL);
  ::waitpid(Pid, nullptr, 0);
  return -1;
}

// SIGPIPE must not end it half-way: the report that cannot be shown is still a failure
// (status 1), and nothing is left; a JAD that needs no report is still made.
TEST_F(Signals, ClosedStandardErrorIsAFailedReportNotTheEnd) {
  ZipBuilder NoManifest;
  NoManifest.Add("META-INF/OTHER.MF", Manifest);
  NoManifest.BuildTo(Dir.File("NoManifest.jar"));
  Dir.Write("NotAJar.jar", std::string(500, 'x'));
  const std::string Game = MakeJar(Dir.File("Game.jar"));
  const struct {
    const char* Jar;
    int Status;
    std::vector<std::string> After;
  } Cases[] = {
      {"NoManifest.jar", 1, {"Game.jar", "NoManifest.jar", "NotAJar.jar"}},  // ErrorText and the reason
      {"NotAJar.jar", 1, {"Game.jar", "NoManifest.jar", "NotAJar.jar"}},     // the error report
      {"Game.jar", 0, {"Game.jad", "Game.jar", "NoManifest.jar", "NotAJar.jar"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Jar);
    EXPECT_EQ(RunWithClosedStderr(Dir.File(C.Jar), Runtime.Path()), C.Status);
    EXPECT_EQ(Names(Dir.Path()), C.After);
    EXPECT_EQ(Names(Runtime.Path()), std::vector<std::string>{});
    for (const std::string& N : Names(Runtime.Path())) RemoveTree(Runtime.File(N));
  }
  EXPECT_EQ(Dir.Read("Game.jad"), JadOf(Game));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
