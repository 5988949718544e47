// The choice of window system: Qt's candidates from the environment, and which of them
// answers (plugin installed, server reachable).
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/window_system.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"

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

TEST(FindWindowSystem, FirstCandidateThatAnswers) {
  TTempDir Runtime;  // no compositor's socket in it
  TScopedEnv R("XDG_RUNTIME_DIR", Runtime.Path().c_str());
  const std::string Stale = StaleXDisplay();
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
  const std::string Stale = StaleXDisplay();
  TScopedEnv Set = Scoped({"nonsense;xcb", nullptr, Stale.c_str(), nullptr});
  EXPECT_EQ(FindWindowSystem().Why,
            "no Qt platform plugin \"nonsense\"; the X display \"" + Stale + "\" does not answer");
}

// A display that takes the connection and never answers is given up after a while, as
// one that is not there.
TEST(FindWindowSystem, SilentXDisplayIsGivenUp) {
  TSilentXDisplay Silent;
  ASSERT_FALSE(Silent.Display().empty()) << "no free port";
  const std::string D = Silent.Display();
  const std::pair<const char*, TWindowSystem> Cases[] = {
      {"xcb", {"", "the X display \"" + D + "\" does not answer within 2 s", nullptr}},
      {"xcb;offscreen", {"offscreen", "", nullptr}},
  };
  for (const auto& [Platforms, Expected] : Cases) {
    TScopedEnv Set = Scoped({Platforms, nullptr, D.c_str(), nullptr});
    // On a thread, so that a probe that hangs fails the test instead of holding it.
    auto Found = std::make_shared<std::promise<TWindowSystem>>();
    std::future<TWindowSystem> Answer = Found->get_future();
    std::thread([Found] { Found->set_value(FindWindowSystem()); }).detach();
    ASSERT_EQ(Answer.wait_for(std::chrono::seconds(20)), std::future_status::ready) << Platforms << ": no answer";
    const TWindowSystem W = Answer.get();
    EXPECT_EQ(W.Platform, Expected.Platform) << Platforms;
    EXPECT_EQ(W.Why, Expected.Why) << Platforms;
  }
}

// An X server of the test's own does answer.
TEST(FindWindowSystem, RunningXServerAnswers) {
  TXvfb X;
  if (X.Display().empty()) GTEST_SKIP() << "no Xvfb";
  TScopedEnv Set = Scoped({nullptr, nullptr, X.Display().c_str(), nullptr});
  EXPECT_EQ(FindWindowSystem().Platform, "xcb");
}

}  // namespace
