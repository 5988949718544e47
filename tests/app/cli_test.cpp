// End to end: <build>/quillet X.jar without a window system, on JARs made at test time by
// the JDK's jar tool, Python's zipfile and Info-ZIP's zip.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileServices.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

extern char** environ;

namespace {

const std::string Quillet = std::string(QUILLET_BINARY_DIR) + "/quillet";
const std::string N = "\r\n";

// The environment of a run: this one without a window system, plus Extra ("NAME=value").
std::vector<std::string> RunEnvironment(const std::vector<std::string>& Extra) {
  std::vector<std::string> Env;
  for (char** E = environ; *E; ++E) {
    std::string V = *E;
    bool Drop = false;
    for (const char* Name : {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}) Drop |= V.rfind(Name, 0) == 0;
    for (const std::string& X : Extra) Drop |= V.rfind(X.substr(0, X.find('=') + 1), 0) == 0;
    if (!Drop) Env.push_back(V);
  }
  Env.insert(Env.end(), Extra.begin(), Extra.end());
  return Env;
}

[[noreturn]] void ExecIn(const std::vector<std::string>& Command, const std::vector<std::string>& Env) {
  std::vector<char*> Argv, Envp;
  for (const std::string& A : Command) Argv.push_back(const_cast<char*>(A.c_str()));
  Argv.push_back(nullptr);
  for (const std::string& E : Env) Envp.push_back(const_cast<char*>(E.c_str()));
  Envp.push_back(nullptr);
  ::execve(Argv[0], Argv.data(), Envp.data());
  ::_exit(127);
}

std::string ReadAll(int Fd) {
  std::string Out;
  char Buf[4096];
  for (;;) {
    ssize_t Got = ::read(Fd, Buf, sizeof Buf);
    if (Got < 0 && errno == EINTR) continue;
    if (Got <= 0) break;
    Out.append(Buf, static_cast<size_t>(Got));
  }
  return Out;
}

int WaitFor(pid_t Pid) {
  int Status = 0;
  while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

struct TRun {
  int Status = -1;
  std::string Err;
};

// A run of a program with standard input from /dev/null and standard error captured.
class TChild {
public:
  TChild(const std::vector<std::string>& Command, const std::vector<std::string>& Extra = {}) {
    std::vector<std::string> Env = RunEnvironment(Extra);
    int Pipe[2];
    if (::pipe(Pipe) != 0) throw std::runtime_error("pipe");
    Pid_ = ::fork();
    if (Pid_ == 0) {
      int Null = ::open("/dev/null", O_RDWR);
      ::dup2(Null, 0);
      ::dup2(Null, 1);
      ::dup2(Pipe[1], 2);
      ::close(Pipe[0]);
      ExecIn(Command, Env);
    }
    ::close(Pipe[1]);
    Err_ = Pipe[0];
  }
  TRun Finish() {
    TRun R;
    R.Err = ReadAll(Err_);
    ::close(Err_);
    R.Status = WaitFor(Pid_);
    return R;
  }

private:
  pid_t Pid_ = -1;
  int Err_ = -1;
};

TRun RunProgram(const std::vector<std::string>& Command, const std::vector<std::string>& Extra = {}) {
  return TChild(Command, Extra).Finish();
}

TRun RunQuillet(const std::string& Jar, const std::vector<std::string>& Extra = {}) {
  return RunProgram({Quillet, Jar}, Extra);
}

// Runs a tool of the machine (jar, zip, python3) through the shell, in Folder.
void Tool(const std::string& Folder, const std::string& Command) {
  const std::string Line = "cd '" + Folder + "' && (" + Command + ") >/dev/null 2>&1";
  ASSERT_EQ(std::system(Line.c_str()), 0) << Command;
}

// A JAR by Python's zipfile; Entries are name, content pairs; Deflated picks the method.
std::string PythonJar(const TTempDir& Dir, const std::string& Name,
                      const std::vector<std::pair<std::string, std::string>>& Entries, bool Deflated = true) {
  std::string Script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_" +
                       std::string(Deflated ? "DEFLATED" : "STORED") + ")\n";
  for (size_t I = 0; I < Entries.size(); ++I) {
    Dir.Write("py/" + std::to_string(I), Entries[I].second);
    Script += "z.write(sys.argv[2]+'/" + std::to_string(I) + "',arcname=" + "'" + Entries[I].first + "')\n";
  }
  Script += "z.close()\n";
  Dir.Write("make.py", Script);
  Tool(Dir.Path(), "python3 make.py '" + Name + "' py");
  return Dir.File(Name);
}

// The JAD expected: Head (the manifest's lines as the JAD holds them, written out by hand)
// and the two lines, the size as the file system tells it.
std::string JadOf(const std::string& Head, const std::string& Jar, const std::string& Url) {
  return Head + "MIDlet-Jar-Size: " + std::to_string(std::filesystem::file_size(Jar)) + "\r\nMIDlet-Jar-URL: " + Url +
         "\r\n";
}

const std::string HelloHead =
    "Manifest-Version: 1.0\r\nMIDlet-1: Hello, /icon.png, HelloMidlet\r\nMIDlet-Name: Hello\r\n"
    "MIDlet-Vendor: Quillet\r\nMIDlet-Version: 1.0\r\nMicroEdition-Profile: MIDP-2.0\r\n"
    "MicroEdition-Configuration: CLDC-1.1\r\n";
// As a manifest ends: with a blank line, which the size line takes.
const std::string HelloManifest = HelloHead + "\r\n";

class Cli : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(FileExists(Quillet)) << Quillet; }
  // Names in the folder, "." and ".." left out.
  std::vector<std::string> Names(const std::string& Folder) {
    std::vector<TFolderEntry> Entries;
    std::vector<std::string> Out;
    if (ListFolder(Folder, Entries))
      for (const TFolderEntry& E : Entries)
        if (E.Name != "." && E.Name != "..") Out.push_back(E.Name);
    std::sort(Out.begin(), Out.end());
    return Out;
  }
  TTempDir Dir;
};

