// The over-the-air server's texts: URLs, the Host header, the served JAD's lines, ranges,
// request paths, the index page's escaping and the notification lines.
#include <gtest/gtest.h>

#include "app/serve/host_authority.h"
#include "app/serve/index_page.h"
#include "app/serve/install_notify.h"
#include "app/serve/served_jad.h"
#include "app/serve/served_tree.h"
#include "app/serve/serve_requests.h"
#include "app/serve/url_text.h"

TEST(ServeUrl, SegmentsKeepOnlyUnreservedBytes) {
  const struct {
    std::string Name, Encoded;
  } Cases[] = {
      {"Game.jar", "Game.jar"},
      {"My Game.jar", "My%20Game.jar"},
      {"100%.jar", "100%25.jar"},
      {"#1.jar", "%231.jar"},
      {"Игра.jar", "%D0%98%D0%B3%D1%80%D0%B0.jar"},
      {"a?b&c=d+e;f:g@h!'()*,$[]/.jar", "a%3Fb%26c%3Dd%2Be%3Bf%3Ag%40h%21%27%28%29%2A%2C%24%5B%5D%2F.jar"},
      {"~_-.", "~_-."},
      {std::string("\xE8\xE3\xF0\xE0.jar"), "%E8%E3%F0%E0.jar"},  // CP1251 bytes as they are
  };
  for (const auto& C : Cases) EXPECT_EQ(PercentEncodeSegment(C.Name), C.Encoded) << C.Name;
  EXPECT_EQ(UrlPath({}, true), "/");
  EXPECT_EQ(UrlPath({"with blank", "Игра.jar"}, false), "/with%20blank/%D0%98%D0%B3%D1%80%D0%B0.jar");
  EXPECT_EQ(UrlPath({"sub"}, true), "/sub/");
}

TEST(ServeHost, OnlyAHostAndPortAreTaken) {
  const struct {
    std::string Host;
    bool Valid;
  } Cases[] = {
      {"192.168.1.10:8080", true}, {"192.168.1.10", true}, {"localhost", true}, {"my-pc.lan:80", true},
      {"[::1]:8080", true}, {"[fe80::1]", true}, {"PC", true},
      {"", false}, {"host:0", false}, {"host:65536", false}, {"host:08080", false}, {"host:", false},
      {"user@host", false}, {"host/path", false}, {"host name", false}, {"host\r\nX: y", false},
      {"-host", false}, {"host-.lan", false}, {"a..b", false}, {"[::1", false}, {"[zz::1]", false},
      {"::1", false}, {"host:80:80", false}, {"h\"st", false}, {std::string(64, 'a') + ".lan", false},
      {"ho%73t", false}, {"host?x", false}, {"host#x", false},
  };
  for (const auto& C : Cases) EXPECT_EQ(IsValidHostHeader(C.Host), C.Valid) << C.Host;

  EXPECT_EQ(RequestAuthority("phone.lan:8080", "10.0.0.1", 8080), "phone.lan:8080");
  EXPECT_EQ(RequestAuthority("evil\" x", "192.168.1.10", 8080), "192.168.1.10:8080");
  EXPECT_EQ(RequestAuthority("", "::1", 9000), "[::1]:9000");
  EXPECT_EQ(RequestAuthority("", "::ffff:192.168.1.10", 9000), "192.168.1.10:9000");
  EXPECT_EQ(RequestAuthority("a b", "192.168.1.10", 80), "192.168.1.10");
}

