// End to end: <build>/quillet X.jar without a window system, on JARs made at test time by
// the JDK's jar tool, Python's zipfile and Info-ZIP's zip.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileServices.h"
#include "support/JadText.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "support/ZipBuilder.h"

namespace {

const std::string Quillet = std::string(QUILLET_BINARY_DIR) + "/quillet";
const std::string N = "\r\n";

TRun RunQuillet(const std::string& Jar, const std::vector<std::string>& Extra = {}) {
  return RunProgram({Quillet, Jar}, Extra);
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
const std::string HelloHead =
    "Manifest-Version: 1.0\r\nMIDlet-1: Hello, /icon.png, HelloMidlet\r\nMIDlet-Name: Hello\r\n"
    "MIDlet-Vendor: Quillet\r\nMIDlet-Version: 1.0\r\nMicroEdition-Profile: MIDP-2.0\r\n"
    "MicroEdition-Configuration: CLDC-1.1\r\n";
// As a manifest ends: with a blank line, which the size line takes.
const std::string HelloManifest = HelloHead + "\r\n";

class Cli : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(FileExists(Quillet)) << Quillet; }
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
                                   std::to_string(FileSize(Jar)) + N + "MIDlet-Jar-URL: Z.jar" + N);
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

// A folder named with terminal controls (ESC [2J clears the screen, OSC 52 sets the
// clipboard): the error paths that name it write it escaped, as the folder mode does.
// As root every folder is writable: an ordinary user runs it.
TEST_F(Cli, ControlsInPathsOfErrorsAreEscaped) {
  RUN_AS_UNPRIVILEGED_USER();
  const std::string Name = "\x1b[2J\x1b]52;c;SGVsbG8=\x07";
  const std::string Shown = "\\x1B[2J\\x1B]52;c;SGVsbG8=\\x07";
  const std::string F = Dir.MakeDir(Name);
  const std::string Runtime = Dir.MakeDir(Name + "/rt");
  ZipBuilder Game;
  Game.Add("META-INF/MANIFEST.MF", HelloManifest);
  Game.BuildTo(F + "/Game.jar");
  ZipBuilder Long;  // an item whose name is too long for a file: its output cannot be made
  Long.Add("META-INF/MANIFEST.MF", HelloManifest);
  Long.Add("META-INF/" + std::string(300, 'a') + ".MF", HelloManifest);
  Long.BuildTo(F + "/Long.jar");
  ::chmod(F.c_str(), 0555);
  const std::pair<const char*, std::string> Cases[] = {
      {"Game.jar", "Непредвиденная ошибка\n"},  // the write's reason on the next line
      {"Long.jar", "ZipCask1: Cannot create file \""},  // the reader's error report
  };
  for (const auto& [Jar, Says] : Cases) {
    const TRun R = RunProgram({Quillet, F + "/" + Jar}, {"XDG_RUNTIME_DIR=" + Runtime});
    EXPECT_EQ(R.Status, 1) << Jar;
    EXPECT_EQ(R.Err.rfind(Says, 0), 0u) << Jar << ": " << R.Err;
    EXPECT_NE(R.Err.find(Shown), std::string::npos) << Jar << ": " << R.Err;
    EXPECT_EQ(R.Err.find_first_of("\x1b\x07"), std::string::npos) << Jar << ": " << R.Err;
  }
  ::chmod(F.c_str(), 0755);
  EXPECT_EQ(Names(F), (std::vector<std::string>{"Game.jar", "Long.jar", "rt"}));
  EXPECT_EQ(Names(Runtime), std::vector<std::string>{});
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

// As root every file is writable: the read-only JAR is read by an ordinary user.
TEST_F(Cli, ReadOnlyJarGetsAFullJad) {
  RUN_AS_UNPRIVILEGED_USER();
  const std::string Jar = PythonJar(Dir, "RoJar.jar", {{"META-INF/MANIFEST.MF", HelloManifest}});
  ::chmod(Jar.c_str(), 0444);
  TRun R = RunProgram({Quillet, Jar}, {"XDG_RUNTIME_DIR="});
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
  return EncryptedManifestJar(Dir.File("Enc.jar"), HelloManifest, "secret");
}

struct TPtyRun {
  int Status = -1;
  std::string Screen;
  int Prompts = 0;
};

// Runs quillet on a terminal and types each answer when a password prompt shows.
TPtyRun RunOnTerminal(const std::string& Jar, const std::vector<std::string>& Answers) {
  TTerminalRun T({Quillet, Jar});
  TPtyRun R;
  size_t Seen = 0;
  while (T.WaitFor("Enter password", Seen)) {
    Seen = T.Screen().find("Enter password", Seen) + 1;
    T.Type(R.Prompts < static_cast<int>(Answers.size()) ? Answers[R.Prompts] + "\n" : "\x04");
    ++R.Prompts;
  }
  R.Status = T.Finish();
  R.Screen = T.Screen();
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
