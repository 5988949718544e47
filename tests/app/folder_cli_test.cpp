// End to end: <build>/quillet --folder on trees of crafted JARs (the ZIP builder) and of
// JARs made at test time by the JDK's jar tool, Info-ZIP's zip and Python's zipfile.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileServices.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

const std::string Quillet = std::string(QUILLET_BINARY_DIR) + "/quillet";

// quillet with Args.
std::vector<std::string> QuilletWith(const std::vector<std::string>& Args) {
  std::vector<std::string> Command = {Quillet};
  Command.insert(Command.end(), Args.begin(), Args.end());
  return Command;
}

TRun RunQuillet(const std::vector<std::string>& Args, const std::string& Cwd = "", const std::vector<std::string>& Extra = {}) {
  return RunProgram(QuilletWith(Args), Extra, Cwd);
}

// Every file below Root (relative paths, links not followed), sorted.
std::vector<std::string> Files(const std::string& Root, const std::string& Below = "") {
  std::vector<std::string> Out;
  std::vector<TFolderEntry> Entries;
  ListFolder(Root + "/" + Below, Entries);
  for (const TFolderEntry& E : Entries) {
    if (E.Name == "." || E.Name == "..") continue;
    const std::string Rel = Below.empty() ? E.Name : Below + "/" + E.Name;
    if (E.IsDir) {
      for (std::string& F : Files(Root, Rel)) Out.push_back(std::move(F));
    } else {
      Out.push_back(Rel);
    }
  }
  std::sort(Out.begin(), Out.end());
  return Out;
}

std::vector<std::string> Jads(const std::string& Root) {
  std::vector<std::string> Out;
  for (const std::string& F : Files(Root))
    if (F.size() > 4 && F.compare(F.size() - 4, 4, ".jad") == 0) Out.push_back(F);
  return Out;
}

size_t Count(const std::string& Text, const std::string& Part) {
  size_t N = 0;
  for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) ++N;
  return N;
}

const std::string Hello =
    "Manifest-Version: 1.0\r\nMIDlet-1: Hello, /icon.png, HelloMidlet\r\nMIDlet-Name: Hello\r\n"
    "MIDlet-Vendor: Quillet\r\nMIDlet-Version: 1.0\r\nMicroEdition-Profile: MIDP-2.0\r\n"
    "MicroEdition-Configuration: CLDC-1.1\r\n";

void CraftedJar(const std::string& Path, const std::string& Manifest, bool Descriptor = true) {
  ForceDirectories(Path.substr(0, Path.rfind('/')));
  ZipBuilder B;
  ZipEntry& Folder = B.Add("META-INF/", "").Directory();
  ZipEntry& M = B.Add("META-INF/MANIFEST.MF", Manifest);
  B.Add("a/Main.class", std::string(3000, 'c')).Deflate();
  if (Descriptor) {
    Folder.Deflate().DataDescriptor();
    M.Deflate().DataDescriptor();
  }
  B.BuildTo(Path);
}

// Parses the CSV back with Python's csv module: rows of fields, bytes as they were.
std::vector<std::vector<std::string>> ParseCsv(const TTempDir& Dir, const std::string& Csv) {
  Dir.Write("read_report.py",
            "import csv,sys\n"
            "with open(sys.argv[1], newline='', encoding='utf-8', errors='surrogateescape') as f:\n"
            "    rows = list(csv.reader(f, strict=True))\n"
            "out = '\\x1e'.join('\\x1f'.join(r) for r in rows)\n"
            "sys.stdout.buffer.write(out.encode('utf-8', 'surrogateescape'))\n");
  const std::string Out = Dir.File("csv.out");
  Tool(Dir.Path(), "python3 read_report.py '" + Csv + "' > '" + Out + "'");
  std::vector<std::vector<std::string>> Rows(1);
  Rows.back().emplace_back();
  for (char C : ReadWholeFile(Out)) {
    if (C == '\x1e') {
      Rows.emplace_back();
      Rows.back().emplace_back();
    } else if (C == '\x1f') {
      Rows.back().emplace_back();
    } else {
      Rows.back().back() += C;
    }
  }
  return Rows;
}

// A preloaded shim with the sanitizers' runtime: it need not come first.
std::string PreloadAsanOptions() {
  std::string Asan = "verify_asan_link_order=0";
  if (const char* A = std::getenv("ASAN_OPTIONS")) Asan = std::string(A) + ":" + Asan;
  return "ASAN_OPTIONS=" + Asan;
}

// The environment that loads the fault injector: the Nth call of Op on files below Paths
// fails with Errno, and Mark is made when it does.
std::vector<std::string> FaultEnvironment(const std::string& Op, int Nth, int Errno, const std::string& Paths,
                                          const std::string& Mark) {
  return {"LD_PRELOAD=" QUILLET_FAULT_SHIM, PreloadAsanOptions(), "QUILLET_FAULT_OP=" + Op,
          "QUILLET_FAULT_NTH=" + std::to_string(Nth), "QUILLET_FAULT_ERRNO=" + std::to_string(Errno),
          "QUILLET_FAULT_PATHS=" + Paths, "QUILLET_FAULT_MARK=" + Mark};
}

std::string JadOf(const std::string& Manifest, const std::string& Jar) {
  return Manifest + "MIDlet-Jar-Size: " + std::to_string(FileSize(Jar)) + "\r\nMIDlet-Jar-URL: " +
         Jar.substr(Jar.rfind('/') + 1) + "\r\n";
}

class FolderMode : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(FileExists(Quillet)) << Quillet; }
  TTempDir Dir;
};

// ---------------------------------------------------------------- the JADs themselves