TEST_F(Cli, JdkJarGetsItsManifestAndTheTwoLines) {
  Dir.Write("src/manifest.txt",
            "MIDlet-1: Hello, /icon.png, HelloMidlet\nMIDlet-Name: Hello\nMIDlet-Vendor: Quillet\n"
            "MIDlet-Version: 1.0\nMicroEdition-Profile: MIDP-2.0\nMicroEdition-Configuration: CLDC-1.1\n");
  Dir.Write("src/res/hello.txt", "Hello, phone!\n");
  Tool(Dir.File("src"), "jar cfm ../Hello.jar manifest.txt -C res .");
  const std::string Jar = Dir.File("Hello.jar");
  Tool(Dir.Path(), "unzip -p Hello.jar META-INF/MANIFEST.MF > manifest.bytes");
  const std::string Manifest = Dir.Read("manifest.bytes");
  ASSERT_NE(Manifest.find("MIDlet-Name: Hello"), std::string::npos);
  // The jar tool writes CR LF lines and a blank line at the end, which the size line takes.
  ASSERT_EQ(Manifest.substr(Manifest.size() - 4), "\r\n\r\n");

  TRun R = RunQuillet(Jar);
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(R.Err, "");
  EXPECT_EQ(Dir.Read("Hello.jad"), JadOf(Manifest.substr(0, Manifest.size() - 2), Jar, "Hello.jar"));
  EXPECT_EQ(Dir.Read("Hello.jad").substr(0, 23), "Manifest-Version: 1.0\r\n");
}

TEST_F(Cli, PythonZipfileJarWithBareLineFeeds) {
  const std::string Jar = PythonJar(Dir, "Lf.jar",
                                    {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\nMIDlet-Name: Lf\n"},
                                     {"res/data.bin", std::string(3000, 'z')}});
  TRun R = RunQuillet(Jar);
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(Dir.Read("Lf.jad"), "Manifest-Version: 1.0" + N + "MIDlet-Name: Lf" + N + "MIDlet-Jar-Size: " +
                                    std::to_string(FileSize(Jar)) + N + "MIDlet-Jar-URL: Lf.jar" + N);
}

