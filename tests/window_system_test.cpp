// The choice of window system: Qt's candidates from the environment, and which of them
// answers (plugin installed, server reachable).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/window_system.h"
#include "platform/FileServices.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

struct TEnv {
  const char* Platform;
  const char* Wayland;
  const char* Display;
  const char* Session;
};

TScopedEnv Scoped(const TEnv& E) {
  return TScopedEnv({{"QT_QPA_PLATFORM", E.Platform},
                     {"WAYLAND_DISPLAY", E.Wayland},
                     {"DISPLAY", E.Display},
                     {"XDG_SESSION_TYPE", E.Session}});
}

TEST(PlatformCandidates, QtsOrder) {
  const std::pair<TEnv, std::vector<std::string>> Cases[] = {
      {{nullptr, nullptr, nullptr, nullptr}, {}},
      {{"", "", "", ""}, {}},
      {{nullptr, nullptr, ":0", nullptr}, {"xcb"}},
      {{nullptr, "wayland-0", nullptr, nullptr}, {"wayland"}},
      {{nullptr, "wayland-0", ":0", nullptr}, {"wayland", "xcb"}},
      {{nullptr, nullptr, ":0", "wayland"}, {"wayland", "xcb"}},
      {{nullptr, nullptr, ":0", "x11"}, {"xcb"}},
      {{"offscreen", "wayland-0", ":0", nullptr}, {"offscreen"}},  // the variable decides
      {{"wayland;xcb", nullptr, nullptr, nullptr}, {"wayland", "xcb"}},
      {{";vnc:size=640x480;;minimal;", nullptr, nullptr, nullptr}, {"vnc:size=640x480", "minimal"}},
  };
  for (const auto& [Env, Expected] : Cases) {
    TScopedEnv Set = Scoped(Env);
    EXPECT_EQ(PlatformCandidates(), Expected) << (Env.Platform ? Env.Platform : "-");
  }
}

std::string StaleDisplay() {
  for (int N = 77;; ++N) {
    const std::string S = std::to_string(N);
    if (!FileExists("/tmp/.X11-unix/X" + S) && !FileExists("/tmp/.X" + S + "-lock")) return ":" + S;
  }
}

TEST(FindWindowSystem, FirstCandidateThatAnswers) {
  TTempDir Runtime;  // no compositor's socket in it
  TScopedEnv R("XDG_RUNTIME_DIR", Runtime.Path().c_str());
  const std::string Stale = StaleDisplay();
  const char* S = Stale.c_str();
  const std::pair<TEnv, std::string> Cases[] = {
      {{nullptr, nullptr, nullptr, nullptr}, ""},
      {{nullptr, nullptr, S, nullptr}, ""},
      {{"xcb", nullptr, nullptr, nullptr}, ""},
      {{"wayland", "wayland-77", nullptr, nullptr}, ""},
      {{"nonsense", nullptr, nullptr, nullptr}, ""},
      {{"offscreen", nullptr, S, nullptr}, "offscreen"},
      {{"OffScreen", nullptr, nullptr, nullptr}, "OffScreen"},  // Qt's keys ignore case
      {{"minimal", nullptr, nullptr, nullptr}, "minimal"},
      {{"nonsense;wayland;xcb;offscreen:fontconfig", nullptr, S, nullptr}, "offscreen:fontconfig"},
  };
  for (const auto& [Env, Platform] : Cases) {
    TScopedEnv Set = Scoped(Env);
    const TWindowSystem W = FindWindowSystem();
    EXPECT_EQ(W.Platform, Platform) << (Env.Platform ? Env.Platform : "-");
    EXPECT_EQ(W.Why.empty(), !Platform.empty()) << W.Why;
  }
}

TEST(FindWindowSystem, WhyNamesEachFailure) {
  TTempDir Runtime;
  TScopedEnv R("XDG_RUNTIME_DIR", Runtime.Path().c_str());
  const std::string Stale = StaleDisplay();
  TScopedEnv Set = Scoped({"nonsense;xcb", nullptr, Stale.c_str(), nullptr});
  EXPECT_EQ(FindWindowSystem().Why,
            "no Qt platform plugin \"nonsense\"; the X display \"" + Stale + "\" does not answer");
}

// An X server of the test's own (Xvfb, told to pick a free display) does answer.
TEST(FindWindowSystem, RunningXServerAnswers) {
  if (!FileExists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb";
  int Pipe[2];
  ASSERT_EQ(::pipe(Pipe), 0);
  const pid_t Pid = ::fork();
  if (Pid == 0) {
    ::close(Pipe[0]);
    const int Null = ::open("/dev/null", O_RDWR);
    for (int Fd : {0, 1, 2}) ::dup2(Null, Fd);
    const std::string Fd = std::to_string(Pipe[1]);
    ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", Fd.c_str(), "-nolisten", "tcp", "-screen", "0", "64x64x24",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(Pipe[1]);
  std::string Number;
  struct pollfd P = {Pipe[0], POLLIN, 0};
  char C;
  while (::poll(&P, 1, 20000) > 0 && ::read(Pipe[0], &C, 1) == 1 && C != '\n') Number += C;
  ::close(Pipe[0]);
  if (!Number.empty()) {
    const std::string Display = ":" + Number;
    TScopedEnv Set = Scoped({nullptr, nullptr, Display.c_str(), nullptr});
    EXPECT_EQ(FindWindowSystem().Platform, "xcb");
  }
  ::kill(Pid, SIGTERM);
  ::waitpid(Pid, nullptr, 0);
  ASSERT_FALSE(Number.empty()) << "Xvfb gave no display";
}

}  // namespace