TEST_F(FolderMode, JadsAreByteForByteThoseOfTheSingleJarModeForAnyJobs) {
  const std::string T = Dir.MakeDir("tree");
  CraftedJar(T + "/crafted.jar", Hello);
  CraftedJar(T + "/STORED.JAR", "Manifest-Version: 1.0\nMIDlet-Name: Bare LF\n", false);
  CraftedJar(T + "/sub/folded.jar",
             "Manifest-Version: 1.0\r\nMIDlet-1: A very long application name, /icons/icon.png, com.example.game.pac\r\n"
             " kage.MainMidlet\r\n\r\nName: a/Main.class\r\nSHA1-Digest: xyz\r\n");
  CraftedJar(T + "/sub/deep/er/nul.jar", std::string("MIDlet-Name: N\r\n\0after", 22));
  Dir.Write("src/META-INF/MANIFEST.MF", Hello + "MIDlet-Jar-Size: 12\r\n");
  Dir.Write("src/a/B.class", std::string(5000, 'b'));
  Dir.Write("plain.mf", "MIDlet-Name: From jar\nMIDlet-Permissions: javax.microedition.io.Connector.http,javax.microedition.io.Connector.socket\n");
  Tool(Dir.Path(), "jar cfm tree/sub/jdk.jar plain.mf -C src a");
  Tool(Dir.File("src"), "zip -q -X -r ../tree/sub/info-zip.jar META-INF a");
  Dir.Write("py.py",
            "import zipfile\nz=zipfile.ZipFile('tree/deep/py.jar','w',zipfile.ZIP_DEFLATED)\n"
            "z.writestr('meta-inf/manifest.mf','MIDlet-Name: Py\\nMIDlet-Vendor: P\\n')\nz.close()\n");
  Dir.MakeDir("tree/deep");
  Tool(Dir.Path(), "python3 py.py");
  Tool(Dir.Path(), "cp -a tree single");

  // The single-JAR mode's JADs in the copy.
  std::vector<std::string> JarFiles;
  for (const std::string& F : Files(Dir.File("single")))
    if (F.size() > 3 && (F.substr(F.size() - 3) == "jar" || F.substr(F.size() - 3) == "JAR")) JarFiles.push_back(F);
  ASSERT_EQ(JarFiles.size(), 7u);
  for (const std::string& F : JarFiles) ASSERT_EQ(RunQuillet({Dir.File("single/" + F)}).Status, 0) << F;

  for (const char* Jobs : {"1", "8"}) {
    for (const std::string& J : Jads(T)) ::unlink((T + "/" + J).c_str());
    const TRun R = RunQuillet({"--folder", T, "--recursive", "--jobs", Jobs});
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_NE(R.Err.find("7 JADs written, 0 skipped (JAD exists), 0 failed in "), std::string::npos) << R.Err;
    ASSERT_EQ(Jads(T), Jads(Dir.File("single"))) << Jobs;
    for (const std::string& J : Jads(T))
      EXPECT_EQ(ReadWholeFile(T + "/" + J), ReadWholeFile(Dir.File("single/" + J))) << J << " jobs " << Jobs;
  }
  // One literal, so the comparison above cannot agree on a wrong JAD.
  EXPECT_EQ(ReadWholeFile(T + "/deep/py.jad"),
            "MIDlet-Name: Py\r\nMIDlet-Vendor: P\r\nMIDlet-Jar-Size: " + std::to_string(FileSize(T + "/deep/py.jar")) +
                "\r\nMIDlet-Jar-URL: py.jar\r\n");
}

TEST_F(FolderMode, SkipsExistingJadsUnlessReplacing) {
  CraftedJar(Dir.File("a.jar"), Hello);
  CraftedJar(Dir.File("b.jar"), Hello);
  Dir.Write("a.jad", "old");
  TRun R = RunQuillet({"--folder", Dir.Path(), "--report", Dir.File("r.csv")});
  EXPECT_EQ(R.Status, 0) << R.Err;  // a skip is no failure
  EXPECT_NE(R.Err.find("1 JADs written, 1 skipped (JAD exists), 0 failed"), std::string::npos) << R.Err;
  EXPECT_EQ(Dir.Read("a.jad"), "old");
  const auto Rows = ParseCsv(Dir, Dir.File("r.csv"));
  std::map<std::string, std::string> Outcome;
  for (size_t I = 1; I < Rows.size(); ++I) Outcome[Rows[I][0].substr(Rows[I][0].rfind('/') + 1)] = Rows[I][1];
  EXPECT_EQ(Outcome, (std::map<std::string, std::string>{{"a.jar", "skipped"}, {"b.jar", "written"}}));

  R = RunQuillet({"--folder", Dir.Path(), "--replace"});
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_NE(R.Err.find("2 JADs written, 0 skipped (JAD exists), 0 failed"), std::string::npos) << R.Err;
  EXPECT_EQ(Dir.Read("a.jad"), Dir.Read("b.jad").substr(0, Dir.Read("b.jad").find("MIDlet-Jar-URL")) +
                                   "MIDlet-Jar-URL: a.jar\r\n");
}

// ---------------------------------------------------------------- failures

TEST_F(FolderMode, EachBadJarIsOneFailureLineAndOneRowAndTheRestIsWritten) {
  CraftedJar(Dir.File("good.jar"), Hello);
  {
    ZipBuilder B;  // the manifest's data damaged: its CRC no longer matches
    B.Add("META-INF/MANIFEST.MF", Hello).Deflate().EditCentral([](TCentralHeader& H) { H.Crc32 ^= 1; }).EditLocal(
        [](TLocalHeader& H) { H.Crc32 ^= 1; });
    B.BuildTo(Dir.File("damaged.jar"));
  }
  Dir.Write("notzip.jar", "this is no archive");
  {
    ZipBuilder B;
    B.Add("a/Main.class", "x");
    B.BuildTo(Dir.File("nomanifest.jar"));
  }
  {
    ZipBuilder B;
    B.Add("META-INF/MANIFEST.MF", Hello).Deflate().Encrypt("secret");
    B.BuildTo(Dir.File("encrypted.jar"));
  }
  CraftedJar(Dir.File("ctl\x01name.jar"), Hello);
  // Named like JARs, but reading them would block or never end.
  ASSERT_EQ(::mkfifo(Dir.File("fifo.jar").c_str(), 0644), 0);
  {
    const int S = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un A{};
    A.sun_family = AF_UNIX;
    const std::string Path = Dir.File("socket.jar");
    ASSERT_LT(Path.size(), sizeof A.sun_path);
    std::copy(Path.begin(), Path.end(), A.sun_path);
    ASSERT_EQ(::bind(S, reinterpret_cast<sockaddr*>(&A), sizeof A), 0);
    ::close(S);
  }
  const TRun R = RunQuillet({"--folder", Dir.Path(), "--jobs", "3", "--report", Dir.File("r.csv")});
  EXPECT_EQ(R.Status, 1) << R.Err;
  EXPECT_NE(R.Err.find("1 JADs written, 0 skipped (JAD exists), 7 failed in "), std::string::npos) << R.Err;
  const std::map<std::string, std::string> Expected = {
      {"damaged.jar", "ZipCask1: Invalid size or check sum of file"},
      {"notzip.jar", "Invalid archive file"},
      {"nomanifest.jar", "Непредвиденная ошибка (the JAR holds no manifest)"},
      {"encrypted.jar", "password-protected"},
      {"ctl\\x01name.jar", "control character"},
      {"fifo.jar", "not a regular file"},
      {"socket.jar", "not a regular file"},
  };
  for (const auto& [Name, Part] : Expected) {
    const std::string Line = Dir.Path() + "/" + Name + ": ";
    EXPECT_EQ(Count(R.Err, Line), 1u) << Name << "\n" << R.Err;
    const size_t At = R.Err.find(Line);
    if (At != std::string::npos) {
      EXPECT_NE(R.Err.substr(At, R.Err.find('\n', At) - At).find(Part), std::string::npos) << R.Err;
    }
  }
  EXPECT_EQ(Jads(Dir.Path()), std::vector<std::string>{"good.jad"});
  const auto Rows = ParseCsv(Dir, Dir.File("r.csv"));
  ASSERT_EQ(Rows.size(), 9u);
  size_t Failed = 0;
  for (size_t I = 1; I < Rows.size(); ++I) {
    ASSERT_EQ(Rows[I].size(), 12u);
    if (Rows[I][1] == "failed") {
      ++Failed;
      EXPECT_FALSE(Rows[I][11].empty()) << Rows[I][0];
    }
  }
  EXPECT_EQ(Failed, 7u);
}

