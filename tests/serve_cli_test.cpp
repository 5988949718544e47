// `quillet --serve` as a user runs it: its options, its signals and exit statuses, and
// real clients (the JDK as a phone's installer, curl, wget) on what it hands out.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

#include "support/HttpProbe.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/Tools.h"

namespace {

const std::string Quillet = std::string(QUILLET_BINARY_DIR) + "/quillet";
const std::string OtaClient = std::string(QUILLET_SOURCE_DIR) + "/tests/support/OtaClient.java";

// A port that was free a moment ago.
int FreePort() {
  const int Fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in A = {};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t L = sizeof A;
  ::bind(Fd, reinterpret_cast<sockaddr*>(&A), sizeof A);
  ::getsockname(Fd, reinterpret_cast<sockaddr*>(&A), &L);
  ::close(Fd);
  return ntohs(A.sin_port);
}

class ServeCli : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(ToolsPresent({"jar", "java", "curl", "wget"}));
    Folder = Dir.MakeDir("games");
    Dir.Write("m.mf", "MIDlet-Name: Game\nMIDlet-Version: 1.0.3\nMIDlet-Vendor: Acme\nMIDlet-1: Game, , g.Main\n"
                      "MicroEdition-Profile: MIDP-2.0\nMicroEdition-Configuration: CLDC-1.1\n");
    Dir.Write("g/Main.class", std::string(3000, 'c'));
    Tool(Dir.Path(), "jar cfm games/Game.jar m.mf g/Main.class");
  }
  // Starts the server and waits until it answers.
  std::unique_ptr<TChild> Serve(const std::vector<std::string>& More = {}) {
    Port = FreePort();
    std::vector<std::string> Command = {Quillet, "--serve", Folder, "--bind", "127.0.0.1", "--port", std::to_string(Port)};
    Command.insert(Command.end(), More.begin(), More.end());
    auto Child = std::make_unique<TChild>(Command, std::vector<std::string>{"XDG_RUNTIME_DIR=" + Dir.Path()});
    for (int I = 0; I < 100 && Child->Running(); ++I) {
      if (THttpConnection(Port).Valid()) return Child;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "the server did not answer";
    return Child;
  }
  std::string Url(const std::string& Path) const { return "http://127.0.0.1:" + std::to_string(Port) + Path; }

  TTempDir Dir;
  std::string Folder;
  int Port = 0;
};