TEST_F(Cli, InfoZipJarStoredWithoutFinalLineBreak) {
  Dir.Write("z/META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nMIDlet-Name: Z");
  Dir.Write("z/a.class", "not really a class");
  Tool(Dir.File("z"), "zip -q -0 -X ../Z.jar META-INF/MANIFEST.MF a.class");
  const std::string Jar = Dir.File("Z.jar");
  TRun R = RunQuillet(Jar);
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(Dir.Read("Z.jad"), "Manifest-Version: 1.0" + N + "MIDlet-Name: Z" + N + "MIDlet-Jar-Size: " +
                                   std::to_string(FileSize(Jar)) + N + "MIDlet-Jar-URL: Z.jar");
}

TEST_F(Cli, ReplacesAnExistingJad) {
  const std::string Jar = PythonJar(Dir, "Game.jar", {{"META-INF/MANIFEST.MF", HelloManifest}});
  Dir.Write("Game.jad", "an old JAD that is much longer than the new one will be, to see it truncated" +
                            std::string(2000, '.'));
  TRun R = RunQuillet(Jar);
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(Dir.Read("Game.jad"), JadOf(HelloHead, Jar, "Game.jar"));
}

TEST_F(Cli, NoSuchFileEndsWithTwoAndWritesNothing) {
  for (const std::string& Missing : {Dir.File("Missing.jar"), Dir.MakeDir("Folder.jar")}) {
    TRun R = RunQuillet(Missing);
    EXPECT_EQ(R.Status, 2) << Missing;
    EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 1) << R.Err;
    EXPECT_NE(R.Err.find(Missing), std::string::npos) << R.Err;
  }
  EXPECT_EQ(Names(Dir.Path()), std::vector<std::string>{"Folder.jar"});
}

TEST_F(Cli, NoManifestShowsTheRussianErrorTextAndEndsWithOne) {
  const std::string Jar = PythonJar(Dir, "Bare.jar", {{"res/a.txt", "no manifest"}, {"META-INF/INDEX.LIST", "x"}});
  TRun R = RunQuillet(Jar);
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err, "Непредвиденная ошибка\nthe JAR holds no manifest\n");
  EXPECT_FALSE(FileExists(Dir.File("Bare.jad")));
}

TEST_F(Cli, DamagedManifestEndsWithOneAndTheComponentsMessage) {
  const std::string Jar = PythonJar(Dir, "Bad.jar", {{"META-INF/MANIFEST.MF", HelloManifest}}, false);
  // Flip a byte of the stored manifest's data: the checksum no longer holds.
  std::string Bytes = Dir.Read("Bad.jar");
  size_t At = Bytes.find("MIDlet-Name");
  ASSERT_NE(At, std::string::npos);
  Bytes[At] = 'm';
  WriteWholeFile(Jar, Bytes);
  TRun R = RunQuillet(Jar);
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err, "ZipCask1: Invalid size or check sum of file - Native error: 00008.\n");
  EXPECT_FALSE(FileExists(Dir.File("Bad.jad")));
}

TEST_F(Cli, NotAnArchiveEndsWithOneAndAReport) {
  const std::string Jar = Dir.Write("Text.jar", "just some text, no archive at all\n");
  TRun R = RunQuillet(Jar);
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err, "Invalid archive file. - Native error: 00035.\n");  // the directory's errors name no component
  EXPECT_FALSE(FileExists(Dir.File("Text.jad")));
}

struct TNaming {
  std::string Jar, Jad;
};

