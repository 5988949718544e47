// The over-the-air server on 127.0.0.1 (an ephemeral port), driven by a raw client: what
// it answers, what it never reads, and how it holds up against slow, many and broken
// clients. Every wait is bounded; no test asserts a duration.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <mutex>
#include <regex>
#include <thread>

#include "app/jad/jad_compose.h"
#include "app/jad/jad_step.h"
#include "app/scratch/scratch_folder.h"
#include "app/serve/jar_server.h"
#include "app/jad/zip_cask_settings.h"
#include "archive/ZCStrFunc.h"
#include "archive/ZipCask.h"
#include "support/HttpProbe.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/Tools.h"
#include "support/ZipBuilder.h"

namespace {

const std::string kManifest =
    "Manifest-Version: 1.0\r\nMIDlet-Name: Game\r\nMIDlet-Version: 1.0.3\r\nMIDlet-Vendor: Acme & Sons\r\n"
    "MIDlet-1: Game, /i.png, g.Main\r\nMicroEdition-Profile: MIDP-2.0\r\nMicroEdition-Configuration: CLDC-1.1\r\n\r\n";

std::string JarBytes(const std::string& Manifest, size_t Padding = 700) {
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", Manifest).Deflate();
  B.Add("g/Main.class", std::string(Padding, 'k')).Store();
  return AsString(B.Build());
}

// Files opened or read in a folder while it lives (inotify), for "nothing read outside".
class TOpenWatch {
public:
  explicit TOpenWatch(const std::string& Folder) {
    Fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    Watch_ = ::inotify_add_watch(Fd_, Folder.c_str(), IN_OPEN | IN_ACCESS);
  }
  ~TOpenWatch() { ::close(Fd_); }
  bool Valid() const { return Fd_ >= 0 && Watch_ >= 0; }
  // The names opened or read since the last call.
  std::vector<std::string> Seen() {
    std::vector<std::string> Out;
    alignas(inotify_event) char Buffer[8192];
    for (;;) {
      const ssize_t N = ::read(Fd_, Buffer, sizeof Buffer);
      if (N <= 0) break;
      for (ssize_t At = 0; At < N;) {
        const auto* E = reinterpret_cast<const inotify_event*>(Buffer + At);
        Out.push_back(E->len ? E->name : "(the folder)");
        At += static_cast<ssize_t>(sizeof(inotify_event) + E->len);
      }
    }
    return Out;
  }

private:
  int Fd_ = -1, Watch_ = -1;
};

class ServeTest : public ::testing::Test {
protected:
  void SetUp() override {
    InitCaseTables();
    Served = Dir.MakeDir("served");
    Outside = Dir.MakeDir("outside");
  }
  void TearDown() override {
    if (Server) Server->Stop(std::chrono::milliseconds(0));
  }

  // Starts the server on Served; Adjust changes the settings first.
  void Start(const std::function<void(TServeSettings&)>& Adjust = {}) {
    TServeSettings S;
    S.Folder = Served;
    S.Recursive = true;
    S.Log = [this](const std::string& Line) {
      std::lock_guard<std::mutex> Guard(LogLock);
      Log.push_back(Line);
    };
    if (Adjust) Adjust(S);
    Server = std::make_unique<TJarServer>(S);
    std::string Error;
    ASSERT_TRUE(Server->Open("127.0.0.1", 0, Error)) << Error;
    Server->Start();
    Port = Server->Port();
  }
  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(Port); }
  std::string Jar(const std::string& Relative, const std::string& Manifest = kManifest, size_t Padding = 700) {
    const std::string Bytes = JarBytes(Manifest, Padding);
    Dir.Write("served/" + Relative, Bytes);
    return Bytes;
  }
  bool Logged(const std::string& Text) {
    std::lock_guard<std::mutex> Guard(LogLock);
    for (const std::string& L : Log)
      if (L.find(Text) != std::string::npos) return true;
    return false;
  }
  // The value of a JAD's attribute line ("" when there is none).
  static std::string Attribute(const std::string& Jad, const std::string& Name) {
    const size_t At = Jad.find("\r\n" + Name + ": ");
    if (At == std::string::npos) return "";
    const size_t Start = At + Name.size() + 4;
    return Jad.substr(Start, Jad.find("\r\n", Start) - Start);
  }
  // The path part of an absolute URL of this server ("" when it is another's).
  std::string PathOf(const std::string& Url) const {
    return Url.compare(0, Origin().size(), Origin()) == 0 ? Url.substr(Origin().size()) : "";
  }
  // The hrefs of an index page, in order.
  static std::vector<std::string> Links(const std::string& Page) {
    std::vector<std::string> Out;
    const std::regex Href("href=\"([^\"]*)\"");
    for (auto It = std::sregex_iterator(Page.begin(), Page.end(), Href); It != std::sregex_iterator(); ++It)
      Out.push_back((*It)[1]);
    return Out;
  }

