// The JAD's name and text: loading, composition and naming rules.
#include <gtest/gtest.h>

#include <string>

#include "app/jad/jad_compose.h"

namespace {

const std::string S = "MIDlet-Jar-Size: 1234";
const std::string U = "MIDlet-Jar-URL: Game.jar";
const std::string N = "\r\n";

std::string Jad(const std::string& Manifest) { return ComposeJad(LoadJadText(Manifest), 1234, "Game.jar"); }

struct TComposeCase {
  const char* What;
  std::string Manifest;
  std::string Jad;
};

TEST(JadCompose, ManifestToJadBytes) {
  const TComposeCase Cases[] = {
      {"a blank line at the end", "A\r\nB\r\n\r\n", "A" + N + "B" + N + S + N + U + N},
      {"a final line break", "A\r\nB\r\n", "A" + N + "B" + N + S + N + U + N},
      {"no final line break", "A\r\nB", "A" + N + "B" + N + S + N + U + N},
      {"two blank lines at the end", "A\r\n\r\n\r\n", "A" + N + S + N + U + N},  // the second is past the main section
      {"one line break only", "\r\n", S + N + U + N},
      {"empty", "", S + N + U + N},
      {"bare LF breaks", "A\nB\n", "A" + N + "B" + N + S + N + U + N},
      {"bare CR breaks", "A\rB\r", "A" + N + "B" + N + S + N + U + N},
      {"CR before CR LF: an empty line", "A\r\r\nB", "A" + N + S + N + U + N},
      {"mixed breaks, blank line", "A\nB\r\r", "A" + N + "B" + N + S + N + U + N},
      {"NUL ends the text", std::string("A\r\nB\0C\r\n", 8), "A" + N + "B" + N + S + N + U + N},
      {"NUL after a line break", std::string("A\r\n\0\r\n\r\n", 8), "A" + N + S + N + U + N},
      {"NUL first", std::string("\0A\r\n", 4), S + N + U + N},
      {"stale size and URL, a second section",
       "A\r\nMIDlet-Jar-Size: 12\r\nmidlet-jar-url: old.jar\r\n\r\nName: a\r\nSHA1-Digest: x=\r\n\r\n",
       "A" + N + S + N + U + N},
      {"a folded value, a stale URL last", "A: x\n y\nMIDlet-Jar-URL: old.jar", "A: xy" + N + S + N + U + N},
      {"bytes kept as they are", "Name: \xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\t\x7F\r\n",
       "Name: \xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\t\x7F" + N + S + N + U + N},
      // A leading byte-order mark goes once the line breaks are made; only the first.
      {"a byte-order mark first", "\xEF\xBB\xBFMIDlet-Name: G\r\n", "MIDlet-Name: G" + N + S + N + U + N},
      {"a mark before bare LF breaks", "\xEF\xBB\xBF" "A\nB", "A" + N + "B" + N + S + N + U + N},
      {"a mark before a blank line", "\xEF\xBB\xBF\r\nA: 1\r\n", S + N + U + N},
      {"a mark alone", "\xEF\xBB\xBF", S + N + U + N},
      {"two marks", "\xEF\xBB\xBF\xEF\xBB\xBF" "A", "\xEF\xBB\xBF" "A" + N + S + N + U + N},
      {"a mark cut by a NUL", std::string("\xEF\xBB\0\xBF" "A", 5), "\xEF\xBB" + N + S + N + U + N},
      {"a mark inside stays", "A: \xEF\xBB\xBF" "x\r\n", "A: \xEF\xBB\xBF" "x" + N + S + N + U + N},
      {"a mark after a fold stays", "A: x\r\n \xEF\xBB\xBF" "y", "A: x\xEF\xBB\xBF" "y" + N + S + N + U + N},
  };
  for (const TComposeCase& C : Cases) {
    EXPECT_EQ(Jad(C.Manifest), C.Jad) << C.What;
    // The same, line breaks grown in the bytes' own storage.
    std::string Roomy = C.Manifest;
    Roomy.reserve(Roomy.size() * 2 + kJadLinesRoom);
    EXPECT_EQ(ComposeJad(LoadJadText(std::move(Roomy)), 1234, "Game.jar"), C.Jad) << C.What << ", in place";
  }
}

TEST(JadCompose, LineCount) {
  const std::pair<std::string, int> Cases[] = {
      {"", 0}, {"A", 1}, {"A\r\n", 1}, {"A\r\n\r\n", 2}, {"\r\n", 1}, {"\r\n\r\n", 2}, {"A\r\nB", 2},
  };
  for (const auto& [Text, Lines] : Cases) EXPECT_EQ(BufferLineCount(Text), Lines) << Text;
}

TEST(JadCompose, SizeLineHasTheFullLength) {
  EXPECT_EQ(JarSizeLine(0), "MIDlet-Jar-Size: 0");
  EXPECT_EQ(JarSizeLine(2147483648LL), "MIDlet-Jar-Size: 2147483648");
  EXPECT_EQ(JarSizeLine(5368709120LL), "MIDlet-Jar-Size: 5368709120");
}

TEST(JadCompose, UrlLineCarriesTheNameAsItIs) {
  EXPECT_EQ(ComposeJad("", 7, "My Game.JAR"), "MIDlet-Jar-Size: 7\r\nMIDlet-Jar-URL: My Game.JAR\r\n");
  EXPECT_EQ(JarUrlLine("игра 1%20.jar"), "MIDlet-Jar-URL: игра 1%20.jar");
}

struct TNameCase {
  std::string Jar;
  std::string Folder;
  std::string Name;
  std::string JadPath;
};

TEST(JadNaming, FolderPartNameAndJadPath) {
  const TNameCase Cases[] = {
      {"Game.jar", "", "Game.jar", "Game.jad"},
      {"Game.JAR", "", "Game.JAR", "Game.jad"},
      {"a.jar", "", "a.jar", "a.jad"},
      {"abc", "", "abc", ".jad"},
      {"x.ja", "", "x.ja", ".jad"},
      {"Game.jar.bak", "", "Game.jar.bak", "Game.jar.jad"},
      {"/home/u/Games/Game.jar", "/home/u/Games/", "Game.jar", "/home/u/Games/Game.jad"},
      {"games/abc", "games/", "abc", "games/.jad"},
      {"dir.jar/Game", "dir.jar/", "Game", "dir.jar/.jad"},
      {"D:Game.jar", "", "D:Game.jar", "D:Game.jad"},  // ":" separates nothing here
      {"a\\b.jar", "", "a\\b.jar", "a\\b.jad"},
      {"dir/", "dir/", "", "dir/.jad"},
      // UTF-8 names lose four characters, not four bytes.
      {"игра", "", "игра", ".jad"},
      {"игра.jar", "", "игра.jar", "игра.jad"},
      {"Игры/Змейка.jar", "Игры/", "Змейка.jar", "Игры/Змейка.jad"},
      {"ab日本", "", "ab日本", ".jad"},
      {"abcde日", "", "abcde日", "ab.jad"},
      {"ゲーム.ジャー", "", "ゲーム.ジャー", "ゲーム.jad"},
      // Not UTF-8: bytes, as the single-byte original counted them.
      {"\xE8\xE3\xF0\xE0.jar", "", "\xE8\xE3\xF0\xE0.jar", "\xE8\xE3\xF0\xE0.jad"},
      {"\xE8\xE3\xF0\xE0", "", "\xE8\xE3\xF0\xE0", ".jad"},
  };
  for (const TNameCase& C : Cases) {
    EXPECT_EQ(JarFolderPart(C.Jar), C.Folder) << C.Jar;
    EXPECT_EQ(JarFileName(C.Jar), C.Name) << C.Jar;
    EXPECT_EQ(JadPathFor(C.Jar), C.JadPath) << C.Jar;
  }
}

TEST(JadNaming, ControlCharacters) {
  const std::pair<std::string, bool> Cases[] = {
      {"Game.jar", false}, {"My Game.jar", false}, {"игра.jar", false}, {"a\x7F.jar", false},
      {"a\nb.jar", true},  {"a\rb.jar", true},     {"a\tb.jar", true},  {std::string("a\0b", 3), true},
      {"\x1F.jar", true},
  };
  for (const auto& [Name, Has] : Cases) EXPECT_EQ(HasControlCharacter(Name), Has) << Name;
}

}  // namespace