TEST_F(Cli, JadNames) {
  const TNaming Cases[] = {{"Game.JAR", "Game.jad"}, {"a.jar", "a.jad"},     {"abc", ".jad"},
                           {"x.ja", ".jad"},         {"игра.jar", "игра.jad"}, {"My Game 2.jar", "My Game 2.jad"}};
  for (const TNaming& C : Cases) {
    TTempDir Here;
    const std::string Jar = PythonJar(Here, C.Jar, {{"META-INF/MANIFEST.MF", HelloManifest}});
    TRun R = RunQuillet(Jar);
    EXPECT_EQ(R.Status, 0) << C.Jar << ": " << R.Err;
    ASSERT_TRUE(FileExists(Here.File(C.Jad))) << C.Jar;
    EXPECT_EQ(Here.Read(C.Jad), JadOf(HelloHead, Jar, C.Jar)) << C.Jar;
    EXPECT_NE(Here.Read(C.Jad).find("MIDlet-Jar-URL: " + C.Jar), std::string::npos) << C.Jar;
  }
}

TEST_F(Cli, RelativePathAndAnEmptyArgumentFirst) {
  const std::string Jar = PythonJar(Dir, "Rel.jar", {{"META-INF/MANIFEST.MF", HelloManifest}});
  const std::string Line = "cd '" + Dir.Path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                           Quillet + "' '' Rel.jar </dev/null 2>/dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(Line.c_str())), 0);
  EXPECT_EQ(Dir.Read("Rel.jad"), JadOf(HelloHead, Jar, "Rel.jar"));
}

TEST_F(Cli, LowerCaseManifestName) {
  const std::string Jar = PythonJar(Dir, "Low.jar", {{"meta-inf/manifest.mf", HelloManifest}});
  TRun R = RunQuillet(Jar);
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(Dir.Read("Low.jad"), JadOf(HelloHead, Jar, "Low.jar"));
}

TEST_F(Cli, EightInstancesAtOnceEachWriteTheirOwnJad) {
  std::vector<std::string> Jars;
  for (int I = 0; I < 8; ++I) {
    const std::string Manifest = "Manifest-Version: 1.0\r\nMIDlet-Name: Game " + std::to_string(I) + "\r\nX-Pad: " +
                                 std::string(static_cast<size_t>(I) * 500, 'x') + "\r\n";
    Jars.push_back(PythonJar(Dir, "G" + std::to_string(I) + ".jar", {{"META-INF/MANIFEST.MF", Manifest}}));
  }
  std::vector<TChild> Children;
  for (const std::string& Jar : Jars) Children.emplace_back(std::vector<std::string>{Quillet, Jar});
  for (TChild& C : Children) {
    TRun R = C.Finish();
    EXPECT_EQ(R.Status, 0) << R.Err;
  }
  for (int I = 0; I < 8; ++I) {
    const std::string Manifest = "Manifest-Version: 1.0\r\nMIDlet-Name: Game " + std::to_string(I) + "\r\nX-Pad: " +
                                 std::string(static_cast<size_t>(I) * 500, 'x') + "\r\n";
    const std::string Name = "G" + std::to_string(I);
    EXPECT_EQ(Dir.Read(Name + ".jad"), JadOf(Manifest, Jars[I], Name + ".jar")) << Name;  // no blank line to take
  }
}

TEST_F(Cli, ScratchFolderGoesAtExit) {
  TTempDir Runtime;
  const std::string Jar = PythonJar(Dir, "S.jar", {{"META-INF/MANIFEST.MF", HelloManifest}});
  TRun R = RunQuillet(Jar, {"XDG_RUNTIME_DIR=" + Runtime.Path()});
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_TRUE(Names(Runtime.Path()).empty());
  // Also after a failure.
  const std::string Bare = PythonJar(Dir, "B.jar", {{"a.txt", "a"}});
  EXPECT_EQ(RunQuillet(Bare, {"XDG_RUNTIME_DIR=" + Runtime.Path()}).Status, 1);
  EXPECT_TRUE(Names(Runtime.Path()).empty());
}

