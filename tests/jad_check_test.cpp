// What a phone would say of a JAD/JAR pair (904, 905, 906, the URL, a damaged JAR), the
// report's one path form, and the datafile's XML escaping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/folder_mode/jad_check.h"
#include "app/folder_mode/report_path.h"
#include "app/folder_mode/xml_writer.h"
#include "app/jad/jad_descriptor.h"

namespace {

const std::string Good =
    "MIDlet-Name: Game\r\nMIDlet-Vendor: Studio\r\nMIDlet-Version: 1.2\r\nMIDlet-1: Game, /i.png, a.Main\r\n"
    "MicroEdition-Profile: MIDP-2.0\r\nMicroEdition-Configuration: CLDC-1.1\r\nMIDlet-Jar-Size: 5654\r\n"
    "MIDlet-Jar-URL: game.jar\r\n";

TPairFacts Facts() {
  TPairFacts F;
  F.Manifest = {{"MIDlet-Name", "Game"}, {"MIDlet-Vendor", "Studio"}, {"MIDlet-Version", "1.2"},
                {"MIDlet-1", "Game, /i.png, a.Main"}, {"MicroEdition-Profile", "MIDP-2.0"},
                {"MicroEdition-Configuration", "CLDC-1.1"}};
  F.JarBytes = 5654;
  F.JarPath = "/c/shelf/game.jar";
  return F;
}

std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
  const size_t At = Text.find(From);
  EXPECT_NE(At, std::string::npos) << From;
  return At == std::string::npos ? Text : Text.replace(At, From.size(), To);
}

// "code: text" per problem.
std::vector<std::string> Check(const std::string& Jad, const TPairFacts& F = Facts()) {
  std::vector<std::string> Out;
  for (const TPairProblem& P : CheckPair(TJadDescriptor(Jad), F)) Out.push_back(P.Code + ": " + P.Text);
  return Out;
}

TEST(CheckPair, OneCaseForEachCode) {
  struct TCase {
    const char* What;
    std::string Jad;
    std::vector<std::string> Problems;
  };
  TPairFacts NoProfile = Facts();
  NoProfile.Manifest.erase(NoProfile.Manifest.begin() + 4);
  const TCase Cases[] = {
      {"ok", Good, {}},
      {"ok: LF breaks, blanks around values, leading zeros, duplicates where the last is right",
       "MIDlet-Jar-Size: 1\n" + Replaced(Replaced(Good, "MIDlet-Jar-Size: 5654", "MIDlet-Jar-Size:  005654 \t"), "\r\n",
                                         "\n"),
       {}},
      {"904", Replaced(Good, "5654", "5000"), {"size-mismatch: MIDlet-Jar-Size is 5000, the JAR has 5654 bytes"}},
      {"905 names each of the three that differ",
       Replaced(Replaced(Good, "1.2", "1.3"), "Studio", "studio"),
       {"attribute-mismatch: MIDlet-Version: the JAD says \"1.3\", the manifest \"1.2\"; MIDlet-Vendor: the JAD says "
        "\"studio\", the manifest \"Studio\""}},
      {"906: missing in the JAD", Replaced(Replaced(Good, "MIDlet-Vendor: Studio\r\n", ""), "MIDlet-Jar-URL: game.jar\r\n", ""),
       {"invalid-descriptor: MIDlet-Vendor is missing; MIDlet-Jar-URL is missing"}},
      {"906: an empty value is missing, names are exact", Replaced(Replaced(Good, "Studio", ""), "MIDlet-Name", "midlet-name"),
       {"invalid-descriptor: MIDlet-Name is missing; MIDlet-Vendor is missing"}},
      {"906: malformed version and size", Replaced(Replaced(Good, "1.2", "1.2b"), "5654", "5 654"),
       {"attribute-mismatch: MIDlet-Version: the JAD says \"1.2b\", the manifest \"1.2\"",
        "invalid-descriptor: MIDlet-Version \"1.2b\" is not digits and dots; MIDlet-Jar-Size \"5 654\" is not a number"}},
      {"906: a folded line, a line without a colon, a byte-order mark",
       "\xEF\xBB\xBF" + Replaced(Good, "MIDlet-1: Game, /i.png, a.Main\r\n", "MIDlet-1: Game, /i.png,\r\n a.Main\r\njunk\r\n"),
       {"invalid-descriptor: it starts with a UTF-8 byte-order mark, which phones read as part of the first name; line 5 "
        "starts with a blank (a folded line: phones read each line alone); line 6 is not \"name: value\"; MIDlet-Name "
        "is missing"}},
      {"MIDlet-1 and the profile in the manifest are enough", Replaced(Good, "MIDlet-1: Game, /i.png, a.Main\r\n", ""), {}},
      {"url-mismatch", Replaced(Good, "game.jar", "other.jar"),
       {"url-mismatch: MIDlet-Jar-URL \"other.jar\" does not name \"game.jar\""}},
  };
  for (const TCase& C : Cases) EXPECT_EQ(Check(C.Jad), C.Problems) << C.What;

  // From neither the JAD nor the manifest.
  EXPECT_EQ(Check(Replaced(Good, "MicroEdition-Profile: MIDP-2.0\r\n", ""), NoProfile),
            std::vector<std::string>{"invalid-descriptor: MicroEdition-Profile is missing (from the JAD and the manifest)"});
  TPairFacts Damaged = Facts();
  Damaged.Damage = "no end of central directory record";
  EXPECT_EQ(Check(Good, Damaged), std::vector<std::string>{"damaged: no end of central directory record"});
  TPairFacts BadVersion = Facts();
  BadVersion.Manifest[2].Value = "one";
  EXPECT_EQ(Check(Replaced(Good, "1.2", "one"), BadVersion),
            (std::vector<std::string>{"invalid-descriptor: MIDlet-Version \"one\" is not digits and dots; the manifest's "
                                      "MIDlet-Version \"one\" is not digits and dots"}));
}