// ---------------------------------------------------------------- the walk

TEST_F(FolderMode, SubFoldersOnlyWithRecursiveAndNeverThroughALink) {
  CraftedJar(Dir.File("top.jar"), Hello);
  CraftedJar(Dir.File("sub/inner.jar"), Hello);
  CraftedJar(Dir.File("sub/deeper/deepest.JAR"), Hello);
  Dir.MakeDir("folder.jar");                                       // a folder is no JAR
  ASSERT_EQ(::symlink("..", Dir.File("sub/loop").c_str()), 0);     // a loop
  ASSERT_EQ(::symlink("sub", Dir.File("linked.jar").c_str()), 0);  // a linked folder named like a JAR
  ASSERT_EQ(::symlink("top.jar", Dir.File("link.jar").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere.jar", Dir.File("dead.jar").c_str()), 0);
  CraftedJar(Dir.File("Game.Jar"), Hello);  // mixed case: not taken

  TRun R = RunQuillet({"--folder", Dir.Path()});
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(Jads(Dir.Path()), (std::vector<std::string>{"link.jad", "top.jad"}));

  R = RunQuillet({"--folder", Dir.Path() + "/", "--recursive", "--report", Dir.File("r.csv")});
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(Jads(Dir.Path()), (std::vector<std::string>{"link.jad", "sub/deeper/deepest.jad", "sub/inner.jad", "top.jad"}));
  const auto Rows = ParseCsv(Dir, Dir.File("r.csv"));
  ASSERT_EQ(Rows.size(), 5u);  // header + 4: the loop ended, the dead link is left out
  for (size_t I = 1; I < Rows.size(); ++I) EXPECT_EQ(Rows[I][0].find(Dir.Path() + "/"), 0u) << Rows[I][0];
  EXPECT_EQ(::access(Dir.File("nowhere.jar").c_str(), F_OK), -1);  // nothing made through the link
}

// A listing that fails (readdir's error, injected) at once or after some entries: the
// JARs listed before the break are made, and the folder is a failure of its own.
TEST_F(FolderMode, AListingThatBreaksOffIsAFailureOfItsFolder) {
  const std::string T = Dir.MakeDir("t");
  for (int I = 0; I < 10; ++I) {
    CraftedJar(T + "/broken/b" + std::to_string(I) + ".jar", Hello);
    CraftedJar(T + "/fine/f" + std::to_string(I) + ".jar", Hello);
  }
  struct TCase {
    int Nth, Errno;
    std::string Message;
  };
  const TCase Cases[] = {
      {1, EIO, "the folder cannot be read: Input/output error"},
      {4, EIO, "the folder could not be read to its end: Input/output error"},
      {9, ENOENT, "the folder could not be read to its end: No such file or directory"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE("readdir #" + std::to_string(C.Nth));
    for (const std::string& J : Jads(T)) ::unlink((T + "/" + J).c_str());
    const std::string Mark = Dir.File("fired");
    ::unlink(Mark.c_str());
    const TRun R = RunQuillet({"--folder", T, "--recursive", "--report", Dir.File("r.csv")}, "",
                              FaultEnvironment("readdir", C.Nth, C.Errno, T + "/broken", Mark));
    ASSERT_TRUE(FileExists(Mark)) << R.Err;
    EXPECT_EQ(R.Status, 1) << R.Err;
    EXPECT_EQ(Count(R.Err, T + "/broken/: " + C.Message + "\n"), 1u) << R.Err;
    EXPECT_NE(R.Err.find(" 0 skipped (JAD exists), 1 failed in "), std::string::npos) << R.Err;
    size_t Fine = 0, Broken = 0;
    for (const std::string& J : Jads(T)) (J.compare(0, 5, "fine/") == 0 ? Fine : Broken) += 1;
    EXPECT_EQ(Fine, 10u);
    EXPECT_LT(Broken, static_cast<size_t>(C.Nth));  // at most what was listed ("." and ".." too)
    const auto Rows = ParseCsv(Dir, Dir.File("r.csv"));
    ASSERT_EQ(Rows.size(), 1 + Fine + Broken + 1);
    size_t Folder = 0;
    for (const auto& Row : Rows)
      if (Row[0] == T + "/broken/") {
        ++Folder;
        EXPECT_EQ(Row[1], "failed");
        EXPECT_EQ(Row[11], C.Message);
      }
    EXPECT_EQ(Folder, 1u);
  }
}

// Folders below Fd, one per level, until the path is longer than PATH_MAX.
void RemoveBelow(int Fd) {
  std::vector<TFolderEntry> Names;
  ListFolder("/proc/self/fd/" + std::to_string(Fd), Names);
  for (const TFolderEntry& E : Names) {
    if (E.Name == "." || E.Name == "..") continue;
    if (E.IsDir) {
      const int C = ::openat(Fd, E.Name.c_str(), O_RDONLY | O_DIRECTORY);
      RemoveBelow(C);
      ::close(C);
      ::unlinkat(Fd, E.Name.c_str(), AT_REMOVEDIR);
    } else {
      ::unlinkat(Fd, E.Name.c_str(), 0);
    }
  }
}

TEST_F(FolderMode, AJarDeeperThanPathMaxIsReportedNotSkipped) {
  CraftedJar(Dir.File("a.jar"), Hello);
  const std::string Level(200, 'd');
  int Fd = ::open(Dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
  for (int I = 0; I < 25; ++I) {  // 25 x 201 bytes: past 4096
    ASSERT_EQ(::mkdirat(Fd, Level.c_str(), 0755), 0);
    const int Next = ::openat(Fd, Level.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(Fd);
    Fd = Next;
  }
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", Hello);
  const ZipBytes Bytes = B.Build();
  const int J = ::openat(Fd, "deep.jar", O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(::write(J, Bytes.data(), Bytes.size()), static_cast<ssize_t>(Bytes.size()));
  ::close(J);
  ::close(Fd);

  const TRun R = RunQuillet({"--folder", Dir.Path(), "--recursive"});
  EXPECT_EQ(R.Status, 1) << R.Err;
  EXPECT_NE(R.Err.find("1 JADs written, 0 skipped (JAD exists), 1 failed"), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find("/deep.jar: the path is longer than the system allows"), std::string::npos) << R.Err;

  const int Root = ::open(Dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
  RemoveBelow(Root);  // TTempDir's removal works on paths
  ::close(Root);
}

// ---------------------------------------------------------------- the report

TEST_F(FolderMode, ReportColumnsFromTheManifestsMainSection) {
  const std::string T = Dir.MakeDir("we,ird \"folder\"");
  CraftedJar(T + "/folded.jar",
             "Manifest-Version: 1.0\r\nMIDlet-1: Game, /icon.png, com.example.ga\r\n me.Main\r\nMIDlet-Name: Game\r\n"
             "MIDlet-Vendor: Studio\r\nMIDlet-Version: 1.2.0\r\nMicroEdition-Profile: MIDP-2.0\r\n"
             "MicroEdition-Configuration: CLDC-1.1\r\n\r\nName: x\r\nMIDlet-Name: Not this\r\n");
  CraftedJar(T + "/lower.jar", "midlet-name:   Lower   \nmicroedition-profile: MIDP-1.0\n");
  CraftedJar(T + "/cp1251.jar", "MIDlet-Name: \xC8\xE3\xF0\xE0\r\nMIDlet-Vendor: \"Q\", Ltd\r\n");
  CraftedJar(T + "/utf8.jar", "MIDlet-Name: Игра\r\nMIDlet-Vendor: Студия\r\n");
  CraftedJar(T + "/\xC8\xE3\xF0\xE0.jar", Hello);  // a CP1251 file name: no UTF-8
  const TRun R = RunQuillet({"--folder", T, "--jobs", "2", "--report", Dir.File("r.csv")});
  EXPECT_EQ(R.Status, 0) << R.Err;

  const auto Rows = ParseCsv(Dir, Dir.File("r.csv"));
  ASSERT_EQ(Rows.size(), 6u);
  EXPECT_EQ(Rows[0], (std::vector<std::string>{"path", "outcome", "jar_bytes", "jad_path", "midlet_name",
                                               "midlet_vendor", "midlet_version", "midlet_1", "profile",
                                               "configuration", "missing", "message"}));
  std::map<std::string, std::vector<std::string>> By;
  for (size_t I = 1; I < Rows.size(); ++I) {
    ASSERT_EQ(Rows[I].size(), 12u);
    By[Rows[I][0].substr(T.size() + 1)] = Rows[I];
  }
  const auto& F = By["folded.jar"];
  EXPECT_EQ(F[0], T + "/folded.jar");
  EXPECT_EQ(F[1], "written");
  EXPECT_EQ(F[2], std::to_string(FileSize(T + "/folded.jar")));
  EXPECT_EQ(F[3], T + "/folded.jad");
  EXPECT_EQ(std::vector<std::string>(F.begin() + 4, F.end()),
            (std::vector<std::string>{"Game", "Studio", "1.2.0", "Game, /icon.png, com.example.game.Main", "MIDP-2.0",
                                      "CLDC-1.1", "", ""}));
  EXPECT_EQ(std::vector<std::string>(By["lower.jar"].begin() + 4, By["lower.jar"].end()),
            (std::vector<std::string>{"Lower", "", "", "", "MIDP-1.0", "",
                                      "MIDlet-Version MIDlet-Vendor MIDlet-1 MicroEdition-Configuration", ""}));
  EXPECT_EQ(By["cp1251.jar"][4], "\xC8\xE3\xF0\xE0");  // bytes as they are
  EXPECT_EQ(By["cp1251.jar"][5], "\"Q\", Ltd");
  EXPECT_EQ(By["utf8.jar"][4], "Игра");
  EXPECT_EQ(By["utf8.jar"][5], "Студия");
  const auto& Cp = By["\xC8\xE3\xF0\xE0.jar"];  // the path's bytes as they are
  ASSERT_EQ(Cp.size(), 12u);
  EXPECT_EQ(Cp[0], T + "/\xC8\xE3\xF0\xE0.jar");
  EXPECT_EQ(Cp[3], T + "/\xC8\xE3\xF0\xE0.jad");
  EXPECT_EQ(Cp[4], "Hello");
  // No temporary file is left beside it.
  EXPECT_EQ(Files(Dir.Path()).size(), Files(T).size() + 3);  // r.csv, read_report.py, csv.out
}

TEST_F(FolderMode, DryRunWritesNoJadButFillsTheReport) {
  CraftedJar(Dir.File("t/a.jar"), Hello);
  CraftedJar(Dir.File("t/b.jar"), Hello);
  Dir.Write("t/b.jad", "old");
  const TRun R = RunQuillet({"--folder", Dir.File("t"), "--dry-run", "--report", Dir.File("r.csv")});
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_NE(R.Err.find("1 JADs would be written, 1 skipped (JAD exists), 0 failed"), std::string::npos) << R.Err;
  EXPECT_EQ(Jads(Dir.File("t")), std::vector<std::string>{"b.jad"});
  EXPECT_EQ(Dir.Read("t/b.jad"), "old");
  const auto Rows = ParseCsv(Dir, Dir.File("r.csv"));
  ASSERT_EQ(Rows.size(), 3u);
  const bool AFirst = Rows[1][0] == Dir.File("t/a.jar");  // the file system's order
  const auto& A = Rows[AFirst ? 1 : 2];
  const auto& B = Rows[AFirst ? 2 : 1];
  EXPECT_EQ(A[1], "would-write");
  EXPECT_EQ(A[4], "Hello");
  EXPECT_EQ(B[1], "skipped");
  // With --replace every JAR is read, still nothing written.
  EXPECT_EQ(RunQuillet({"--folder", Dir.File("t"), "--dry-run", "--replace"}).Status, 0);
  EXPECT_EQ(Dir.Read("t/b.jad"), "old");
  EXPECT_EQ(Jads(Dir.File("t")), std::vector<std::string>{"b.jad"});
}

// A manifest's values reach the report defused (a "'" before what a spreadsheet takes for
// a formula, control bytes as \xNN) and the JAD as they are.
TEST_F(FolderMode, ReportCellsAreNoFormulasAndHoldNoControlBytes) {
  const std::string Manifest =
      "MIDlet-Name: =HYPERLINK(\"http://evil.example\",\"Click\")\r\nMIDlet-Vendor: @SUM(1+1)\r\n"
      "MIDlet-Version: -1+2\r\nMIDlet-1: +cmd|' /C calc'!A0\r\n"
      "MicroEdition-Profile: MIDP\x1b]52;c;ZXZpbA==\x07-2.0\r\nMicroEdition-Configuration: CLDC\x1b[2J-1.1\r\n";
  CraftedJar(Dir.File("t/evil.jar"), Manifest);
  const TRun R = RunQuillet({"--folder", Dir.File("t"), "--report", Dir.File("r.csv")});
  EXPECT_EQ(R.Status, 0) << R.Err;
  const auto Rows = ParseCsv(Dir, Dir.File("r.csv"));
  ASSERT_EQ(Rows.size(), 2u);
  ASSERT_EQ(Rows[1].size(), 12u);
  EXPECT_EQ(std::vector<std::string>(Rows[1].begin() + 4, Rows[1].begin() + 10),
            (std::vector<std::string>{"'=HYPERLINK(\"http://evil.example\",\"Click\")", "'@SUM(1+1)", "'-1+2",
                                      "'+cmd|' /C calc'!A0", "MIDP\\x1B]52;c;ZXZpbA==\\x07-2.0",
                                      "CLDC\\x1B[2J-1.1"}));
  std::string Bytes = Dir.Read("r.csv");
  for (size_t At; (At = Bytes.find("\r\n")) != std::string::npos;) Bytes.erase(At, 2);
  EXPECT_TRUE(std::none_of(Bytes.begin(), Bytes.end(), [](unsigned char C) { return C < 0x20 || C == 0x7F; }));
  EXPECT_EQ(Dir.Read("t/evil.jad"), JadOf(Manifest, Dir.File("t/evil.jar")));
}

// The report is renamed onto its path at the end. A path that is a JAR or a JAD of the run
// (however spelt, through a linked folder, another name of the same file, a JAD still to
// be made), a folder or anything but a regular file is refused before any JAD is
// written: exit 2, one line, every file as it was.
TEST_F(FolderMode, ReportNeverTakesThePlaceOfAJarAJadOrAFolder) {
  CraftedJar(Dir.File("t/keep.jar"), Hello);
  CraftedJar(Dir.File("t/new.jar"), Hello);
  Dir.Write("t/keep.jad", "old");
  CraftedJar(Dir.File("elsewhere/real.jar"), Hello);
  ASSERT_EQ(::symlink("../elsewhere/real.jar", Dir.File("t/linked.jar").c_str()), 0);
  ASSERT_EQ(::symlink("t", Dir.File("tl").c_str()), 0);
  ASSERT_EQ(::link(Dir.File("t/keep.jar").c_str(), Dir.File("hard.jar").c_str()), 0);
  ASSERT_EQ(::mkfifo(Dir.File("fifo.csv").c_str(), 0644), 0);
  Dir.MakeDir("folder.csv");
  const std::string Keep = Dir.Read("t/keep.jar"), Real = Dir.Read("elsewhere/real.jar");
  const std::vector<std::string> Before = Files(Dir.Path());
  const std::pair<std::string, std::string> Cases[] = {
      {"t/keep.jar", "quillet: the report \"t/keep.jar\" is the JAR \"t/keep.jar\" of the run\n"},
      {"./t//keep.jar", "is the JAR \"t/keep.jar\""},
      {Dir.File("t/keep.jar"), "is the JAR \"t/keep.jar\""},
      {"tl/keep.jar", "is the JAR \"t/keep.jar\""},
      {"hard.jar", "is the JAR \"t/keep.jar\""},
      {"elsewhere/real.jar", "is the JAR \"t/linked.jar\""},
      {"t/keep.jad", "quillet: the report \"t/keep.jad\" is the JAD \"t/keep.jad\" of the run\n"},
      {"t/new.jad", "is the JAD \"t/new.jad\""},
      {"tl/linked.jad", "is the JAD \"t/linked.jad\""},
      {"folder.csv", "quillet: the report \"folder.csv\" is a folder\n"},
      {"fifo.csv", "quillet: the report \"fifo.csv\" is not a regular file\n"},
  };
  for (const auto& [Report, Err] : Cases) {
    SCOPED_TRACE(Report);
    const TRun R = RunQuillet({"--folder", "t", "--replace", "--jobs", "2", "--report", Report}, Dir.Path());
    EXPECT_EQ(R.Status, 2) << R.Err;
    EXPECT_EQ(Count(R.Err, "\n"), 1u) << R.Err;
    EXPECT_NE(R.Err.find(Err), std::string::npos) << R.Err;
    EXPECT_EQ(Files(Dir.Path()), Before);  // no JAD, no temporary report
    EXPECT_EQ(Dir.Read("t/keep.jar"), Keep);
    EXPECT_EQ(Dir.Read("elsewhere/real.jar"), Real);
    EXPECT_EQ(Dir.Read("t/keep.jad"), "old");
  }
  // Beside them, or as a file of the tree that is no JAR, it is written.
  for (const char* Report : {"r.csv", "t/r.csv", "tl/new.csv"}) {
    const TRun R = RunQuillet({"--folder", "t", "--replace", "--report", Report}, Dir.Path());
    EXPECT_EQ(R.Status, 0) << Report << "\n" << R.Err;
    EXPECT_EQ(ParseCsv(Dir, Dir.File(Report)).size(), 4u) << Report;
  }
  EXPECT_EQ(Dir.Read("t/keep.jad"), JadOf(Hello, Dir.File("t/keep.jar")));
}

// The report's file failing (injected, mid-run and at the end): the reason is that of the
// call that failed, every JAD is made, exit 1, and neither the report nor its temporary
// file is left.
TEST_F(FolderMode, AReportThatCannotBeWrittenSaysWhy) {
  const std::string T = Dir.MakeDir("t");
  for (int I = 0; I < 400; ++I) CraftedJar(T + "/" + std::string(60, 'n') + std::to_string(I) + ".jar", Hello);
  const std::string Out = Dir.MakeDir("out");
  struct TCase {
    const char* Op;
    int Nth, Errno;
  };
  const TCase Cases[] = {
      {"write", 1, ENOSPC},  // the first block, while the run goes on
      {"write", 1, EIO},
      {"write", 2, ENOSPC},  // the last one
      {"fsync", 1, EIO},
      {"close", 1, EIO},
      {"rename", 1, EXDEV},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Op) + " #" + std::to_string(C.Nth) + " errno " + std::to_string(C.Errno));
    for (const std::string& J : Jads(T)) ::unlink((T + "/" + J).c_str());
    const std::string Mark = Dir.File("fired");
    ::unlink(Mark.c_str());
    const TRun R = RunQuillet({"--folder", T, "--jobs", "4", "--report", Out + "/r.csv"}, "",
                              FaultEnvironment(C.Op, C.Nth, C.Errno, Out, Mark));
    ASSERT_TRUE(FileExists(Mark)) << R.Err;
    EXPECT_EQ(R.Status, 1) << R.Err;
    EXPECT_NE(R.Err.find("quillet: Cannot write the report \"" + Out + "/r.csv\". " + std::strerror(C.Errno) + "\n"),
              std::string::npos)
        << R.Err;
    EXPECT_NE(R.Err.find("400 JADs written, 0 skipped (JAD exists), 1 failed in "), std::string::npos) << R.Err;
    EXPECT_EQ(Jads(T).size(), 400u);
    EXPECT_EQ(Names(Out), std::vector<std::string>{});
  }
}

// ---------------------------------------------------------------- the command line

// --jobs above what the limit of open files (lowered in the child) leaves room for: the
// run goes on with the workers that fit and says so once.
TEST_F(FolderMode, JobsAboveTheFileLimitRunWithTheWorkersThatFit) {
  const std::string T = Dir.MakeDir("t");
  for (int I = 0; I < 100; ++I) CraftedJar(T + "/g" + std::to_string(I) + ".jar", Hello);
  const auto Limited = [&](const std::string& Limit, const std::vector<std::string>& Args) {
    for (const std::string& J : Jads(T)) ::unlink((T + "/" + J).c_str());
    std::vector<std::string> Command = {"/bin/sh", "-c", "ulimit -n " + Limit + " && exec \"$0\" \"$@\"", Quillet};
    Command.insert(Command.end(), Args.begin(), Args.end());
    return RunProgram(Command);
  };
  TRun R = Limited("48", {"--folder", T, "--jobs", "64", "--report", Dir.File("r.csv")});
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(Count(R.Err, "quillet: --jobs 64 is more than the limit of 48 open files allows; using "), 1u) << R.Err;
  EXPECT_EQ(Count(R.Err, "\n"), 2u) << R.Err;  // the note and the summary
  EXPECT_NE(R.Err.find("100 JADs written, 0 skipped (JAD exists), 0 failed"), std::string::npos) << R.Err;
  ASSERT_EQ(Jads(T).size(), 100u);
  for (const std::string& J : Jads(T))
    EXPECT_EQ(ReadWholeFile(T + "/" + J), JadOf(Hello, T + "/" + J.substr(0, J.size() - 4) + ".jar")) << J;
  EXPECT_EQ(ParseCsv(Dir, Dir.File("r.csv")).size(), 101u);
  // Within the limit, or the default of one per CPU: not a word.
  for (const std::vector<std::string>& Args : {std::vector<std::string>{"--folder", T, "--jobs", "2"},
                                               std::vector<std::string>{"--folder", T}}) {
    R = Limited("48", Args);
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Err.find("--jobs"), std::string::npos) << R.Err;
    EXPECT_EQ(Jads(T).size(), 100u);
  }
}

TEST_F(FolderMode, OptionsAndExitStatuses) {
  CraftedJar(Dir.File("d/a.jar"), Hello);
  CraftedJar(Dir.File("--folder"), Hello);
  CraftedJar(Dir.File("--quiet"), Hello);
  const std::string D = Dir.File("d");
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    std::string Err;  // a part of standard error
  };
  const TCase Cases[] = {
      {{"--folder"}, 2, "quillet: option --folder needs a folder (DIR)\nusage: quillet --folder DIR"},
      {{"--folder", D, "--bogus"}, 2, "quillet: unknown option --bogus\nusage:"},
      {{"--folder", D, "--jobs", "0"}, 2, "--jobs takes a whole number from 1 to 1024, not \"0\""},
      {{"--folder", D, "--jobs", "x"}, 2, "not \"x\""},
      {{"--folder", Dir.File("none")}, 2, "none: no such folder"},
      {{"--folder", Dir.File("d/a.jar")}, 2, "no such folder"},
      {{"--folder", D, "--report", Dir.File("no/such/r.csv")}, 2, "Cannot create the report"},
      {{"--folder", D, "--quiet"}, 0, ""},
      {{"--quiet", "--replace", "--folder", D}, 0, ""},  // the options in any order
      {{"--jobs", "1", "--folder", D, "--quiet", "--replace"}, 0, ""},
      {{"--quiet", D}, 2, "quillet: unexpected argument " + D},
      {{"--jobs"}, 2, "quillet: option --jobs needs a number of workers (N)\nusage:"},
      {{"./--folder"}, 0, ""},  // a JAR named like an option, as before
      {{"./--quiet"}, 0, ""},
      {{"d/a.jar"}, 0, ""},     // a JAR path as before
      {{"--bogus"}, 2, "quillet: --bogus: no such file"},  // no option first: a JAR path
  };
  for (const TCase& C : Cases) {
    const TRun R = RunQuillet(C.Args, Dir.Path());
    EXPECT_EQ(R.Status, C.Status) << ::testing::PrintToString(C.Args) << "\n" << R.Err;
    if (C.Err.empty())
      EXPECT_EQ(R.Err, "") << ::testing::PrintToString(C.Args);
    else
      EXPECT_NE(R.Err.find(C.Err), std::string::npos) << ::testing::PrintToString(C.Args) << "\n" << R.Err;
  }
  EXPECT_TRUE(FileExists(Dir.File("--fo.jad")));
  EXPECT_TRUE(FileExists(Dir.File("--q.jad")));

  TRun R = RunQuillet({"--version"});
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(R.Out, "quillet " QUILLET_VERSION "\n");
  for (const char* Help : {"--help", "-h"}) {
    R = RunQuillet({Help});
    EXPECT_EQ(R.Status, 0);
    EXPECT_NE(R.Out.find("usage: quillet --folder DIR [--recursive] [--replace] [--jobs N] [--report FILE.csv] "
                         "[--dry-run] [--quiet]"),
              std::string::npos)
        << R.Out;
    EXPECT_NE(R.Out.find("./--folder"), std::string::npos);
  }
  // Quiet hides all but the failures; no progress off a terminal.
  Dir.Write("d/bad.jar", "no archive");
  R = RunQuillet({"--folder", D, "--quiet", "--replace"});
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err, D + "/bad.jar: Invalid archive file. - Native error: 00035.\n");
  R = RunQuillet({"--folder", D, "--replace"});
  EXPECT_EQ(R.Err.find('\r'), std::string::npos) << "a progress line off a terminal";
  // A display changes nothing: the mode never touches it.
  const TRun WithDisplay = RunQuillet({"--folder", D, "--replace"}, "", {"DISPLAY=:4242"});
  EXPECT_EQ(WithDisplay.Status, 1);
  EXPECT_EQ(WithDisplay.Err.substr(WithDisplay.Err.find('\n')), R.Err.substr(R.Err.find('\n')));
}

// On a terminal (standard error a pty of the test's): the progress line, drawn over
// itself with CR and erase-to-end, gone before the summary; none with --quiet.
std::string OnTerminal(const std::vector<std::string>& Args) {
  TTerminalRun T(QuilletWith(Args));
  T.Finish(60);
  return T.Screen();
}

TEST_F(FolderMode, ProgressLineOnlyOnATerminal) {
  for (int I = 0; I < 300; ++I) CraftedJar(Dir.File("t/f" + std::to_string(I % 5) + "/g" + std::to_string(I) + ".jar"), Hello);
  const std::string Screen = OnTerminal({"--folder", Dir.File("t"), "--recursive", "--jobs", "1"});
  EXPECT_NE(Screen.find("\rListing: "), std::string::npos) << Screen;
  EXPECT_NE(Screen.find(" JARs found  "), std::string::npos) << Screen;
  const size_t Summary = Screen.find("300 JADs written, 0 skipped (JAD exists), 0 failed in ");
  ASSERT_NE(Summary, std::string::npos) << Screen;
  EXPECT_EQ(Screen.substr(Summary - 4, 4), "\r\x1b[K") << "the line is erased before the summary";
  for (size_t At = 0; (At = Screen.find('\r', At)) != std::string::npos; ++At) {
    const size_t End = Screen.find_first_of("\r\n", At + 1);
    EXPECT_LE(End == std::string::npos ? Screen.size() - At : End - At, 80u) << "wider than the terminal";
  }
  const std::string Quiet = OnTerminal({"--folder", Dir.File("t"), "--recursive", "--replace", "--quiet"});
  EXPECT_EQ(Quiet, "") << Quiet;
}

// ---------------------------------------------------------------- interrupted

// Ctrl-C (SIGINT), SIGTERM, a closed terminal (SIGHUP) or SIGQUIT mid-run: the JADs being
// written are finished, nothing else.
TEST_F(FolderMode, SignalLeavesWholeJadsNoScratchAndNoReport) {
  const std::string T = Dir.MakeDir("big");
  ZipBuilder B;
  B.Add("META-INF/", "").Directory().Deflate().DataDescriptor();
  B.Add("META-INF/MANIFEST.MF", Hello).Deflate().DataDescriptor();
  B.Add("a/Main.class", std::string(2000, 'c')).Deflate().DataDescriptor();
  const ZipBytes Bytes = B.Build();
  const std::string Jar(Bytes.begin(), Bytes.end());
  for (int I = 0; I < 20000; ++I) Dir.Write("big/f" + std::to_string(I % 100) + "/g" + std::to_string(I) + ".jar", Jar);

  const std::pair<int, int> Cases[] = {{SIGINT, 130}, {SIGTERM, 130}, {SIGHUP, 129}, {SIGQUIT, 131}};
  for (const auto& [Signal, Status] : Cases) {
    SCOPED_TRACE(strsignal(Signal));
    for (const std::string& J : Jads(T)) ::unlink((T + "/" + J).c_str());
    TTempDir Runtime;
    TChild C(QuilletWith({"--folder", T, "--recursive", "--jobs", "2", "--report", Dir.File("r.csv")}),
             {"XDG_RUNTIME_DIR=" + Runtime.Path()});
    // After the first JADs, the signal.
    const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool Seen = false;
    while (!Seen && std::chrono::steady_clock::now() < Until) {
      for (int F = 0; F < 100 && !Seen; F += 7) Seen = FileExists(T + "/f" + std::to_string(F) + "/g" + std::to_string(F) + ".jad");
      if (!Seen) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(Seen);
    C.Signal(Signal);
    const TRun R = C.Finish();
    EXPECT_EQ(R.Status, Status) << R.Err;
    EXPECT_NE(R.Err.find("(interrupted)"), std::string::npos) << R.Err;

    const std::vector<std::string> Made = Jads(T);
    EXPECT_GT(Made.size(), 0u);
    EXPECT_LT(Made.size(), 20000u);
    for (const std::string& J : Made) {
      const std::string Name = J.substr(J.find('/') + 1, J.size() - J.find('/') - 5) + ".jar";
      ASSERT_EQ(ReadWholeFile(T + "/" + J),
                Hello + "MIDlet-Jar-Size: " + std::to_string(Bytes.size()) + "\r\nMIDlet-Jar-URL: " + Name + "\r\n")
          << J;
    }
    EXPECT_EQ(Files(Runtime.Path()), std::vector<std::string>{});  // no scratch
    for (const std::string& F : Files(Dir.Path())) EXPECT_EQ(F.find("r.csv"), std::string::npos) << F;
    for (const std::string& F : Files(T))  // no temporary JAD
      ASSERT_TRUE(F.size() > 4 && (F.compare(F.size() - 4, 4, ".jar") == 0 || F.compare(F.size() - 4, 4, ".jad") == 0))
          << F;
  }
}

// A signal while a worker is held inside its JAR (by the pause shim): the run waits for
// it without spinning (its CPU time while it waits stays near nothing), then ends with
// that JAR's JAD whole.
TEST_F(FolderMode, WaitAfterASignalSleeps) {
  const std::string T = Dir.MakeDir("t");
  for (int I = 0; I < 5; ++I) CraftedJar(T + "/g" + std::to_string(I) + ".jar", Hello);
  CraftedJar(T + "/slow.jar", Hello);
  const std::string Mark = Dir.File("opening");
  TTempDir Runtime;
  TChild C(QuilletWith({"--folder", T, "--jobs", "1", "--report", Dir.File("r.csv")}),
           {"LD_PRELOAD=" + std::string(QUILLET_PAUSE_SHIM), PreloadAsanOptions(), "QUILLET_PAUSE_CALL=open",
            "QUILLET_PAUSE_MATCH=slow.jar", "QUILLET_PAUSE_MS=3000", "QUILLET_PAUSE_MARK=" + Mark,
            "XDG_RUNTIME_DIR=" + Runtime.Path()});
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!FileExists(Mark) && std::chrono::steady_clock::now() < Until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(FileExists(Mark)) << C.Finish(5).Err;
  C.Signal(SIGINT);
  // The process's user and system time (clock ticks) over a second of its wait.
  const auto CpuTicks = [&C] {
    std::ifstream Stat("/proc/" + std::to_string(C.Pid()) + "/stat");
    std::string Line;
    std::getline(Stat, Line);
    // After the name: state, ppid, ... utime is the 12th field, stime the 13th.
    std::istringstream Fields(Line.substr(Line.rfind(')') + 1));
    const std::vector<std::string> F{std::istream_iterator<std::string>(Fields), {}};
    return F.size() > 12 ? std::stoll(F[11]) + std::stoll(F[12]) : -1;
  };
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const long long Before = CpuTicks();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long long Spent = CpuTicks() - Before;
  const TRun R = C.Finish(30);
  ASSERT_GE(Before, 0);
  EXPECT_LT(Spent, ::sysconf(_SC_CLK_TCK) / 3) << "clock ticks of CPU time in one second of waiting";
  EXPECT_EQ(R.Status, 130) << R.Err;
  EXPECT_EQ(ReadWholeFile(T + "/slow.jad"),
            Hello + "MIDlet-Jar-Size: " + std::to_string(FileSize(T + "/slow.jar")) + "\r\nMIDlet-Jar-URL: slow.jar\r\n");
  EXPECT_EQ(Files(Runtime.Path()), std::vector<std::string>{});
  EXPECT_FALSE(FileExists(Dir.File("r.csv")));
}

// ---------------------------------------------------------------- the user's files

// The hidden temporaries of JAD writes below Root (relative paths).
std::vector<std::string> Temporaries(const std::string& Root) {
  std::vector<std::string> Out;
  for (const std::string& F : Files(Root)) {
    const std::string Name = F.substr(F.rfind('/') + 1);  // .NAME.jad.XXXXXXXX
    if (Name.size() > 14 && Name[0] == '.' && Name.compare(Name.size() - 13, 5, ".jad.") == 0) Out.push_back(F);
  }
  return Out;
}

// A loop swaps a folder of the tree for a link to a folder outside it while folder runs
// go on: nothing is ever read from or written to the link's target, and no run leaves a
// temporary behind.
TEST_F(FolderMode, AFolderSwappedForALinkMeanwhileRedirectsNothing) {
  const std::string T = Dir.MakeDir("tree"), O = Dir.MakeDir("outside");
  const std::string Planted = "Manifest-Version: 1.0\r\nMIDlet-Name: Planted\r\n";
  for (int I = 0; I < 40; ++I) {
    CraftedJar(T + "/sub/g" + std::to_string(I) + ".jar", Hello);
    CraftedJar(O + "/g" + std::to_string(I) + ".jar", Planted);
  }
  const std::vector<std::string> Outside = Files(O);
  const std::string Sub = T + "/sub", Away = T + "/away";
  std::atomic<bool> Stop{false};
  std::atomic<int> Swaps{0};
  std::thread Swapper([&] {
    while (!Stop) {
      if (::rename(Sub.c_str(), Away.c_str()) != 0) continue;
      ::symlink(O.c_str(), Sub.c_str());
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      ::unlink(Sub.c_str());
      ::rename(Away.c_str(), Sub.c_str());
      ++Swaps;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  int Runs = 0;
  for (; Runs < 25; ++Runs) {
    const TRun R = RunQuillet({"--folder", T, "--recursive", "--replace", "--jobs", "4"});
    if (R.Status != 0 && R.Status != 1) ADD_FAILURE() << R.Status << " " << R.Err;
  }
  Stop = true;
  Swapper.join();
  std::printf("[ swaps    ] %d runs against %d swaps\n", Runs, Swaps.load());
  EXPECT_GT(Swaps.load(), 0);
  EXPECT_EQ(Files(O), Outside);
  EXPECT_EQ(Temporaries(T), std::vector<std::string>{});
  for (const std::string& J : Jads(T))
    EXPECT_EQ(ReadWholeFile(T + "/" + J).rfind(Hello, 0), 0u) << J;
}

// A later run removes what killed runs left: temporaries whose lock is free, in each
// folder it walks, at once; what a live writer holds, a dry run, and the folders it does
// not walk keep theirs.
TEST_F(FolderMode, ALaterRunRemovesTheTemporariesOfKilledRuns) {
  CraftedJar(Dir.File("t/Game.jar"), Hello);
  CraftedJar(Dir.File("t/sub/Other.jar"), Hello);
  const std::string Orphan = "t/.Game.jad.AbCd0123", Below = "t/sub/.Other.jad.ZyXw9876", Live = "t/.Game.jad.Held0000";
  for (const std::string& F : {Orphan, Below, Live}) Dir.Write(F, "part of a JAD");
  Dir.Write("t/.notes.jad.txt", "mine");
  const int Held = ::open(Dir.File(Live).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(Held, LOCK_EX | LOCK_NB), 0);
  const struct {
    std::vector<std::string> Args;
    std::vector<std::string> Left;
  } Runs[] = {
      {{"--dry-run", "--recursive"}, {"t/.Game.jad.AbCd0123", "t/.Game.jad.Held0000", "t/sub/.Other.jad.ZyXw9876"}},
      {{}, {"t/.Game.jad.Held0000", "t/sub/.Other.jad.ZyXw9876"}},
      {{"--recursive"}, {"t/.Game.jad.Held0000"}},
  };
  for (const auto& Run : Runs) {
    std::vector<std::string> Args = {"--folder", Dir.File("t")};
    Args.insert(Args.end(), Run.Args.begin(), Run.Args.end());
    const TRun R = RunQuillet(Args);
    EXPECT_EQ(R.Status, 0) << R.Err;
    std::vector<std::string> Left;
    for (const std::string& F : Temporaries(Dir.Path())) Left.push_back(F);
    EXPECT_EQ(Left, Run.Left) << ::testing::PrintToString(Run.Args);
    EXPECT_TRUE(FileExists(Dir.File("t/.notes.jad.txt")));
  }
  ::close(Held);
}

// SIGKILL at random moments of folder runs that replace JADs: each JAD is old or whole,
// no scratch folder is ever made, and the next run leaves no temporary.
TEST_F(FolderMode, KilledRunsLeaveNothingAfterTheNextRun) {
  const std::string T = Dir.MakeDir("t");
  for (int I = 0; I < 600; ++I) CraftedJar(T + "/f" + std::to_string(I % 12) + "/g" + std::to_string(I) + ".jar", Hello);
  const auto Old = [&](const std::string& Jad) { return ReadWholeFile(T + "/" + Jad) == "old\r\n"; };
  const auto Reset = [&] {
    for (int I = 0; I < 600; ++I) WriteWholeFile(T + "/f" + std::to_string(I % 12) + "/g" + std::to_string(I) + ".jad", "old\r\n");
  };
  TTempDir Runtime;
  const std::vector<std::string> Env = {"XDG_RUNTIME_DIR=" + Runtime.Path()};
  const std::vector<std::string> Args = {"--folder", T, "--recursive", "--replace", "--jobs", "8"};
  Reset();
  const auto T0 = std::chrono::steady_clock::now();
  ASSERT_EQ(RunQuillet(Args, "", Env).Status, 0);
  const int64_t Span = std::max<int64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - T0).count(), 2000);
  std::mt19937 Random(23);
  int Kills = 0, LeftByKills = 0, Olds = 0;
  for (; Kills < 30; ++Kills) {
    Reset();
    TChild C(QuilletWith(Args), Env);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, Span)(Random)));
    C.Signal(SIGKILL);
    C.Finish(10);
    LeftByKills += static_cast<int>(Temporaries(T).size());
    EXPECT_EQ(Files(Runtime.Path()), std::vector<std::string>{}) << "a scratch folder";
    for (const std::string& J : Jads(T)) {
      const std::string Jad = ReadWholeFile(T + "/" + J);
      ASSERT_TRUE(Jad == "old\r\n" || Jad.rfind(Hello, 0) == 0) << J << ": " << Jad.size() << " bytes";
      Olds += Old(J);
    }
    const TRun Next = RunQuillet({"--folder", T, "--recursive"}, "", Env);
    EXPECT_EQ(Next.Status, 0) << Next.Err;
    ASSERT_EQ(Temporaries(T), std::vector<std::string>{}) << "after kill " << Kills;
  }
  std::printf("[ kills    ] %d SIGKILLs over %.1f ms: %d temporaries left by them (%d old JADs), 0 after the next run\n",
              Kills, Span / 1000.0, LeftByKills, Olds);
}

// Runs at once over one folder (a second terminal, a cron job): none takes another's
// live temporary for an orphan, each JAD is whole, nothing is left.
TEST_F(FolderMode, RunsAtOnceOverOneFolderTakeNothingOfEachOther) {
  const std::string T = Dir.MakeDir("t");
  for (int I = 0; I < 400; ++I) CraftedJar(T + "/g" + std::to_string(I) + ".jar", Hello);
  for (int Round = 0; Round < 5; ++Round) {
    std::vector<TChild> Children;
    for (int I = 0; I < 4; ++I) Children.emplace_back(QuilletWith({"--folder", T, "--replace", "--jobs", "4"}));
    for (TChild& C : Children) {
      const TRun R = C.Finish();
      EXPECT_EQ(R.Status, 0) << R.Err;
    }
    EXPECT_EQ(Temporaries(T), std::vector<std::string>{});
    ASSERT_EQ(Jads(T).size(), 400u);
    for (const std::string& J : Jads(T)) ASSERT_EQ(ReadWholeFile(T + "/" + J).rfind(Hello, 0), 0u) << J;
  }
}

// More folders with JARs than the descriptors the walk may hold: each is opened again
// when its JARs' turn comes.
TEST_F(FolderMode, MoreFoldersThanDescriptorsStillGiveEveryJad) {
  const std::string T = Dir.MakeDir("t");
  for (int I = 0; I < 80; ++I) CraftedJar(T + "/f" + std::to_string(I) + "/g.jar", Hello);
  const TRun R = RunProgram({"/bin/sh", "-c", "ulimit -n 64 && exec \"$0\" --folder \"$1\" --recursive --jobs 2", Quillet, T});
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_NE(R.Err.find("80 JADs written, 0 skipped (JAD exists), 0 failed"), std::string::npos) << R.Err;
  EXPECT_EQ(Jads(T).size(), 80u);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