TEST_F(ServeCli, EachStopSignalEndsItWithItsStatus) {
  const struct {
    int Signal, Status;
  } Cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& C : Cases) {
    auto Server = Serve();
    EXPECT_EQ(HttpGet(Port, "/Game.jad").Status, 200);
    Server->Signal(C.Signal);
    const TRun R = Server->Finish(30);
    EXPECT_EQ(R.Status, C.Status) << strsignal(C.Signal) << "\n" << R.Err;
    EXPECT_NE(R.Err.find("  http://127.0.0.1:" + std::to_string(Port) + "/\n"), std::string::npos) << R.Err;
    EXPECT_TRUE(std::regex_search(R.Err, std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d 127\\.0\\.0\\.1 GET /Game\\.jad 200 \\d+\\n")))
        << R.Err;
    EXPECT_EQ(Names(Dir.Path()), (std::vector<std::string>{"g", "games", "m.mf"}));  // no scratch folder left
  }
}

TEST_F(ServeCli, OptionsAndHelp) {
  const struct {
    std::vector<std::string> Args;
    int Status;
    std::string Says;
  } Cases[] = {
      {{"--serve"}, 2, "option --serve needs a folder"},
      {{"--serve", Folder, "--port", "70000"}, 2, "option --port takes a whole number from 0 to 65535"},
      {{"--serve", Folder, "--port", "x"}, 2, "option --port takes"},
      {{"--serve", Folder, "--bind", "example.com"}, 2, "option --bind takes an IPv4 or IPv6 address"},
      {{"--serve", Folder, "--replace"}, 2, "unknown option --replace"},
      {{"--serve", Folder, "extra"}, 2, "unexpected argument extra"},
      {{"--serve", Dir.File("none")}, 2, "no such folder"},
      {{"--serve", Folder, "--bind", "192.0.2.1", "--port", "1"}, 1, "cannot serve"},
      // The options in any order.
      {{"--port", "1", "--bind", "192.0.2.1", "--serve", Folder}, 1, "cannot serve"},
      {{"--recursive", "--port", "x", "--serve", Folder}, 2, "option --port takes"},
      {{"--port", "8000"}, 2, "option --serve DIR is missing"},
      {{"--quiet", "--serve", Folder}, 2, "unknown option --serve"},  // the folder mode's options
  };
  for (const auto& C : Cases) {
    std::vector<std::string> Command = {Quillet};
    Command.insert(Command.end(), C.Args.begin(), C.Args.end());
    const TRun R = RunProgram(Command, {}, "", 20);
    EXPECT_EQ(R.Status, C.Status) << C.Says << "\n" << R.Err;
    EXPECT_NE(R.Err.find(C.Says), std::string::npos) << R.Err;
  }
  for (const std::vector<std::string>& Help : {std::vector<std::string>{Quillet, "--help"},
                                              std::vector<std::string>{Quillet, "--serve", Folder, "--help"}}) {
    const TRun R = RunProgram(Help);
    EXPECT_EQ(R.Status, 0);
    EXPECT_NE(R.Out.find("quillet --serve DIR [--recursive] [--port N] [--bind ADDRESS]"), std::string::npos) << R.Out;
    EXPECT_NE(R.Out.find("--bind ADDRESS"), std::string::npos);
  }
}

TEST_F(ServeCli, TheJdkCurlAndWgetInstallWhatItHandsOut) {
  // The JAD step is the single-JAR mode's: a JAD written by `quillet FILE.jar` lies beside
  // one of them, and the server hands that one out with its lines set anew.
  Dir.MakeDir("games/sub dir");
  for (const std::string Name : {"My Game.jar", "100%.jar", "#1 hash.jar", "Игра.jar"})
    WriteWholeFile(Folder + "/sub dir/" + Name, Dir.Read("games/Game.jar"));
  ASSERT_EQ(RunProgram({Quillet, Folder + "/sub dir/Игра.jar"}).Status, 0);
  auto Server = Serve({"--recursive"});
  const std::vector<std::string> Jads = {
      Url("/Game.jad"), Url("/sub%20dir/My%20Game.jad"), Url("/sub%20dir/100%25.jad"), Url("/sub%20dir/%231%20hash.jad"),
      Url("/sub%20dir/%D0%98%D0%B3%D1%80%D0%B0.jad")};
  std::vector<std::string> Command = {FindTool("java"), OtaClient};
  Command.insert(Command.end(), Jads.begin(), Jads.end());
  const TRun Java = RunProgram(Command, {}, "", 120);
  EXPECT_EQ(Java.Status, 0) << Java.Out << Java.Err;
  const size_t Size = Dir.Read("games/Game.jar").size();
  for (const std::string Jar : {"/Game.jar", "/sub%20dir/My%20Game.jar", "/sub%20dir/100%25.jar",
                                 "/sub%20dir/%231%20hash.jar", "/sub%20dir/%D0%98%D0%B3%D1%80%D0%B0.jar"}) {
    EXPECT_NE(Java.Out.find("OK Game " + std::to_string(Size) + " " + Url(Jar) + "\n"), std::string::npos)
        << Jar << "\n" << Java.Out;
    const std::string ByCurl = Dir.File("curl.jar"), ByWget = Dir.File("wget.jar");
    EXPECT_EQ(RunProgram({FindTool("curl"), "-sSf", "-o", ByCurl, Url(Jar)}).Status, 0) << Jar;
    EXPECT_EQ(RunProgram({FindTool("wget"), "-q", "-O", ByWget, Url(Jar)}).Status, 0) << Jar;
    EXPECT_EQ(ReadWholeFile(ByCurl), Dir.Read("games/Game.jar")) << Jar;
    EXPECT_EQ(ReadWholeFile(ByWget), Dir.Read("games/Game.jar")) << Jar;
  }
  // A resumed download, as a phone continues one.
  const std::string Part = Dir.File("part.jar");
  WriteWholeFile(Part, Dir.Read("games/Game.jar").substr(0, Size / 2));
  EXPECT_EQ(RunProgram({FindTool("curl"), "-sSf", "-C", "-", "-o", Part, Url("/Game.jar")}).Status, 0);
  EXPECT_EQ(ReadWholeFile(Part), Dir.Read("games/Game.jar"));
  Server->Signal(SIGTERM);
  EXPECT_EQ(Server->Finish(30).Status, 143);
}

}  // namespace