TEST(CheckPair, AllCodesComeInTheirOrder) {
  TPairFacts F = Facts();
  F.Damage = "cut short";
  const std::string Jad = Replaced(Replaced(Replaced(Good, "5654", "1"), "Studio", "X"), "game.jar", "x.jar") + " folded\r\n";
  std::vector<std::string> Codes;
  for (const TPairProblem& P : CheckPair(TJadDescriptor(Jad), F)) Codes.push_back(P.Code);
  EXPECT_EQ(Codes, (std::vector<std::string>{"size-mismatch", "attribute-mismatch", "invalid-descriptor", "url-mismatch",
                                             "damaged"}));
}

TEST(UrlNamesJar, RelativeUrlsResolvedAgainstTheJarsFolder) {
  struct TCase {
    std::string Url, Jar;
    bool Names;
  };
  const TCase Cases[] = {
      {"game.jar", "/c/shelf/game.jar", true},
      {"./game.jar", "/c/shelf/game.jar", true},
      {"game.JAR", "/c/shelf/game.jar", false},  // file names keep their case
      {"My%20Game.jar", "/c/shelf/My Game.jar", true},
      {"My%20Game.jar", "/c/shelf/My%20Game.jar", true},  // or taken as written
      {"%D0%B8%D0%B3%D1%80%D0%B0.jar", "/c/shelf/игра.jar", true},
      {"game.jar?dl=1", "/c/shelf/game.jar", true},
      {"../shelf/game.jar", "/c/shelf/game.jar", true},
      {"../other/game.jar", "/c/shelf/game.jar", false},
      {"sub/game.jar", "/c/shelf/game.jar", false},
      {"../shelf/game.jar", "shelf/game.jar", true},
      {"../../x/shelf/game.jar", "shelf/game.jar", false},  // above a relative folder
      {"game.jar", "./shelf//game.jar", true},
      {"http://wap.example.com/g/other.jar", "/c/shelf/game.jar", true},  // absolute: not told from here
      {"/games/other.jar", "/c/shelf/game.jar", true},
      {"", "/c/shelf/game.jar", false},
  };
  for (const TCase& C : Cases) EXPECT_EQ(UrlNamesJar(C.Url, C.Jar), C.Names) << C.Url << " / " << C.Jar;
}

TEST(ReportPath, OneFormWithoutDotSegments) {
  struct TCase {
    std::string Path, Report;
  };
  const TCase Cases[] = {
      {"/dev/shm/tm/./c8/shelf1/g.jar", "/dev/shm/tm/c8/shelf1/g.jar"},
      {"./c8/shelf1/g.jar", "c8/shelf1/g.jar"},
      {"c8//shelf1/./g.jar", "c8/shelf1/g.jar"},
      {"../c8/g.jar", "../c8/g.jar"},  // ".." kept: a linked folder may lie between
      {"/g.jar", "/g.jar"},
      {"//g.jar", "/g.jar"},
      {"./sub/", "sub/"},  // a folder's row keeps its "/"
      {".", "."},
      {"", ""},
  };
  for (const TCase& C : Cases) EXPECT_EQ(ReportPath(C.Path), C.Report) << C.Path;
}

TEST(XmlWriter, EscapesAndKeepsEveryDocumentWellFormed) {
  EXPECT_EQ(XmlText("a & b < c > d \"q\" 'a'"), "a &amp; b &lt; c &gt; d \"q\" 'a'");
  EXPECT_EQ(XmlAttribute("a&\"<\t\n\r"), "\"a&amp;&quot;&lt;&#9;&#10;&#13;\"");
  EXPECT_EQ(XmlText("Игра 🎮"), "Игра 🎮");
  const std::string R = "\xEF\xBF\xBD";
  EXPECT_EQ(XmlText("\xC8\xE3\xF0\xE0"), R + R + R + R);  // CP1251: no UTF-8
  EXPECT_EQ(XmlText("a\x01" "b\x1F"), "a" + R + "b" + R);  // no XML 1.0 document holds them
  EXPECT_EQ(XmlText("\xC0\xAF"), R + R);                   // an overlong "/"
  EXPECT_EQ(XmlText("\xED\xA0\x80"), R + R + R);           // a surrogate
  EXPECT_EQ(XmlText("\xEF\xBF\xBE"), R);                   // U+FFFE
  EXPECT_EQ(XmlText("\xF0\x9F\x8E"), R + R + R);           // cut short

  std::string Out;
  TXmlWriter X(Out);
  X.Open("a", {{"n", "x&y"}});
  X.Element("b", "<t>");
  X.Empty("c", {{"k", "1"}, {"l", "2"}});
  X.Close();
  EXPECT_EQ(Out, "<a n=\"x&amp;y\">\n\t<b>&lt;t&gt;</b>\n\t<c k=\"1\" l=\"2\"/>\n</a>\n");
}

}  // namespace
