#include "support/Unprivileged.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <vector>

#include "support/TempDir.h"
#include "support/Tools.h"

extern char** environ;

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kTimeoutSeconds = 300;

struct TChildRun {
  bool Started = false;
  int Status = -1;  // as waitpid gives it
  std::string Output;
};

// Runs Argv with Env, standard output and error collected; killed after the timeout.
TChildRun Run(const std::vector<std::string>& Argv, const std::vector<std::string>& Env) {
  TChildRun R;
  int Pipe[2];
  if (::pipe2(Pipe, O_CLOEXEC) != 0) return R;
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 1);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 2);
  std::vector<char*> A, E;
  for (const std::string& S : Argv) A.push_back(const_cast<char*>(S.c_str()));
  for (const std::string& S : Env) E.push_back(const_cast<char*>(S.c_str()));
  A.push_back(nullptr);
  E.push_back(nullptr);
  pid_t Pid = 0;
  const int Error = ::posix_spawn(&Pid, A[0], &Actions, nullptr, A.data(), E.data());
  posix_spawn_file_actions_destroy(&Actions);
  ::close(Pipe[1]);
  if (Error != 0) {
    ::close(Pipe[0]);
    R.Output = std::strerror(Error);
    return R;
  }
  R.Started = true;
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
  for (;;) {
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
    if (Left.count() <= 0) {
      ::kill(Pid, SIGKILL);
      R.Output += "\n(killed after " + std::to_string(kTimeoutSeconds) + " s)";
      break;
    }
    pollfd P{Pipe[0], POLLIN, 0};
    const int Ready = ::poll(&P, 1, static_cast<int>(Left.count()));
    if (Ready < 0 && errno == EINTR) continue;
    if (Ready <= 0) continue;
    char Buf[4096];
    const ssize_t N = ::read(Pipe[0], Buf, sizeof Buf);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    R.Output.append(Buf, static_cast<size_t>(N));
  }
  ::close(Pipe[0]);
  while (::waitpid(Pid, &R.Status, 0) < 0 && errno == EINTR) {
  }
  return R;
}

std::string SelfPath() {
  std::vector<char> Buf(4096);
  const ssize_t N = ::readlink("/proc/self/exe", Buf.data(), Buf.size() - 1);
  return N > 0 ? std::string(Buf.data(), static_cast<size_t>(N)) : std::string();
}

// The environment with HOME and TMPDIR in Home and no runtime folder (root's is not the
// child's).
std::vector<std::string> ChildEnvironment(const std::string& Home) {
  std::vector<std::string> Env;
  for (char** V = environ; *V; ++V) {
    const std::string Var = *V;
    const std::string Name = Var.substr(0, Var.find('='));
    if (Name != "HOME" && Name != "TMPDIR" && Name != "XDG_RUNTIME_DIR") Env.push_back(Var);
  }
  Env.push_back("HOME=" + Home);
  Env.push_back("TMPDIR=" + Home);
  return Env;
}

}  // namespace

TUnprivilegedRun RunAsUnprivileged(std::string& Why) {
  if (::geteuid() != 0) return TUnprivilegedRun::NotRoot;
  const std::string Setpriv = FindTool("setpriv");
  if (Setpriv.empty()) {
    Why = "there is no setpriv to run it as another user";
    return TUnprivilegedRun::Unavailable;
  }
  const std::string Self = SelfPath();
  const ::testing::TestInfo* Info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string Test = std::string(Info->test_suite_name()) + "." + Info->name();

  TTempDir Home;
  if (::chown(Home.Path().c_str(), kNobody, kNobody) != 0) {
    Why = "its folder cannot be given to uid 65534: " + std::string(std::strerror(errno));
    return TUnprivilegedRun::Unavailable;
  }
  const std::string Uid = std::to_string(kNobody);
  const std::vector<std::string> AsNobody = {Setpriv, "--reuid=" + Uid, "--regid=" + Uid, "--clear-groups", "--",
                                             Self};
  const std::vector<std::string> Env = ChildEnvironment(Home.Path());

  // Can uid 65534 start this program at all (its folders may be closed to others)?
  std::vector<std::string> Probe = AsNobody;
  Probe.insert(Probe.end(), {"--gtest_list_tests", "--gtest_filter=" + Test});
  const TChildRun Listed = Run(Probe, Env);
  if (!Listed.Started || !WIFEXITED(Listed.Status) || WEXITSTATUS(Listed.Status) != 0 ||
      Listed.Output.find(Info->name()) == std::string::npos) {
    Why = "uid 65534 cannot run " + Self + " here: " + Listed.Output;
    return TUnprivilegedRun::Unavailable;
  }

  std::cout << "[ as uid " << Uid << " ] " << Test << " (this process is root)" << std::endl;
  std::vector<std::string> Argv = AsNobody;
  Argv.insert(Argv.end(), {"--gtest_filter=" + Test, "--gtest_color=no"});
  const TChildRun Child = Run(Argv, Env);
  const bool Passed = WIFEXITED(Child.Status) && WEXITSTATUS(Child.Status) == 0;
  if (!Passed) {
    ADD_FAILURE() << "as uid " << Uid << " (" << Setpriv << "), " << Test << " failed:\n" << Child.Output;
  } else if (Child.Output.find("[  SKIPPED ]") != std::string::npos) {
    Why = "as uid " + Uid + " it was skipped:\n" + Child.Output;
    return TUnprivilegedRun::Unavailable;
  } else if (Child.Output.find("[  PASSED  ] 1 test") == std::string::npos) {
    ADD_FAILURE() << "as uid " << Uid << ", " << Test << " did not run:\n" << Child.Output;
  }
  return TUnprivilegedRun::Ran;
}