TEST(ServedJad, ItsLinesAreSetInPlaceOrAdded) {
  const std::vector<TJadAttribute> Set = {{"MIDlet-Jar-Size", "99"}, {"MIDlet-Jar-URL", "http://h/G.jar"}};
  const struct {
    std::string In, Out;
  } Cases[] = {
      // The composed JAD: its URL line takes the server's URL, where it stands.
      {"A: 1\r\nMIDlet-Jar-Size: 99\r\nMIDlet-Jar-URL: G.jar\r\n", "A: 1\r\nMIDlet-Jar-Size: 99\r\nMIDlet-Jar-URL: http://h/G.jar\r\n"},
      // A JAD file: stale lines in any case set anew, the rest as it was.
      {"midlet-jar-url: old\r\nA: 1\r\nMIDLET-JAR-SIZE: 5\r\nB: 2\r\n", "MIDlet-Jar-URL: http://h/G.jar\r\nA: 1\r\nMIDlet-Jar-Size: 99\r\nB: 2\r\n"},
      // Missing lines added after the last line with text, with the file's own breaks.
      {"A: 1\nB: 2\n", "A: 1\nB: 2\nMIDlet-Jar-Size: 99\nMIDlet-Jar-URL: http://h/G.jar\n"},
      {"A: 1\r\nB: 2", "A: 1\r\nB: 2\r\nMIDlet-Jar-Size: 99\r\nMIDlet-Jar-URL: http://h/G.jar\r\n"},
      {"A: 1\r\n\r\n\r\n", "A: 1\r\nMIDlet-Jar-Size: 99\r\nMIDlet-Jar-URL: http://h/G.jar\r\n\r\n\r\n"},
      {"", "MIDlet-Jar-Size: 99\r\nMIDlet-Jar-URL: http://h/G.jar\r\n"},
      {"\r\n", "MIDlet-Jar-Size: 99\r\nMIDlet-Jar-URL: http://h/G.jar\r\n\r\n"},
      // Two URL lines: both name the server, no third is added.
      {"MIDlet-Jar-URL: a\r\nMIDlet-Jar-URL: b\r\nMIDlet-Jar-Size: 1\r\n", "MIDlet-Jar-URL: http://h/G.jar\r\nMIDlet-Jar-URL: http://h/G.jar\r\nMIDlet-Jar-Size: 99\r\n"},
      // A byte-order mark would be part of the first name on a phone.
      {"\xEF\xBB\xBFMIDlet-Jar-URL: x\r\n", "MIDlet-Jar-URL: http://h/G.jar\r\nMIDlet-Jar-Size: 99\r\n"},
      // Only the name before the first colon counts.
      {"X-MIDlet-Jar-URL: a\r\nMIDlet-Jar-URL-2: b\r\n", "X-MIDlet-Jar-URL: a\r\nMIDlet-Jar-URL-2: b\r\nMIDlet-Jar-Size: 99\r\nMIDlet-Jar-URL: http://h/G.jar\r\n"},
  };
  for (const auto& C : Cases) EXPECT_EQ(SetJadAttributes(C.In, Set), C.Out) << C.In;
  EXPECT_EQ(ServedJadText("A: 1\r\n", 7, "http://h/G.jar", "http://h/notify/3"),
            "A: 1\r\nMIDlet-Jar-Size: 7\r\nMIDlet-Jar-URL: http://h/G.jar\r\nMIDlet-Install-Notify: http://h/notify/3\r\n");
}

TEST(ServeRange, OneRangeIsAnsweredAgainstTheSize) {
  const struct {
    std::string Header;
    int64_t Size;
    TRangeAnswer Answer;
    int64_t First, Last;
  } Cases[] = {
      {"bytes=0-9", 100, TRangeAnswer::raPart, 0, 9},
      {"bytes=90-", 100, TRangeAnswer::raPart, 90, 99},
      {"bytes=90-1000", 100, TRangeAnswer::raPart, 90, 99},
      {"bytes=-10", 100, TRangeAnswer::raPart, 90, 99},
      {"bytes=-1000", 100, TRangeAnswer::raPart, 0, 99},
      {"bytes=99-99", 100, TRangeAnswer::raPart, 99, 99},
      {"bytes= 5 - 6 ", 100, TRangeAnswer::raPart, 5, 6},
      {"bytes=100-", 100, TRangeAnswer::raUnsatisfiable, 0, 0},
      {"bytes=100-200", 100, TRangeAnswer::raUnsatisfiable, 0, 0},
      {"bytes=-0", 100, TRangeAnswer::raUnsatisfiable, 0, 0},
      {"bytes=0-", 0, TRangeAnswer::raUnsatisfiable, 0, 0},
      {"bytes=5-3", 100, TRangeAnswer::raWhole, 0, 0},
      {"bytes=0-1,5-6", 100, TRangeAnswer::raWhole, 0, 0},
      {"items=0-1", 100, TRangeAnswer::raWhole, 0, 0},
      {"bytes=a-b", 100, TRangeAnswer::raWhole, 0, 0},
      {"bytes=-", 100, TRangeAnswer::raWhole, 0, 0},
      {"bytes=99999999999999999999-", 100, TRangeAnswer::raWhole, 0, 0},
      {"bytes=+1-2", 100, TRangeAnswer::raWhole, 0, 0},
  };
  for (const auto& C : Cases) {
    int64_t First = 0, Last = 0;
    const TRangeAnswer A = AnswerRange(C.Header, C.Size, First, Last);
    EXPECT_EQ(A, C.Answer) << C.Header;
    if (A == TRangeAnswer::raPart && C.Answer == TRangeAnswer::raPart) {
      EXPECT_EQ(First, C.First) << C.Header;
      EXPECT_EQ(Last, C.Last) << C.Header;
    }
  }
}

TEST(ServePath, OnlyPlainNamesBelowTheTop) {
  const struct {
    std::string Path;
    bool Taken;
    std::vector<std::string> Names;
    bool Folder;
  } Cases[] = {
      {"/", true, {}, true},
      {"/Game.jar", true, {"Game.jar"}, false},
      {"/a/b/", true, {"a", "b"}, true},
      {"/with blank/Игра.jad", true, {"with blank", "Игра.jad"}, false},
      {"/..", false, {}, false},
      {"/../x.jar", false, {}, false},
      {"/a/../x.jar", false, {}, false},
      {"/./x.jar", false, {}, false},
      {"/a//x.jar", false, {}, false},
      {"//x.jar", false, {}, false},
      {"", false, {}, false},
      {"x.jar", false, {}, false},
      {"*", false, {}, false},
      {"http://host/x.jar", false, {}, false},
      {std::string("/x\0.jar", 7), false, {}, false},
      {"/a\\x.jar", false, {}, false},
      {"/..\\x.jar", false, {}, false},
  };
  for (const auto& C : Cases) {
    std::vector<std::string> Names;
    bool Folder = false;
    EXPECT_EQ(SplitRequestPath(C.Path, Names, Folder), C.Taken) << C.Path;
    if (C.Taken) {
      EXPECT_EQ(Names, C.Names) << C.Path;
      EXPECT_EQ(Folder, C.Folder) << C.Path;
    }
  }
}