TEST_F(Cli, ControlCharacterInTheNameIsRefusedBeforeAnythingIsWritten) {
  const std::string Jar = PythonJar(Dir, "bad\nname.jar", {{"META-INF/MANIFEST.MF", HelloManifest}});
  ::unlink(Dir.File("make.py").c_str());
  RemoveTree(Dir.File("py"));
  TRun R = RunQuillet(Jar);
  EXPECT_EQ(R.Status, 1);
  EXPECT_NE(R.Err.find("bad\\nname.jar"), std::string::npos) << R.Err;
  EXPECT_EQ(Names(Dir.Path()), std::vector<std::string>{"bad\nname.jar"});
}

TEST_F(Cli, ReadOnlyManifestItemStillGivesAWritableFullJad) {
  Dir.Write("ro.py",
            "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n"
            "i=zipfile.ZipInfo('META-INF/MANIFEST.MF')\ni.external_attr=(0o100444<<16)|1\ni.create_system=0\n"
            "z.writestr(i,'Manifest-Version: 1.0\\r\\nMIDlet-Name: RO\\r\\n')\nz.close()\n");
  Tool(Dir.Path(), "python3 ro.py RO.jar");
  const std::string Jar = Dir.File("RO.jar");
  TRun R = RunQuillet(Jar);
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(Dir.Read("RO.jad"), JadOf("Manifest-Version: 1.0\r\nMIDlet-Name: RO\r\n", Jar, "RO.jar"));
  EXPECT_EQ(FileGetAttr(Dir.File("RO.jad")) & faReadOnly, 0);
}

TEST_F(Cli, ExistingJadWithoutWritePermissionMakesTheCopyFail) {
  const std::string Jar = PythonJar(Dir, "Locked.jar", {{"META-INF/MANIFEST.MF", HelloManifest}});
  const std::string Jad = Dir.Write("Locked.jad", "keep me");
  ::chmod(Jad.c_str(), 0444);
  TRun R = RunQuillet(Jar);
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err, "Непредвиденная ошибка\n\"" + Jad + "\" is read-only\n");
  EXPECT_EQ(Dir.Read("Locked.jad"), "keep me");
}

// As root every file is writable; the read-only JAR is then read by an ordinary user.
std::vector<std::string> AsOrdinaryUser(const std::vector<std::string>& Command) {
  if (::geteuid() != 0 || !FileExists("/usr/bin/setpriv")) return Command;
  std::vector<std::string> Out = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  Out.insert(Out.end(), Command.begin(), Command.end());
  return Out;
}

TEST_F(Cli, ReadOnlyJarGetsAFullJad) {
  const std::string Jar = PythonJar(Dir, "RoJar.jar", {{"META-INF/MANIFEST.MF", HelloManifest}});
  ::chmod(Jar.c_str(), 0444);
  ::chmod(Dir.Path().c_str(), 0777);
  TRun R = RunProgram(AsOrdinaryUser({Quillet, Jar}), {"XDG_RUNTIME_DIR="});
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(Dir.Read("RoJar.jad"), JadOf(HelloHead, Jar, "RoJar.jar"));
}

TEST_F(Cli, NoWindowSystemAndNoJarSaysHowToOpenTheWindow) {
  TRun R = RunProgram({Quillet});
  EXPECT_EQ(R.Status, 1);
  EXPECT_NE(R.Err.find("DISPLAY"), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find("quillet FILE.jar"), std::string::npos) << R.Err;
}

// Encrypted manifest: the console face asks for the password at the terminal.
std::string EncryptedJar(const TTempDir& Dir) {
  // Made with a fixed encryption header: zip -P picks a random one, and one in 256 of
  // those lets a wrong password (or none) pass the check byte and fail later instead.
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", HelloManifest).Deflate().Encrypt("secret");
  B.BuildTo(Dir.File("Enc.jar"));
  return Dir.File("Enc.jar");
}

struct TPtyRun {
  int Status = -1;
  std::string Screen;
  int Prompts = 0;
};