  TTempDir Dir;
  std::string Served, Outside;
  std::unique_ptr<TJarServer> Server;
  int Port = 0;
  std::mutex LogLock;
  std::vector<std::string> Log;
};

TEST_F(ServeTest, ContentTypesAndTheJadThatTheJadStepComposes) {
  const std::string Bytes = Jar("Game.jar");
  Start();

  const THttpAnswer Jad = HttpGet(Port, "/Game.jad");
  ASSERT_EQ(Jad.Status, 200);
  EXPECT_EQ(Jad.Headers.at("content-type"), "text/vnd.sun.j2me.app-descriptor; charset=utf-8");
  // The single-JAR mode's JAD of the same JAR, its URL line naming this server, then the
  // notify line.
  TZipCask Cask(nullptr);
  ConfigureZipCask(Cask);
  TScratchFolder Scratch(ScratchRoots());
  TJadRequest Request;
  Request.JarPath = Served + "/Game.jar";
  Request.DryRun = true;
  const TJadOutcome Step = MakeJadStep(Cask, Scratch, Request);
  ASSERT_EQ(Step.Kind, TJadOutcomeKind::jkWritten) << Step.Message;
  std::string Expected = Step.Jad;
  const std::string Url = "MIDlet-Jar-URL: Game.jar\r\n";
  ASSERT_NE(Expected.find(Url), std::string::npos);
  Expected.replace(Expected.find(Url), Url.size(),
                   "MIDlet-Jar-URL: " + Origin() + "/Game.jar\r\nMIDlet-Install-Notify: " + Origin() + "/notify/1\r\n");
  EXPECT_EQ(Jad.Body, Expected);
  EXPECT_EQ(Attribute(Jad.Body, "MIDlet-Jar-Size"), std::to_string(Bytes.size()));

  const THttpAnswer Whole = HttpGet(Port, "/Game.jar");
  EXPECT_EQ(Whole.Status, 200);
  EXPECT_EQ(Whole.Headers.at("content-type"), "application/java-archive");
  EXPECT_EQ(Whole.Headers.at("content-length"), std::to_string(Bytes.size()));
  EXPECT_EQ(Whole.Headers.at("accept-ranges"), "bytes");
  EXPECT_EQ(Whole.Body, Bytes);
  EXPECT_EQ(Whole.Headers.count("content-encoding"), 0u);

  const THttpAnswer Head = Exchange(Port, "HEAD /Game.jar HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(Head.Status, 200);
  EXPECT_EQ(Head.Headers.at("content-length"), std::to_string(Bytes.size()));

  EXPECT_EQ(HttpGet(Port, "/").Headers.at("content-type"), "text/html; charset=utf-8");
  EXPECT_EQ(HttpGet(Port, "/", "Accept: text/html, application/vnd.wap.xhtml+xml\r\n").Headers.at("content-type"),
            "application/vnd.wap.xhtml+xml; charset=utf-8");
  // Asked for gzip, the JAD still goes out as its bytes.
  const THttpAnswer Zipped = HttpGet(Port, "/Game.jad", "Accept-Encoding: gzip, deflate, br\r\n");
  EXPECT_EQ(Zipped.Headers.count("content-encoding"), 0u);
  EXPECT_EQ(Zipped.Body, Expected);
  EXPECT_TRUE(Logged("127.0.0.1 GET /Game.jad 200 "));
}

TEST_F(ServeTest, AbsoluteUrlsForNamesWithBlanksPercentHashAndCyrillic) {
  const std::vector<std::string> Names = {"My Game.jar", "100%.jar", "#1.jar", "Игра.jar", "a+b&c=d;e?.jar"};
  std::map<std::string, std::string> Bytes;
  for (size_t I = 0; I < Names.size(); ++I)
    Bytes["with blank/" + Names[I]] = Jar("with blank/" + Names[I], kManifest, 100 + I);
  Start();

  const THttpAnswer Top = HttpGet(Port, "/");
  ASSERT_EQ(Links(Top.Body), std::vector<std::string>{"/with%20blank/"});
  const THttpAnswer Page = HttpGet(Port, "/with%20blank/");
  const std::vector<std::string> Hrefs = Links(Page.Body);
  ASSERT_EQ(Hrefs.size(), Names.size() + 1);  // Up, then one per application
  size_t Fetched = 0;
  for (const std::string& Href : Hrefs) {
    if (Href == "/") continue;
    const THttpAnswer Jad = HttpGet(Port, Href);
    ASSERT_EQ(Jad.Status, 200) << Href;
    const std::string Url = Attribute(Jad.Body, "MIDlet-Jar-URL");
    // Absolute, of this server, every byte outside the unreserved set encoded.
    EXPECT_TRUE(std::regex_match(Url, std::regex("http://127\\.0\\.0\\.1:[0-9]+(/([A-Za-z0-9._~-]|%[0-9A-F]{2})+)+")))
        << Url;
    const THttpAnswer Got = HttpGet(Port, PathOf(Url));
    ASSERT_EQ(Got.Status, 200) << Url;
    bool Matched = false;
    for (const auto& [Name, Content] : Bytes) Matched = Matched || (Got.Body == Content);
    EXPECT_TRUE(Matched) << Url;
    EXPECT_EQ(Attribute(Jad.Body, "MIDlet-Jar-Size"), std::to_string(Got.Body.size())) << Url;
    ++Fetched;
  }
  EXPECT_EQ(Fetched, Names.size());
  const THttpAnswer Cyrillic = HttpGet(Port, "/with%20blank/%D0%98%D0%B3%D1%80%D0%B0.jad");
  EXPECT_EQ(Attribute(Cyrillic.Body, "MIDlet-Jar-URL"), Origin() + "/with%20blank/%D0%98%D0%B3%D1%80%D0%B0.jar");

  // The Host header names the server when it is a host and port, and only then.
  const struct {
    std::string Host, Origin;
  } Hosts[] = {
      {"phone-pc.lan:8080", "http://phone-pc.lan:8080"},
      {"192.168.1.10", "http://192.168.1.10"},
      {"evil.example/x.jar?", Origin()},
      {"a b\"", Origin()},
      {"user@host", Origin()},
  };
  for (const auto& H : Hosts) {
    const THttpAnswer A = Exchange(Port, "GET /with%20blank/%231.jad HTTP/1.1\r\nHost: " + H.Host + "\r\n\r\n");
    EXPECT_EQ(Attribute(A.Body, "MIDlet-Jar-URL"), H.Origin + "/with%20blank/%231.jar") << H.Host;
  }
  const THttpAnswer NoHost = Exchange(Port, "GET /with%20blank/%231.jad HTTP/1.0\r\n\r\n");
  EXPECT_EQ(Attribute(NoHost.Body, "MIDlet-Jar-URL"), Origin() + "/with%20blank/%231.jar");
}

TEST_F(ServeTest, AJadBesideTheJarIsServedWithItsOwnLinesSet) {
  const std::string Bytes = Jar("Game.jar");
  const std::string Own = "MIDlet-Name: Game\nMIDlet-Version: 1.0.3\nMIDlet-Jar-URL: http://old.example/Game.jar\n"
                          "MIDlet-Jar-Size: 1\nMIDlet-Install-Notify: http://old.example/n\nX-Only-In-Jad: yes\n";
  Dir.Write("served/Game.jad", Own);
  Start();
  const THttpAnswer Jad = HttpGet(Port, "/Game.jad");
  ASSERT_EQ(Jad.Status, 200);
  EXPECT_EQ(Jad.Body, "MIDlet-Name: Game\nMIDlet-Version: 1.0.3\nMIDlet-Jar-URL: " + Origin() +
                          "/Game.jar\nMIDlet-Jar-Size: " + std::to_string(Bytes.size()) +
                          "\nMIDlet-Install-Notify: " + Origin() + "/notify/1\nX-Only-In-Jad: yes\n");
  EXPECT_EQ(Dir.Read("served/Game.jad"), Own);  // read-only: the file stays as it was
  // A JAD without its JAR is not served.
  Dir.Write("served/Lonely.jad", Own);
  EXPECT_EQ(HttpGet(Port, "/Lonely.jad").Status, 404);
}

TEST_F(ServeTest, ByteRanges) {
  const std::string Bytes = Jar("Game.jar", kManifest, 100000);
  const std::string Size = std::to_string(Bytes.size());
  Start();
  const struct {
    std::string Range;
    int Status;
    std::string ContentRange;
    size_t From, Length;
  } Cases[] = {
      {"bytes=0-9", 206, "bytes 0-9/" + Size, 0, 10},
      {"bytes=1000-", 206, "bytes 1000-" + std::to_string(Bytes.size() - 1) + "/" + Size, 1000, Bytes.size() - 1000},
      {"bytes=-100", 206, "bytes " + std::to_string(Bytes.size() - 100) + "-" + std::to_string(Bytes.size() - 1) + "/" + Size,
       Bytes.size() - 100, 100},
      {"bytes=" + Size + "-", 416, "bytes */" + Size, 0, 0},
      {"bytes=99999999-99999999", 416, "bytes */" + Size, 0, 0},
      {"bytes=-0", 416, "bytes */" + Size, 0, 0},
  };
  for (const auto& C : Cases) {
    THttpAnswer A = HttpGet(Port, "/Game.jar", "Range: " + C.Range + "\r\n");
    EXPECT_EQ(A.Status, C.Status) << C.Range;
    EXPECT_EQ(A.Headers["content-range"], C.ContentRange) << C.Range;
    EXPECT_EQ(A.Body, Bytes.substr(C.From, C.Length)) << C.Range;
  }
  // A range given against another version of the file, or many ranges: the whole JAR.
  EXPECT_EQ(HttpGet(Port, "/Game.jar", "Range: bytes=0-9\r\nIf-Range: \"x\"\r\n").Body, Bytes);
  std::string Hundred = "bytes=0-";
  for (int I = 1; I < 100; ++I) Hundred += ",0-";
  const THttpAnswer Many = HttpGet(Port, "/Game.jar", "Range: " + Hundred + "\r\n");
  EXPECT_EQ(Many.Status, 200);
  EXPECT_EQ(Many.Body, Bytes);
}

TEST_F(ServeTest, KeepAliveServesSeveralRequestsOnOneConnection) {
  const std::string Bytes = Jar("Game.jar");
  Start();
  THttpConnection C(Port);
  ASSERT_TRUE(C.Valid());
  const std::string Host = "Host: 127.0.0.1\r\n";
  for (const char* Path : {"/", "/Game.jad", "/Game.jar"}) {
    ASSERT_TRUE(C.Send(std::string("GET ") + Path + " HTTP/1.1\r\n" + Host + "\r\n"));
    const THttpAnswer A = C.Read();
    EXPECT_EQ(A.Status, 200) << Path;
    EXPECT_FALSE(A.Closed) << Path;
  }
  // Two requests sent at once are answered in order.
  ASSERT_TRUE(C.Send("GET /Game.jar HTTP/1.1\r\n" + Host + "Range: bytes=0-1\r\n\r\nGET /Game.jar HTTP/1.1\r\n" + Host +
                     "Connection: close\r\n\r\n"));
  EXPECT_EQ(C.Read().Body, Bytes.substr(0, 2));
  const THttpAnswer Last = C.Read();
  EXPECT_EQ(Last.Body, Bytes);
  EXPECT_TRUE(Last.Closed);
  EXPECT_TRUE(C.ClosedByServer(5));
}

TEST_F(ServeTest, InstallNotificationsAreAnsweredAndTold) {
  Jar("Game.jar");
  Start();
  const std::string Notify = Attribute(HttpGet(Port, "/Game.jad").Body, "MIDlet-Install-Notify");
  ASSERT_EQ(Notify, Origin() + "/notify/1");
  const struct {
    std::string Path, Body, Line;
  } Cases[] = {
      {"/notify/1", "904 JAR Size Mismatch\r\n", "Game 1.0.3 on 127.0.0.1: 904 JAR size mismatch"},
      {"/notify/1", "900 Success", "Game 1.0.3 on 127.0.0.1: 900 Success"},
      {"/notify/77", "906 Invalid Descriptor", "An application on 127.0.0.1: 906 Invalid descriptor"},
      {"/notify/1", "hello\x1b[31m", "Game 1.0.3 on 127.0.0.1: hello\\x1B[31m"},
  };
  for (const auto& C : Cases) {
    const THttpAnswer A = Exchange(Port, "POST " + C.Path + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                                             std::to_string(C.Body.size()) + "\r\n\r\n" + C.Body);
    EXPECT_EQ(A.Status, 200) << C.Body;
    EXPECT_TRUE(Logged(C.Line)) << C.Line;
  }
  // Only the notify POST is taken, at most a few kB of it.
  EXPECT_EQ(Exchange(Port, "POST /Game.jar HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc").Status, 404);
  const std::string Big(5000, 'x');
  EXPECT_EQ(Exchange(Port, "POST /notify/1 HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\n\r\n" + Big).Status, 413);
  EXPECT_EQ(Exchange(Port, "PUT /Game.jar HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc").Status, 405);
  EXPECT_EQ(Exchange(Port, "DELETE /Game.jar HTTP/1.1\r\nHost: x\r\n\r\n").Status, 405);
}

TEST_F(ServeTest, NothingOutsideTheFolderAndNothingButJarsAndJadsIsRead) {
  Jar("Game.jar");
  const std::string OutBytes = JarBytes(kManifest, 1234);
  Dir.Write("outside/Out.jar", OutBytes);
  Dir.Write("outside/Out.jad", "MIDlet-Name: Out\r\n");
  Dir.Write("served/notes.txt", "secret");
  Dir.Write("served/notes.jar.txt", "secret");
  ASSERT_EQ(::symlink((Outside + "/Out.jar").c_str(), (Served + "/link-out.jar").c_str()), 0);
  ASSERT_EQ(::symlink("../outside/Out.jar", (Served + "/relative-out.jar").c_str()), 0);
  ASSERT_EQ(::symlink("../outside/Out.jad", (Served + "/relative-out.jad").c_str()), 0);
  ASSERT_EQ(::symlink(Outside.c_str(), (Served + "/linked-folder").c_str()), 0);
  ASSERT_EQ(::symlink("Game.jar", (Served + "/in-link.jar").c_str()), 0);  // stays inside: served
  Start();
  TOpenWatch OutsideWatch(Outside), InsideWatch(Served);
  ASSERT_TRUE(OutsideWatch.Valid() && InsideWatch.Valid());

  const std::string Paths[] = {
      "/../outside/Out.jar",
      "/%2e%2e/outside/Out.jar",
      "/%2E%2E%2Foutside%2FOut.jar",
      "/..%2foutside/Out.jar",
      "/Game.jar%00",
      "/Game%00.jar",
      "/%00",
      "/..%5coutside%5cOut.jar",
      "/..\\outside\\Out.jar",
      "/link-out.jar",
      "/link-out.jad",
      "/relative-out.jar",
      "/relative-out.jad",
      "/linked-folder/",
      "/linked-folder/Out.jar",
      "/linked-folder/Out.jad",
      "/notes.txt",
      "/notes.jar.txt",
      "//outside/Out.jar",
      "/./Game.jar",
      "/" + std::string(Outside.substr(1)) + "/Out.jar",
  };
  for (const std::string& Path : Paths) {
    const THttpAnswer A = Exchange(Port, "GET " + Path + " HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(A.Status, 404) << Path;
    EXPECT_EQ(A.Body.find("secret"), std::string::npos) << Path;
  }
  for (const std::string Form : {"http://127.0.0.1/../outside/Out.jar", "http://127.0.0.1/Game.jar", "*",
                                 "outside/Out.jar", "../outside/Out.jar"}) {
    EXPECT_EQ(Exchange(Port, "GET " + Form + " HTTP/1.1\r\nHost: x\r\n\r\n").Status, 404) << Form;
  }
  EXPECT_EQ(OutsideWatch.Seen(), std::vector<std::string>{});
  // Inside, the folder is listed and the link that stays inside is looked at; no other
  // file is opened.
  for (const std::string& Name : InsideWatch.Seen()) EXPECT_TRUE(Name == "(the folder)" || Name == "Game.jar") << Name;

  // The index lists the JAR and the link that stays inside, nothing else.
  const THttpAnswer Index = HttpGet(Port, "/");
  EXPECT_EQ(Links(Index.Body), (std::vector<std::string>{"/Game.jad", "/in-link.jad"}));
  EXPECT_EQ(HttpGet(Port, "/in-link.jar").Body, Dir.Read("served/Game.jar"));
  EXPECT_EQ(OutsideWatch.Seen(), std::vector<std::string>{});
}

TEST_F(ServeTest, WithoutRecursiveNoSubFolderIsServed) {
  Jar("Game.jar");
  Jar("sub/Deep.jar");
  Start([](TServeSettings& S) { S.Recursive = false; });
  EXPECT_EQ(Links(HttpGet(Port, "/").Body), std::vector<std::string>{"/Game.jad"});
  for (const char* Path : {"/sub/", "/sub", "/sub/Deep.jar", "/sub/Deep.jad"}) EXPECT_EQ(HttpGet(Port, Path).Status, 404) << Path;
}

TEST_F(ServeTest, ASilentOrSlowClientIsDroppedWhileOthersAreServed) {
  Jar("Game.jar");
  Start([](TServeSettings& S) {
    S.Limits.FirstRequest = std::chrono::milliseconds(1000);
    S.Limits.Request = std::chrono::milliseconds(2000);
  });
  THttpConnection Silent(Port);
  THttpConnection Slow(Port);
  ASSERT_TRUE(Silent.Valid() && Slow.Valid());
  // One byte a second: the request would take half a minute.
  std::atomic<bool> SlowDone{false};
  std::thread Dripper([&] {
    const std::string Request = "GET /Game.jad HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: drip\r\n\r\n";
    for (size_t I = 0; I < Request.size() && !SlowDone; ++I) {
      if (!Slow.Send(Request.substr(I, 1))) break;
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  });
  for (int I = 0; I < 3; ++I) EXPECT_EQ(HttpGet(Port, "/Game.jad").Status, 200);  // meanwhile
  EXPECT_TRUE(Silent.ClosedByServer(10));
  const THttpAnswer Dripped = Slow.Read(10);
  SlowDone = true;
  Dripper.join();
  EXPECT_EQ(Dripped.Status, 0);  // dropped, never answered
  EXPECT_TRUE(Logged("dropped: the request did not arrive in time"));
  EXPECT_EQ(HttpGet(Port, "/Game.jad").Status, 200);
}

TEST_F(ServeTest, FiftyParallelDownloadsOfAFiveMegabyteJarAreRightToTheByte) {
  std::string Big(5 * 1024 * 1024, '\0');
  uint32_t X = 12345;
  for (char& C : Big) C = static_cast<char>((X = X * 1103515245u + 12345u) >> 24);
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", kManifest).Deflate();
  B.Add("data.bin", Big).Store();
  const std::string Bytes = AsString(B.Build());
  Dir.Write("served/Big.jar", Bytes);
  Start();
  std::vector<std::future<std::string>> Downloads;
  for (int I = 0; I < 50; ++I)
    Downloads.push_back(std::async(std::launch::async, [this, I] {
      // Some whole, some as a phone asks: in two ranges.
      if (I % 5 != 0) return HttpGet(Port, "/Big.jar").Body;
      const std::string Half = std::to_string(2 * 1024 * 1024);
      return HttpGet(Port, "/Big.jar", "Range: bytes=0-" + std::to_string(2 * 1024 * 1024 - 1) + "\r\n").Body +
             HttpGet(Port, "/Big.jar", "Range: bytes=" + Half + "-\r\n").Body;
    }));
  int Right = 0;
  for (auto& D : Downloads) Right += D.get() == Bytes;
  EXPECT_EQ(Right, 50);
}

TEST_F(ServeTest, MalformedRequestsAreAnsweredOrDroppedWithinTheirLimits) {
  const std::string Bytes = Jar("Game.jar");
  Start([](TServeSettings& S) { S.Limits.Request = std::chrono::milliseconds(3000); });
  const std::string H = "Host: 127.0.0.1\r\n";
  std::string ManyHeaders;
  for (int I = 0; I < 3000; ++I) ManyHeaders += "X-" + std::to_string(I) + ": y\r\n";
  std::string HundredRanges = "bytes=0-0";
  for (int I = 1; I < 100; ++I) HundredRanges += "," + std::to_string(I) + "-" + std::to_string(I);
  // Answered: the status; 0 among them: it may be dropped instead (closed, no answer).
  const struct {
    const char* What;
    std::string Request;
    std::vector<int> Allowed;
  } Cases[] = {
      {"request line over 8 kB", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n" + H + "\r\n", {414}},
      {"request line of 100 kB", "GET /" + std::string(100000, 'a') + " HTTP/1.1\r\n" + H + "\r\n", {414, 0}},
      {"one header over 8 kB", "GET / HTTP/1.1\r\n" + H + "X: " + std::string(9000, 'b') + "\r\n\r\n", {400, 0}},
      {"header block of 30 kB", "GET / HTTP/1.1\r\n" + H + ManyHeaders + "\r\n", {400, 0}},
      {"header without a colon", "GET / HTTP/1.1\r\n" + H + "NoColonHere\r\n\r\n", {400, 200}},
      {"Range bytes=-0", "GET /Game.jar HTTP/1.1\r\n" + H + "Range: bytes=-0\r\n\r\n", {416}},
      {"Range bytes=5-3", "GET /Game.jar HTTP/1.1\r\n" + H + "Range: bytes=5-3\r\n\r\n", {416, 200}},
      {"a hundred ranges", "GET /Game.jar HTTP/1.1\r\n" + H + "Range: " + HundredRanges + "\r\n\r\n", {200}},
      {"negative Content-Length", "POST /notify/1 HTTP/1.1\r\n" + H + "Content-Length: -1\r\n\r\n", {400, 413, 0}},
      {"huge Content-Length", "POST /notify/1 HTTP/1.1\r\n" + H + "Content-Length: 99999999999999\r\n\r\nxx", {413, 0}},
      {"HTTP/0.9", "GET /\r\n\r\n", {400, 0}},
      {"unknown method", "BREW /pot HTTP/1.1\r\n" + H + "\r\n", {400, 405}},
      {"no version", "GET / \r\n\r\n", {400, 0}},
      {"binary garbage", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + "\r\n\r\n", {400, 0}},
  };
  for (const auto& C : Cases) {
    THttpConnection Connection(Port);
    ASSERT_TRUE(Connection.Valid()) << C.What;
    Connection.Send(C.Request);  // the server may close before it has all
    const THttpAnswer A = Connection.Read(15);
    EXPECT_NE(std::find(C.Allowed.begin(), C.Allowed.end(), A.Status), C.Allowed.end())
        << C.What << ": " << A.Status;
    if (std::string(C.What) == "a hundred ranges") {
      EXPECT_EQ(A.Body, Bytes);
    }
    // Then the connection ends or stays usable; the server serves others all along.
    EXPECT_EQ(HttpGet(Port, "/Game.jad").Status, 200) << "after " << C.What;
  }
}

TEST_F(ServeTest, ConnectionsBeyondTheWorkersAndTheQueueAreTurnedAway) {
  Jar("Game.jar");
  Start([](TServeSettings& S) {
    S.Workers = 1;
    S.Waiting = 1;
    S.Limits.FirstRequest = std::chrono::milliseconds(3000);
  });
  // One after the other, so the worker has taken the first before the second waits.
  THttpConnection Busy(Port);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  THttpConnection Queued(Port);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(Busy.Valid() && Queued.Valid());
  const THttpAnswer Turned = HttpGet(Port, "/Game.jad");
  EXPECT_EQ(Turned.Status, 503);
  EXPECT_TRUE(Busy.ClosedByServer(10));  // the silent ones are dropped in their time
  EXPECT_TRUE(Queued.ClosedByServer(10));
  EXPECT_EQ(HttpGet(Port, "/Game.jad").Status, 200);
}

TEST_F(ServeTest, StopEndsTransfersThatDoNotFinishInTheirGrace) {
  std::string Big(8 * 1024 * 1024, 'z');
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", kManifest).Deflate();
  B.Add("data.bin", Big).Store();
  Dir.Write("served/Big.jar", AsString(B.Build()));
  Start();
  THttpConnection Stalled(Port);  // asks for 8 MB and reads none of it
  ASSERT_TRUE(Stalled.Send("GET /Big.jar HTTP/1.1\r\nHost: x\r\n\r\n"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto Stopped = std::async(std::launch::async, [this] { Server->Stop(std::chrono::milliseconds(500)); });
  EXPECT_EQ(Stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  THttpConnection After(Port);
  EXPECT_FALSE(After.Valid());  // no longer listening
}

TEST_F(ServeTest, IndexPagesOfAtMostFiftyEntriesThatValidate) {
  ASSERT_TRUE(ToolsPresent({"xmllint"}));
  for (int I = 0; I < 118; ++I) {
    char Name[32];
    std::snprintf(Name, sizeof Name, "App%03d.jar", I);
    Jar(Name, "MIDlet-Name: App " + std::to_string(I) + "\r\nMIDlet-Version: 1.0\r\nMIDlet-Vendor: V\r\n", 10);
  }
  Jar("Odd.jar", "MIDlet-Name: <b>Tom & \"Jerry\"</b>\r\nMIDlet-Vendor: \xC0\xE1\r\n", 10);  // markup, CP1251
  Dir.Write(std::string("served/\xE8\xE3\xF0\xE0.jar"), JarBytes(kManifest));              // a CP1251 file name
  Dir.Write("served/NoManifest.jar", AsString([] {
              ZipBuilder B;
              B.Add("a.txt", "x");
              return B.Build();
            }()));
  Dir.MakeDir("served/zfolder");
  Start();
  const std::string Dtd = "/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-xhtml-basic-20001219/xhtml-basic10.dtd";
  std::vector<std::string> All;
  for (int P = 1; P <= 3; ++P) {
    const THttpAnswer Page = HttpGet(Port, P == 1 ? "/" : "/?page=" + std::to_string(P));
    ASSERT_EQ(Page.Status, 200) << P;
    const std::string File = Dir.Write("page" + std::to_string(P) + ".xhtml", Page.Body);
    // XHTML Mobile Profile 1.0 is XHTML Basic 1.0 and more: a page valid as Basic is valid
    // as Mobile Profile.
    const TRun Valid = RunProgram({FindTool("xmllint"), "--noout", "--nonet", "--dtdvalid", Dtd, File});
    EXPECT_EQ(Valid.Status, 0) << Valid.Err;
    std::vector<std::string> Hrefs = Links(Page.Body);
    const auto Nav = std::remove_if(Hrefs.begin(), Hrefs.end(), [](const std::string& H) { return H.find("?page=") != std::string::npos; });
    Hrefs.erase(Nav, Hrefs.end());
    EXPECT_LE(Hrefs.size(), 50u);
    All.insert(All.end(), Hrefs.begin(), Hrefs.end());
    EXPECT_EQ(Page.Body.find("<script"), std::string::npos);
  }
  ASSERT_EQ(All.size(), 122u);  // 118 + Odd + the CP1251 one + NoManifest + the folder
  EXPECT_EQ(All.front(), "/zfolder/");  // folders first
  EXPECT_EQ(All[1], "/App000.jad");
  EXPECT_NE(std::find(All.begin(), All.end(), "/NoManifest.jar"), All.end());  // no JAD: the JAR
  EXPECT_NE(std::find(All.begin(), All.end(), "/%E8%E3%F0%E0.jad"), All.end());
  EXPECT_EQ(HttpGet(Port, "/%E8%E3%F0%E0.jad").Status, 200);
  EXPECT_EQ(HttpGet(Port, "/?page=4").Status, 404);
  EXPECT_EQ(HttpGet(Port, "/?page=x").Status, 404);
  EXPECT_EQ(HttpGet(Port, "/NoManifest.jad").Status, 404);
  const std::string Last = HttpGet(Port, "/?page=3").Body;
  EXPECT_NE(Last.find("&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;"), std::string::npos);
  EXPECT_NE(Last.find("href=\"/?page=2\">Previous"), std::string::npos);
}

}  // namespace
