// Command-line mode's pieces: the JAR argument, the exit status, the report text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/jad/error_report.h"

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

TEST(CommandLine, ExitStatus) {
  EXPECT_EQ(ExitStatusFor(TJadResult::jrWritten), 0);
  EXPECT_EQ(ExitStatusFor(TJadResult::jrNotWritten), 1);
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