// Runs quillet on a terminal and types each answer when a password prompt shows.
TPtyRun RunOnTerminal(const std::string& Jar, const std::vector<std::string>& Answers) {
  std::vector<std::string> Env = RunEnvironment({});
  int Master = -1;
  pid_t Pid = ::forkpty(&Master, nullptr, nullptr, nullptr);
  if (Pid == 0) ExecIn({Quillet, Jar}, Env);
  TPtyRun R;
  size_t Seen = 0;
  for (;;) {
    struct pollfd P = {Master, POLLIN, 0};
    if (::poll(&P, 1, 20000) <= 0) break;  // nothing for 20 s: give up
    char Buf[1024];
    ssize_t Got = ::read(Master, Buf, sizeof Buf);
    if (Got <= 0) break;  // EIO once the program has gone
    R.Screen.append(Buf, static_cast<size_t>(Got));
    size_t At;
    while ((At = R.Screen.find("Enter password", Seen)) != std::string::npos) {
      Seen = At + 1;
      const std::string Answer = R.Prompts < static_cast<int>(Answers.size()) ? Answers[R.Prompts] + "\n" : "\x04";
      ++R.Prompts;
      ::write(Master, Answer.data(), Answer.size());
    }
  }
  ::close(Master);
  R.Status = WaitFor(Pid);
  return R;
}

TEST_F(Cli, EncryptedManifestWithThePasswordTypedAtATerminal) {
  const std::string Jar = EncryptedJar(Dir);
  TPtyRun R = RunOnTerminal(Jar, {"wrong", "secret"});
  EXPECT_EQ(R.Status, 0) << R.Screen;
  EXPECT_EQ(R.Prompts, 2) << R.Screen;
  EXPECT_EQ(R.Screen.find("secret"), std::string::npos) << "echoed: " << R.Screen;
  EXPECT_EQ(Dir.Read("Enc.jad"), JadOf(HelloHead, Jar, "Enc.jar"));
}

TEST_F(Cli, EncryptedManifestIsSkippedWithoutATerminal) {
  const std::string Jar = EncryptedJar(Dir);
  TRun R = RunQuillet(Jar);
  EXPECT_EQ(R.Status, 1);
  EXPECT_NE(R.Err.find("Непредвиденная ошибка\n"), std::string::npos) << R.Err;
  EXPECT_FALSE(FileExists(Dir.File("Enc.jad")));
}

// With a display, a dialog's caption is its own: the desktop must not be told a display
// name to append to it ("Password for ... — Quillet", "Information — Quillet").
TEST_F(Cli, WithADisplayTheDialogsCarryTheirOwnCaptions) {
  for (const char* Tool : {"/usr/bin/xvfb-run", "/usr/bin/xwininfo", "/usr/bin/xprop"})
    if (!FileExists(Tool)) GTEST_SKIP() << "no " << Tool;
  const std::string Jar = EncryptedJar(Dir);
  Dir.MakeDir("run");
  // Starts the program, waits for its password dialog, reads the caption the desktop
  // shows (_NET_WM_NAME), then ends the program.
  Dir.Write("look.sh",
            "\"$1\" \"$2\" </dev/null >/dev/null 2>&1 &\n"
            "pid=$!\n"
            "for i in $(seq 400); do\n"
            "  id=$(xwininfo -root -tree | awk '/\"Password for/ {print $1; exit}')\n"
            "  [ -n \"$id\" ] && break\n"
            "  sleep 0.05\n"
            "done\n"
            "[ -n \"$id\" ] && xprop -id \"$id\" _NET_WM_NAME\n"
            "kill \"$pid\"; wait \"$pid\"\n");
  const std::string Line = "cd '" + Dir.Path() + "' && env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR='" +
                           Dir.File("run") + "' xvfb-run -a -s '-screen 0 800x600x24' sh look.sh '" + Quillet +
                           "' '" + Jar + "' >caption.txt 2>/dev/null";
  std::system(Line.c_str());
  EXPECT_EQ(Dir.Read("caption.txt"), "_NET_WM_NAME(UTF8_STRING) = \"Password for \\\"META-INF/MANIFEST.MF\\\"\"\n");
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