TEST(ServeJad, OneJarPerJadName) {
  const std::vector<TServedEntry> Both = {{"sub", true}, {"Game.JAR", false}, {"Game.jar", false}, {"Gamejar", false}};
  EXPECT_EQ(JarForJad(Both, "Game.jad"), "Game.jar");
  EXPECT_EQ(JarForJad({{"Game.JAR", false}}, "Game.jad"), "Game.JAR");
  EXPECT_EQ(JarForJad(Both, "Gam.jad"), "Gamejar");  // the last four characters go, dot or not
  EXPECT_EQ(JarForJad(Both, "sub.jad"), "");
  EXPECT_EQ(JarForJad(Both, "Game.JAD"), "");
  EXPECT_EQ(JarForJad({{"Игра.jar", false}}, "Игра.jad"), "Игра.jar");
}

TEST(ServeIndex, TextIsEscapedAndAlwaysXmlCharacters) {
  EXPECT_EQ(XmlEscaped("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c'");
  EXPECT_EQ(XmlEscaped("Игра"), "Игра");
  EXPECT_EQ(XmlEscaped("a\x01" "b\x1B"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  EXPECT_EQ(XmlEscaped("\xE8\xE3"), "\xEF\xBF\xBD\xEF\xBF\xBD");             // CP1251
  EXPECT_EQ(XmlEscaped("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");             // overlong "/"
  EXPECT_EQ(XmlEscaped("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
  EXPECT_EQ(XmlEscaped("\xEF\xBF\xBE"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // U+FFFE
  EXPECT_EQ(XmlEscaped("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(XmlEscaped("\xD0"), "\xEF\xBF\xBD");  // cut short

  EXPECT_EQ(SizeText(0), "0 bytes");
  EXPECT_EQ(SizeText(1023), "1023 bytes");
  EXPECT_EQ(SizeText(1024), "1 kB");
  EXPECT_EQ(SizeText(1025), "2 kB");
  EXPECT_EQ(SizeText(5 * 1024 * 1024), "5.0 MB");
}

TEST(ServeIndex, XhtmlMpOnlyForBrowsersThatAskForIt) {
  const struct {
    std::string Accept;
    bool Mobile;
  } Cases[] = {
      {"application/vnd.wap.xhtml+xml", true},
      {"text/html, application/vnd.wap.xhtml+xml;q=0.9, */*", true},
      {"Application/Vnd.Wap.Xhtml+Xml", true},
      {"application/vnd.wap.xhtml+xml;q=0", false},
      {"application/vnd.wap.xhtml+xml; q=0.0", false},
      {"text/html,application/xhtml+xml,*/*;q=0.8", false},
      {"", false},
      {"application/vnd.wap.xhtml+xmlx", false},
  };
  for (const auto& C : Cases) EXPECT_EQ(AcceptsXhtmlMp(C.Accept), C.Mobile) << C.Accept;
}

TEST(ServeNotify, StatusLinesAreRead) {
  const struct {
    std::string Body, Text;
  } Cases[] = {
      {"900 Success", "900 Success"},
      {"904 JAR Size Mismatch\r\n", "904 JAR size mismatch"},
      {"  907\n", "907 Invalid JAR"},
      {"912 Deletion Notification", "912 Deletion notification"},
      {"913 Something", "913 Something"},
      {"9040 x", "9040 x"},
      {"", "(no status)"},
      {"hello\x1B[2J", "hello\\x1B[2J"},
      {std::string(100, 'x'), std::string(80, 'x') + "..."},
  };
  for (const auto& C : Cases) EXPECT_EQ(InstallStatusText(C.Body), C.Text) << C.Body;

  TNotifyTable Table(2);
  EXPECT_EQ(Table.Register("/a.jar", {"A", "1"}), 1u);
  EXPECT_EQ(Table.Register("/b.jar", {"B", "2"}), 2u);
  EXPECT_EQ(Table.Register("/a.jar", {"A", "1.1"}), 1u);  // the same place, the same number
  EXPECT_EQ(Table.Register("/c.jar", {"C", ""}), 0u);     // full
  TNotifiedApp App;
  ASSERT_TRUE(Table.Find(1, App));
  EXPECT_EQ(App.Version, "1.1");
  EXPECT_FALSE(Table.Find(0, App));
  EXPECT_FALSE(Table.Find(3, App));
}
