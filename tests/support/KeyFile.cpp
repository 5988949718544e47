#include "support/KeyFile.h"

#include <gtest/gtest.h>

TKeyFile ParseKeyFile(const std::string& Text) {
  TKeyFile File;
  std::string Group;
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find('\n', Start);
    if (End == std::string::npos) End = Text.size();
    const std::string Line = Text.substr(Start, End - Start);
    Start = End + 1;
    if (Line.empty() || Line[0] == '#') continue;
    if (Line.front() == '[' && Line.back() == ']') {
      Group = Line.substr(1, Line.size() - 2);
      continue;
    }
    const size_t Eq = Line.find('=');
    EXPECT_NE(Eq, std::string::npos) << "not a key line: " << Line;
    if (Eq == std::string::npos) continue;
    std::string Key = Line.substr(0, Eq), Value = Line.substr(Eq + 1);
    while (!Key.empty() && Key.back() == ' ') Key.pop_back();
    while (!Value.empty() && Value.front() == ' ') Value.erase(0, 1);
    EXPECT_EQ(File[Group].count(Key), 0u) << "duplicate key " << Key;
    File[Group][Key] = Value;
  }
  return File;
}
