// The loaded JAD text: main section only, continuation lines joined, no size or URL lines
// of the manifest's own; and the main attributes read from it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/jad/jad_compose.h"
#include "app/jad/manifest_main_section.h"

namespace {

// Before + a NUL byte + After.
std::string Nul(const std::string& Before, const std::string& After) { return Before + '\0' + After; }

struct TLoadCase {
  const char* What;
  std::string Manifest;
  std::string Loaded;
};

TEST(JadLoading, MainSectionJoinedWithoutSizeAndUrl) {
  const TLoadCase Cases[] = {
      {"folded once", "MIDlet-1: Sudokumaster, /icon.png, com.nokia.example.sudo\r\n kumaster.SudokumasterMidlet\r\n"
                      "MIDlet-Name: Sudokumaster\r\n\r\n",
       "MIDlet-1: Sudokumaster, /icon.png, com.nokia.example.sudokumaster.SudokumasterMidlet\r\n"
       "MIDlet-Name: Sudokumaster\r\n\r\n"},
      {"folded over three lines", "A: 1\r\nMIDlet-Permissions: javax.microedition.io.Connector.http,\r\n"
                                  " javax.microedition.io.Connector.socket,\r\n javax.wireless.messaging.sms.send\r\nB: 2\r\n",
       "A: 1\r\nMIDlet-Permissions: javax.microedition.io.Connector.http,javax.microedition.io.Connector.socket,"
       "javax.wireless.messaging.sms.send\r\nB: 2\r\n"},
      {"folded over four lines, no final break", "A: a\r\n b\r\n c\r\n d", "A: abcd"},
      {"only the first space of a continuation goes", "A: x\r\n  y\r\n", "A: x y\r\n"},
      {"a fold inside a UTF-8 character", "D: \xD0\xA1\xD1\x83\xD0\r\n \xB4\xD0\xBE\r\n", "D: \xD0\xA1\xD1\x83\xD0\xB4\xD0\xBE\r\n"},
      {"a line holding only a space after a value", "A: x\r\n \r\nB: y\r\n", "A: x\r\nB: y\r\n"},
      {"a first line starting with a space", " A: x\r\nB: y\r\n", " A: x\r\nB: y\r\n"},
      {"a first line starting with a space, continued", " A: x\r\n y\r\n", " A: xy\r\n"},
      {"three sections (signed layout)",
       "Manifest-Version: 1.0\r\nMIDlet-Name: Game\r\nMIDlet-1: Game, /i.png, a.b.Ga\r\n me\r\n\r\n"
       "Name: a/Game.class\r\nSHA1-Digest: 2jmj7l5rSw0yVb/vlWAYkK/YBwk=\r\n\r\n"
       "Name: i.png\r\nSHA1-Digest: qZk+NkcGgWq6PiVxeFDCbJzQ2J0=\r\nMIDlet-Jar-Size: 99\r\n\r\n",
       "Manifest-Version: 1.0\r\nMIDlet-Name: Game\r\nMIDlet-1: Game, /i.png, a.b.Game\r\n\r\n"},
      {"a space line after the empty line is not a continuation", "A: x\r\n\r\n y\r\n", "A: x\r\n\r\n"},
      {"a main section ending the file, with a break", "A: x\r\nB: y\r\n", "A: x\r\nB: y\r\n"},
      {"a main section ending the file, without a break", "A: x\r\nB: y", "A: x\r\nB: y"},
      {"an empty first line: no main attributes", "\r\nA: x\r\n", "\r\n"},
      {"stale size and URL", "MIDlet-Jar-Size: 12\r\nA: x\r\nmidlet-jar-url: x\r\nB: y\r\n\r\n", "A: x\r\nB: y\r\n\r\n"},
      {"a stale last line without a break", "A: x\r\nMIDlet-Jar-URL: x", "A: x\r\n"},
      {"stale lines only", "MIDlet-Jar-Size: 12\r\nMIDLET-JAR-URL:x\r\n", ""},
      {"stale lines before the empty line", "A: x\r\nMIDlet-Jar-Size: 12\r\n\r\nName: b\r\n", "A: x\r\n\r\n"},
      {"a folded stale URL goes whole", "MIDlet-Jar-URL: http://games.example.com/old/buil\r\n ds/Game.jar\r\nA: x\r\n",
       "A: x\r\n"},
      {"names that are not the size or the URL",
       "MIDlet-Jar-Sizes: 1\r\nX-MIDlet-Jar-Size: 2\r\nMIDlet-Jar-Size : 3\r\nMIDlet-Jar-Size 4\r\nA: MIDlet-Jar-URL: 5\r\n",
       "MIDlet-Jar-Sizes: 1\r\nX-MIDlet-Jar-Size: 2\r\nMIDlet-Jar-Size : 3\r\nMIDlet-Jar-Size 4\r\nA: MIDlet-Jar-URL: 5\r\n"},
      {"bare CR breaks with a fold", "A: x\r y\rB: z\r", "A: xy\r\nB: z\r\n"},
      {"bare LF breaks with a fold", "A: x\n y\n\nName: b\n", "A: xy\r\n\r\n"},
      {"two bare CRs make an empty line", "A: x\r\r y\r", "A: x\r\n\r\n"},
      {"a bare CR then a space line", "A: x\r \nB: y", "A: x\r\nB: y"},
      {"NUL inside a folded value", Nul("A: x\r\n y", "z\r\n w\r\n"), "A: xy"},
      {"NUL after a fold's break", Nul("A: x\r\n", " y\r\n"), "A: x\r\n"},
      {"NUL before an empty line", Nul("A: x\r\n y\r\n", "\r\nB: z\r\n"), "A: xy\r\n"},
      {"NUL in a bare-CR fold", Nul("A: x\r y", "\r z\r"), "A: xy"},
      {"NUL ends a stale URL's fold", Nul("MIDlet-Jar-URL: a\r\n b", "\r\n"), ""},
  };
  for (const TLoadCase& C : Cases) {
    EXPECT_EQ(LoadJadText(C.Manifest), C.Loaded) << C.What;
    std::string Roomy = C.Manifest;  // line breaks grown in the bytes' own storage
    Roomy.reserve(Roomy.size() * 2 + kJadLinesRoom);
    EXPECT_EQ(LoadJadText(std::move(Roomy)), C.Loaded) << C.What << ", in place";
  }
}

using TPairs = std::vector<std::pair<std::string, std::string>>;

TPairs Pairs(const std::vector<TMainAttribute>& Attributes) {
  TPairs Out;
  for (const TMainAttribute& A : Attributes) Out.emplace_back(A.Name, A.Value);
  return Out;
}

TEST(MainAttributes, NamesAsWrittenValuesAfterTheSeparatingSpace) {
  const std::pair<std::string, TPairs> Cases[] = {
      {"", {}},
      {"\r\n", {}},
      {"Manifest-Version: 1.0\r\nMIDlet-Name: Game\r\n\r\n", {{"Manifest-Version", "1.0"}, {"MIDlet-Name", "Game"}}},
      {"midlet-NAME: Game", {{"midlet-NAME", "Game"}}},
      {"A:  two spaces\r\nB:none\r\nC:\r\nD: \r\nE: trailing  \r\n",
       {{"A", " two spaces"}, {"B", "none"}, {"C", ""}, {"D", ""}, {"E", "trailing  "}}},
      {"URL: http://example.com:8080/a\r\nno colon here\r\n: empty name\r\n",
       {{"URL", "http://example.com:8080/a"}, {"", "empty name"}}},
      {"A: x\r\n\r\nName: b\r\nSHA1-Digest: y\r\n", {{"A", "x"}}},
      {"MIDlet-Description: \xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\t1\r\n", {{"MIDlet-Description", "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\t1"}}},
  };
  for (const auto& [Text, Expected] : Cases) EXPECT_EQ(Pairs(ParseMainAttributes(Text)), Expected) << Text;
}

TEST(MainAttributes, LookupIgnoresAsciiCaseAndTakesTheLast) {
  const std::vector<TMainAttribute> A = ParseMainAttributes(
      LoadJadText("MIDlet-Name: First\r\nMIDlet-Version: 1.0\r\nmidlet-name: Se\r\n cond\r\nMIDlet-Vendor:\r\n"));
  ASSERT_NE(FindMainAttribute(A, "MIDLET-NAME"), nullptr);
  EXPECT_EQ(*FindMainAttribute(A, "MIDLET-NAME"), "Second");
  EXPECT_EQ(*FindMainAttribute(A, "midlet-version"), "1.0");
  ASSERT_NE(FindMainAttribute(A, "MIDlet-Vendor"), nullptr);
  EXPECT_EQ(*FindMainAttribute(A, "MIDlet-Vendor"), "");
  EXPECT_EQ(FindMainAttribute(A, "MIDlet-Icon"), nullptr);
  EXPECT_EQ(FindMainAttribute(A, "MIDlet-Nam"), nullptr);
  EXPECT_EQ(FindMainAttribute(A, "MIDlet-Name "), nullptr);
  EXPECT_EQ(FindMainAttribute({}, "A"), nullptr);
}

TEST(MainAttributes, OnlyTheNamedOnesInTheirOrder) {
  const char* const Only[] = {"MIDlet-Name", "midlet-vendor"};
  const std::string Text = "A: 1\r\nMIDLET-NAME: First\r\nMIDlet-Vendor: V\r\nMIDlet-Names: no\r\nMIDlet-Name: Second\r\n"
                           "\r\nMIDlet-Name: per entry\r\n";
  EXPECT_EQ(Pairs(ParseMainAttributes(Text, Only)),
            (TPairs{{"MIDLET-NAME", "First"}, {"MIDlet-Vendor", "V"}, {"MIDlet-Name", "Second"}}));
  EXPECT_EQ(*FindMainAttribute(ParseMainAttributes(Text, Only), "MIDlet-Name"), "Second");
}

}  // namespace
