// The JAD as phones read it (lines, "name: value", trimmed values, exact names) and the
// update that changes only the named lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/jad/jad_descriptor.h"
#include "app/jad/jad_update.h"

namespace {

// "name=value" per attribute line, "~" for a folded line, "?" for a malformed one, "_" blank.
std::vector<std::string> Read(const std::string& Text) {
  const TJadDescriptor Jad(Text);
  std::vector<std::string> Out;
  for (const TJadLine& L : Jad.Lines()) {
    switch (L.Kind) {
      case TJadLineKind::lkAttribute: Out.push_back(std::string(Jad.Name(L)) + "=" + std::string(Jad.Value(L))); break;
      case TJadLineKind::lkBlank: Out.push_back("_"); break;
      case TJadLineKind::lkFolded: Out.push_back("~"); break;
      case TJadLineKind::lkMalformed: Out.push_back("?"); break;
    }
  }
  return Out;
}

TEST(JadDescriptor, LinesAsPhonesReadThem) {
  struct TCase {
    std::string Text;
    std::vector<std::string> Lines;
  };
  const TCase Cases[] = {
      {"", {}},
      {"A: 1", {"A=1"}},
      {"A: 1\r\nB:2\nC:\t 3 \t\rD:", {"A=1", "B=2", "C=3", "D="}},  // CR LF, LF, CR; blanks trimmed
      {"A: x: y\r\n", {"A=x: y"}},                                   // the first colon splits
      {"A: 1\r\n\r\n  \r\nB: 2\r\n", {"A=1", "_", "_", "B=2"}},
      {"A: long\r\n folded\r\n\tmore\r\n", {"A=long", "~", "~"}},   // never joined
      {"no colon\r\n: empty name\r\nsp ace: 1\r\nctl\x01: 1\r\n", {"?", "?", "?", "?"}},
      {"\xEF\xBB\xBFMIDlet-Name: G\r\n", {"\xEF\xBB\xBFMIDlet-Name=G"}},  // a BOM stays in the name
      {"\n\r\r\n", {"_", "_", "_"}},  // LF, CR, CR LF: three empty lines
      {std::string("A: a\0b\r\n", 8), {std::string("A=a\0b", 5)}},
  };
  for (const TCase& C : Cases) EXPECT_EQ(Read(C.Text), C.Lines) << ::testing::PrintToString(C.Text);
}

TEST(JadDescriptor, FindTakesTheExactNameAndTheLastLine) {
  const std::string Text = "MIDlet-Name: First\r\nmidlet-name: lower\r\nMIDlet-Name: Last \r\n";
  const TJadDescriptor Jad(Text);
  const TJadLine* L = Jad.Find("MIDlet-Name");
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(Jad.Value(*L), "Last");
  EXPECT_EQ(Jad.Value(*Jad.Find("midlet-name")), "lower");
  EXPECT_EQ(Jad.Find("MIDlet-Vendor"), nullptr);
}

TEST(JadDescriptor, VersionsAndNumbers) {
  for (const char* V : {"1", "1.0", "2.0.12", "10.20.30"}) EXPECT_TRUE(IsDottedVersion(V)) << V;
  for (const char* V : {"", ".1", "1.", "1..2", "1.0b", "v1", "1,0", " 1"}) EXPECT_FALSE(IsDottedVersion(V)) << V;
  for (const char* V : {"0", "0012", "123456789012345678901234567890"}) EXPECT_TRUE(IsDecimalNumber(V)) << V;
  for (const char* V : {"", "-1", "+1", "1 2", "12a", "0x10"}) EXPECT_FALSE(IsDecimalNumber(V)) << V;
}

// ---------------------------------------------------------------- the update

std::string Update(const std::string& Old, const std::vector<TJadSetting>& Settings) {
  return UpdatedJad(TJadDescriptor(Old), Settings);
}

const std::vector<TJadSetting> True = {{"MIDlet-Jar-Size", "5654"}, {"MIDlet-Jar-URL", "g.jar"}};

TEST(JadUpdate, OnlyTheNamedLinesChange) {
  struct TCase {
    const char* What;
    std::string Old, New;
  };
  const TCase Cases[] = {
      {"stale size and URL, CR LF",
       "MIDlet-Name: G\r\nMIDlet-Jar-Size: 12\r\nMIDlet-Jar-URL: old.jar\r\nGlu-Cheats-Enable: true\r\n",
       "MIDlet-Name: G\r\nMIDlet-Jar-Size: 5654\r\nMIDlet-Jar-URL: g.jar\r\nGlu-Cheats-Enable: true\r\n"},
      {"LF only, an unlock key and a comment kept",
       "# bought\nMIDlet-Jar-URL:http://x/g.jar\nUnlock-Key: 7F3A-91\nMIDlet-Jar-Size:  12  \n",
       "# bought\nMIDlet-Jar-URL:g.jar\nUnlock-Key: 7F3A-91\nMIDlet-Jar-Size:  5654\n"},
      {"mixed breaks: each line keeps its own", "A: 1\rMIDlet-Jar-Size: 1\nB: 2\r\nMIDlet-Jar-URL: g.jar\r",
       "A: 1\rMIDlet-Jar-Size: 5654\nB: 2\r\nMIDlet-Jar-URL: g.jar\r"},
      {"already right: not a byte changes", "MIDlet-Jar-Size:5654\r\nMIDlet-Jar-URL:   g.jar \r\n",
       "MIDlet-Jar-Size:5654\r\nMIDlet-Jar-URL:   g.jar \r\n"},
      {"missing lines appended with the JAD's break", "MIDlet-Name: G\nX: 1\n",
       "MIDlet-Name: G\nX: 1\nMIDlet-Jar-Size: 5654\nMIDlet-Jar-URL: g.jar\n"},
      {"a last line without a break gets one first", "MIDlet-Name: G\r\nX: 1",
       "MIDlet-Name: G\r\nX: 1\r\nMIDlet-Jar-Size: 5654\r\nMIDlet-Jar-URL: g.jar\r\n"},
      {"new lines go before trailing blank lines", "MIDlet-Name: G\r\n\r\n\r\n",
       "MIDlet-Name: G\r\nMIDlet-Jar-Size: 5654\r\nMIDlet-Jar-URL: g.jar\r\n\r\n\r\n"},
      {"an empty JAD", "", "MIDlet-Jar-Size: 5654\r\nMIDlet-Jar-URL: g.jar\r\n"},
      {"a folded old value goes with its line, another folded line stays",
       "MIDlet-Jar-URL: http://a.example/very/lo\r\n ng/g.jar\r\nMIDlet-Description: a long\r\n one\r\n"
       "MIDlet-Jar-Size: 1\r\n",
       "MIDlet-Jar-URL: g.jar\r\nMIDlet-Description: a long\r\n one\r\nMIDlet-Jar-Size: 5654\r\n"},
      {"a missing line still comes when the last line was a folded one that goes",
       "MIDlet-Name: G\r\nMIDlet-Jar-Size: 1\r\n g.jar\r\n", "MIDlet-Name: G\r\nMIDlet-Jar-Size: 5654\r\nMIDlet-Jar-URL: g.jar\r\n"},
      {"a replaced line ends with its dropped folded line's break, so the blank line after stays one",
       "MIDlet-Jar-URL: a\r b\n\n c", "MIDlet-Jar-URL: g.jar\n\n c\nMIDlet-Jar-Size: 5654\n"},
      {"new lines end as the line they follow, so a CR never joins the next LF",
       "A: 1\n\n\r", "A: 1\nMIDlet-Jar-Size: 5654\nMIDlet-Jar-URL: g.jar\n\n\r"},
      {"every duplicate gets the value; other cases of the name are other attributes",
       "MIDlet-Jar-Size: 1\r\nmidlet-jar-size: 2\r\nMIDlet-Jar-Size: 3\r\nMIDlet-Jar-URL: g.jar\r\n",
       "MIDlet-Jar-Size: 5654\r\nmidlet-jar-size: 2\r\nMIDlet-Jar-Size: 5654\r\nMIDlet-Jar-URL: g.jar\r\n"},
  };
  for (const TCase& C : Cases) {
    const std::vector<TJadSetting>& Settings = True;
    EXPECT_EQ(Update(C.Old, Settings), C.New) << C.What;
    // Done twice, nothing more changes.
    EXPECT_EQ(Update(Update(C.Old, Settings), Settings), Update(C.Old, Settings)) << C.What;
  }
}

TEST(JadUpdate, FromTheManifestChangesTheThreeLinesToo) {
  const std::string Old = "MIDlet-Name: Old\r\nMIDlet-Version: 1.0\r\nCheat: on\r\nMIDlet-Jar-Size: 5654\r\n"
                          "MIDlet-Jar-URL: g.jar\r\n";
  std::vector<TJadSetting> Settings = True;
  Settings.push_back({"MIDlet-Name", "New"});
  Settings.push_back({"MIDlet-Version", "1.0"});
  Settings.push_back({"MIDlet-Vendor", "V"});
  EXPECT_EQ(Update(Old, Settings), "MIDlet-Name: New\r\nMIDlet-Version: 1.0\r\nCheat: on\r\nMIDlet-Jar-Size: 5654\r\n"
                                   "MIDlet-Jar-URL: g.jar\r\nMIDlet-Vendor: V\r\n");
}

}  // namespace
