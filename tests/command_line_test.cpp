// Command-line mode's pieces: the JAR argument, the face, the exit status, the report text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/error_report.h"
#include "support/ScopedEnv.h"

namespace {

TEST(CommandLine, FirstNonEmptyArgumentIsTheJar) {
  const std::pair<std::vector<const char*>, std::string> Cases[] = {
      {{"quillet"}, ""},
      {{"quillet", ""}, ""},
      {{"quillet", "", ""}, ""},
      {{"quillet", "Game.jar"}, "Game.jar"},
      {{"quillet", "", "My Games/Game.jar"}, "My Games/Game.jar"},
      {{"quillet", "a b.jar", "c.jar"}, "a b.jar"},
      {{"quillet", "-platform"}, "-platform"},  // no options
  };
  for (const auto& [Args, Jar] : Cases)
    EXPECT_EQ(FirstArgument(static_cast<int>(Args.size()), Args.data()), Jar) << Args.size();
}

class WindowSystemEnv : public ::testing::Test {
protected:
  static constexpr const char* Names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  TScopedEnv Unset_{{Names[0], nullptr}, {Names[1], nullptr}, {Names[2], nullptr}};
};

TEST_F(WindowSystemEnv, AnyOfThreeVariablesMeansAWindowSystem) {
  EXPECT_FALSE(HasWindowSystem());
  for (const char* Name : Names) {
    ::setenv(Name, "", 1);
    EXPECT_FALSE(HasWindowSystem()) << Name << " empty";
    ::setenv(Name, ":0", 1);
    EXPECT_TRUE(HasWindowSystem()) << Name;
    ::unsetenv(Name);
  }
}

TEST(CommandLine, ExitStatus) {
  EXPECT_EQ(ExitStatusFor(TJadResult::jrWritten), 0);
  EXPECT_EQ(ExitStatusFor(TJadResult::jrCopyFailed), 1);
  EXPECT_EQ(ExitStatusFor(std::nullopt), 2);
}

TEST(ErrorReport, FullStopAfterCharactersSortingAfterIt) {
  const std::pair<std::string, std::string> Cases[] = {
      {"", ""},
      {"Stream read error", "Stream read error."},
      {"ZipCask1: Invalid size or check sum of file - Native error: 00008",
       "ZipCask1: Invalid size or check sum of file - Native error: 00008."},
      {"Done.", "Done."},
      {"Why?", "Why?."},    // "?" sorts after "."
      {"Stop!", "Stop!"},   // "!" sorts before "."
      {"a -", "a -"},       // so does "-"
      {"path/", "path/."},  // "/" comes right after "."
      {"a)", "a)"},
      {"ошибка", "ошибка."},  // bytes above 0x7F sort after "."
  };
  for (const auto& [Message, Report] : Cases) EXPECT_EQ(ErrorReportText(Message), Report) << Message;
}

}  // namespace
