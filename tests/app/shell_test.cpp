// The file manager's entry: the Desktop Entry and the KDE service menu of a verb, read back
// as the Desktop Entry rules read them, and run as a file manager runs them.
#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/interface_texts.h"
#include "app/jad_compose.h"
#include "app/language.h"
#include "app/main_window.h"
#include "app/registry_error.h"
#include "app/shell_verb.h"
#include "archive/ZCStrFunc.h"
#include "platform/FileServices.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "support/ZipBuilder.h"

namespace fs = std::filesystem;

namespace {

// --- Reading a Desktop Entry file back, as the freedesktop.org rules say -----------------

using TKeyFile = std::map<std::string, std::map<std::string, std::string>>;  // group -> key -> raw value

TKeyFile ParseKeyFile(const std::string& Text) {
  TKeyFile File;
  std::string Group;
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find('\n', Start);
    if (End == std::string::npos) End = Text.size();
    const std::string Line = Text.substr(Start, End - Start);
    Start = End + 1;
    if (Line.empty() || Line[0] == '#') continue;
    if (Line.front() == '[' && Line.back() == ']') {
      Group = Line.substr(1, Line.size() - 2);
      continue;
    }
    const size_t Eq = Line.find('=');
    EXPECT_NE(Eq, std::string::npos) << "not a key line: " << Line;
    if (Eq == std::string::npos) continue;
    std::string Key = Line.substr(0, Eq), Value = Line.substr(Eq + 1);
    while (!Key.empty() && Key.back() == ' ') Key.pop_back();
    while (!Value.empty() && Value.front() == ' ') Value.erase(0, 1);
    EXPECT_EQ(File[Group].count(Key), 0u) << "duplicate key " << Key;
    File[Group][Key] = Value;
  }
  return File;
}

// The escapes of a string value: \s \n \t \r \\.
std::string UnescapeString(const std::string& Raw) {
  std::string Out;
  for (size_t I = 0; I < Raw.size(); ++I) {
    if (Raw[I] != '\\' || I + 1 == Raw.size()) {
      Out += Raw[I];
      continue;
    }
    switch (Raw[++I]) {
      case 's': Out += ' '; break;
      case 'n': Out += '\n'; break;
      case 't': Out += '\t'; break;
      case 'r': Out += '\r'; break;
      case '\\': Out += '\\'; break;
      default: Out += '\\'; Out += Raw[I];
    }
  }
  return Out;
}

// The Exec value split into arguments: blanks separate; inside double quotes a backslash
// escapes '"', '`', '$' and '\'; then %f is the clicked file and %% a percent sign. A
// reserved character outside quotes is a fault of the writer.
std::vector<std::string> ExecArguments(const std::string& Exec, const std::string& File) {
  std::vector<std::string> Args;
  size_t I = 0;
  while (I < Exec.size()) {
    if (Exec[I] == ' ') {
      ++I;
      continue;
    }
    std::string Arg;
    if (Exec[I] == '"') {
      for (++I; I < Exec.size() && Exec[I] != '"'; ++I) {
        const bool Escaped = Exec[I] == '\\';
        if (Escaped) ++I;
        const bool Special = I < Exec.size() && std::string("\"`$\\").find(Exec[I]) != std::string::npos;
        EXPECT_EQ(Escaped, Special) << "quoted argument escaped wrongly in " << Exec;
        if (I < Exec.size()) Arg += Exec[I];
      }
      EXPECT_LT(I, Exec.size()) << "unterminated quote in " << Exec;
      ++I;
    } else {
      for (; I < Exec.size() && Exec[I] != ' '; ++I) {
        EXPECT_EQ(std::string("\t\n\"'\\><~|&;$*?#()`").find(Exec[I]), std::string::npos)
            << "unquoted reserved character in " << Exec;
        Arg += Exec[I];
      }
    }
    std::string Expanded;
    for (size_t J = 0; J < Arg.size(); ++J) {
      if (Arg[J] == '%' && J + 1 < Arg.size() && Arg[J + 1] == '%') {
        Expanded += '%';
        ++J;
      } else if (Arg[J] == '%' && J + 1 < Arg.size() && Arg[J + 1] == 'f') {
        Expanded += File;
        ++J;
      } else {
        EXPECT_NE(Arg[J], '%') << "stray field code in " << Exec;
        Expanded += Arg[J];
      }
    }
    Args.push_back(Expanded);
  }
  return Args;
}

// --- Fixture ------------------------------------------------------------------------------

// Every file under Root with its content and mode, so a change anywhere shows.
std::map<std::string, std::string> Snapshot(const std::string& Root) {
  std::map<std::string, std::string> Files;
  if (!fs::exists(Root)) return Files;
  for (const auto& Entry : fs::recursive_directory_iterator(Root)) {
    const std::string Rel = fs::relative(Entry.path(), Root).string();
    if (Entry.is_directory()) {
      Files[Rel + "/"] = "";
    } else {
      Files[Rel] = std::to_string(static_cast<int>(fs::status(Entry.path()).permissions())) + ":" +
                   ReadWholeFile(Entry.path().string());
    }
  }
  return Files;
}

class ShellTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("HOME", Home.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", Home.MakeDir("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", Home.MakeDir("config").c_str(), 1);
    SetRussianTexts();
  }

  std::string Data(const std::string& Relative = "") const { return Home.File("data/" + Relative); }
  TKeyFile Entry(const std::string& Verb) const { return ParseKeyFile(ReadWholeFile(ShellVerbEntryPath("jar", Verb))); }
  TKeyFile Menu(const std::string& Verb) const {
    return ParseKeyFile(ReadWholeFile(ShellVerbServiceMenuPath("jar", Verb)));
  }
  // The command lines of both files, each split for a clicked file.
  std::vector<std::vector<std::string>> Commands(const std::string& Verb, const std::string& Clicked) const {
    return {ExecArguments(UnescapeString(Entry(Verb)["Desktop Entry"]["Exec"]), Clicked),
            ExecArguments(UnescapeString(Menu(Verb)["Desktop Action quilletVerb"]["Exec"]), Clicked)};
  }

  std::unique_ptr<TForm1> Start() {
    auto Form = std::make_unique<TForm1>();
    Form->Wait = [](int) {};
    EXPECT_FALSE(Form->FormCreate("").has_value());
    return Form;
  }

  TTempDir Home;
  TScriptedPromptsScope Prompts;
};

const std::string kRussianVerb = "Создать JAD";
const std::string kEnglishVerb = "Create JAD";

int ModeOf(const std::string& Path) {
  struct stat St {};
  return ::stat(Path.c_str(), &St) == 0 ? static_cast<int>(St.st_mode & 07777) : -1;
}

std::set<std::string> ListSplit(const std::string& Value) {
  std::set<std::string> Items;
  size_t Start = 0;
  for (size_t At; (At = Value.find(';', Start)) != std::string::npos; Start = At + 1) Items.insert(Value.substr(Start, At - Start));
  EXPECT_EQ(Start, Value.size()) << "a list value ends with ';'";
  return Items;
}

// --- Writing, replacing and removing ---------------------------------------------------

TEST_F(ShellTest, RegisterWritesAnEntryAndAServiceMenuForJarFiles) {
  RegisterShellVerb("jar", kEnglishVerb, "/opt/quillet/bin/quillet");
  const std::set<std::string> JarTypes = {"application/x-java-archive", "application/java-archive", "application/x-jar"};

  TKeyFile E = Entry(kEnglishVerb);
  EXPECT_EQ(E.size(), 1u);
  auto& D = E["Desktop Entry"];
  EXPECT_EQ(D["Type"], "Application");
  EXPECT_EQ(UnescapeString(D["Name"]), kEnglishVerb);
  EXPECT_EQ(D["NoDisplay"], "true");
  EXPECT_EQ(ListSplit(D["MimeType"]), JarTypes);
  EXPECT_EQ(ModeOf(ShellVerbEntryPath("jar", kEnglishVerb)), 0644);

  TKeyFile M = Menu(kEnglishVerb);
  EXPECT_EQ(M["Desktop Entry"]["Type"], "Service");
  EXPECT_EQ(ListSplit(M["Desktop Entry"]["MimeType"]), JarTypes);
  EXPECT_EQ(M["Desktop Entry"]["Actions"], "quilletVerb;");
  EXPECT_EQ(UnescapeString(M["Desktop Action quilletVerb"]["Name"]), kEnglishVerb);
  EXPECT_EQ(ModeOf(ShellVerbServiceMenuPath("jar", kEnglishVerb)) & 0111, 0111);  // Dolphin wants it

  for (const auto& Command : Commands(kEnglishVerb, "/home/u/Game.jar"))
    EXPECT_EQ(Command, (std::vector<std::string>{"/opt/quillet/bin/quillet", "/home/u/Game.jar"}));
  EXPECT_EQ(ShellVerbEntryPath("jar", kEnglishVerb), Data("applications/quillet-jar-Create_20JAD.desktop"));
  EXPECT_EQ(ShellVerbServiceMenuPath("jar", kEnglishVerb), Data("kio/servicemenus/quillet-jar-Create_20JAD.desktop"));
}

TEST_F(ShellTest, ProgramPathsRoundTripThroughTheExecRules) {
  const std::string Paths[] = {
      "/usr/bin/quillet",
      "/home/user/My Programs/quillet",
      "/opt/\"quoted\" dir/quillet",
      "/opt/it's/quillet",
      "/opt/100% sure/quillet",
      "/opt/%f %F %u %%/quillet",  // field codes as plain characters
      "/opt/$HOME and ${PATH}/quillet",
      "/opt/`id` $(id)/quillet",
      "/opt/back\\slash\\\\twice/quillet",
      "/opt/tab\there/new\nline/cr\r/quillet",
      "/opt/a;b#c&d|e<f>g~h*i?j(k)l/quillet",
      "/opt/ leading and trailing /quillet ",
      "/opt/Программы/quillet",
  };
  const std::string Clicked = "/home/user/My Games/it's 100% \"fun\".jar";
  for (const std::string& Path : Paths) {
    SCOPED_TRACE(Path);
    RegisterShellVerb("jar", kEnglishVerb, Path);
    for (const auto& Command : Commands(kEnglishVerb, Clicked))
      EXPECT_EQ(Command, (std::vector<std::string>{Path, Clicked}));
    // TryExec is a plain string: the path itself, so a desktop can see whether it is there.
    EXPECT_EQ(UnescapeString(Entry(kEnglishVerb)["Desktop Entry"]["TryExec"]), Path);
    EXPECT_EQ(UnescapeString(Menu(kEnglishVerb)["Desktop Entry"]["TryExec"]), Path);
  }
}

TEST_F(ShellTest, RegisteringAgainPointsToTheMovedProgram) {
  RegisterShellVerb("jar", kEnglishVerb, "/old place/quillet");
  RegisterShellVerb("jar", kEnglishVerb, "/new place/quillet");
  for (const auto& Command : Commands(kEnglishVerb, "/x.jar")) EXPECT_EQ(Command.at(0), "/new place/quillet");
  EXPECT_EQ(std::distance(fs::directory_iterator(Data("applications")), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(Data("kio/servicemenus")), fs::directory_iterator()), 1);
}

TEST_F(ShellTest, UnregisterRemovesThePairAndMissingFilesAreNoError) {
  RegisterShellVerb("jar", kEnglishVerb, "/usr/bin/quillet");
  UnregisterShellVerb("jar", kEnglishVerb);
  EXPECT_FALSE(fs::exists(ShellVerbEntryPath("jar", kEnglishVerb)));
  EXPECT_FALSE(fs::exists(ShellVerbServiceMenuPath("jar", kEnglishVerb)));
  EXPECT_NO_THROW(UnregisterShellVerb("jar", kEnglishVerb));
  fs::remove_all(Data());  // not even the data folder
  EXPECT_NO_THROW(UnregisterShellVerb("jar", kEnglishVerb));
  EXPECT_EQ(Prompts.Calls().size(), 0u);
}

TEST_F(ShellTest, EachVerbHasItsOwnPair) {
  RegisterShellVerb("jar", kRussianVerb, "/usr/bin/quillet");
  const auto RussianFiles = Snapshot(Data());
  RegisterShellVerb("jar", kEnglishVerb, "/usr/bin/quillet");
  EXPECT_NE(ShellVerbFileName("jar", kRussianVerb), ShellVerbFileName("jar", kEnglishVerb));
  EXPECT_EQ(UnescapeString(Entry(kRussianVerb)["Desktop Entry"]["Name"]), kRussianVerb);
  UnregisterShellVerb("jar", kEnglishVerb);  // the Russian entry is not the English one
  EXPECT_EQ(Snapshot(Data()), RussianFiles);
}

TEST_F(ShellTest, VerbNamesThatDifferInAnyByteGetDifferentFiles) {
  const std::vector<std::string> Verbs = {"Create JAD", "create jad", "Create_20JAD", "Create-JAD", "Create.JAD",
                                          "Create JAD ", "Создать JAD", "../../Create JAD", "Create/JAD"};
  std::set<std::string> Names;
  for (const std::string& Verb : Verbs) {
    const std::string Name = ShellVerbFileName("jar", Verb);
    EXPECT_EQ(Name.find('/'), std::string::npos) << Verb;
    EXPECT_EQ(Name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_."),
              std::string::npos)
        << Verb;
    Names.insert(Name);
  }
  EXPECT_EQ(Names.size(), Verbs.size());
}

TEST_F(ShellTest, NothingElseOfTheDesktopChanges) {
  // The user's default application for JARs and another program's entries.
  Home.Write("config/mimeapps.list", "[Default Applications]\napplication/x-java-archive=java.desktop;\n");
  Home.Write("data/applications/mimeapps.list", "[Added Associations]\napplication/x-java-archive=ark.desktop;\n");
  Home.Write("data/applications/java.desktop", "[Desktop Entry]\nType=Application\nName=Java\nExec=java -jar %f\n");
  Home.Write("data/kio/servicemenus/other.desktop", "[Desktop Entry]\nType=Service\nActions=x;\n");
  const auto Before = Snapshot(Home.Path());

  RegisterShellVerb("jar", kEnglishVerb, "/usr/bin/quillet");
  auto After = Snapshot(Home.Path());
  const std::string Added[] = {"data/applications/" + ShellVerbFileName("jar", kEnglishVerb),
                               "data/kio/servicemenus/" + ShellVerbFileName("jar", kEnglishVerb)};
  for (const std::string& File : Added) EXPECT_EQ(After.erase(File), 1u) << File;
  EXPECT_EQ(After, Before);

  UnregisterShellVerb("jar", kEnglishVerb);
  EXPECT_EQ(Snapshot(Home.Path()), Before);
}

TEST_F(ShellTest, DataHomeFollowsXdgDataHome) {
  struct TCase {
    const char* Value;  // nullptr: unset
    std::string Expected;
  } Cases[] = {
      {"/somewhere/data", "/somewhere/data"},
      {nullptr, Home.Path() + "/.local/share"},
      {"", Home.Path() + "/.local/share"},
      {"relative/data", Home.Path() + "/.local/share"},  // only absolute paths count
  };
  for (const TCase& Case : Cases) {
    if (Case.Value)
      setenv("XDG_DATA_HOME", Case.Value, 1);
    else
      unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(UserDataHome(), Case.Expected) << (Case.Value ? Case.Value : "(unset)");
  }
}

// --- Failures -----------------------------------------------------------------------------

TEST_F(ShellTest, AFolderThatCannotBeMadeGivesTheError) {
  Home.Write("data/applications", "a file where the folder should be");
  try {
    RegisterShellVerb("jar", kEnglishVerb, "/usr/bin/quillet");
    ADD_FAILURE() << "no error";
  } catch (const ERegistryException& Error) {
    EXPECT_EQ(Error.Message, "Failed to set data for ''");
  }
  EXPECT_FALSE(fs::exists(Data("kio")));  // nothing after the failing write
}

TEST_F(ShellTest, ServiceMenuThatCannotBeWrittenGivesTheErrorAndKeepsTheEntry) {
  Home.Write("data/kio/servicemenus", "a file where the folder should be");
  EXPECT_THROW(RegisterShellVerb("jar", kEnglishVerb, "/usr/bin/quillet"), ERegistryException);
  EXPECT_TRUE(fs::exists(ShellVerbEntryPath("jar", kEnglishVerb)));
}

TEST_F(ShellTest, ReadOnlyDataFolderGivesTheErrorThroughTheMenu) {
  RUN_AS_UNPRIVILEGED_USER();
  Home.MakeDir("data/applications");
  Home.MakeDir("data/kio/servicemenus");
  ASSERT_EQ(::chmod(Data("applications").c_str(), 0555), 0);
  Start()->N7->trigger();
  EXPECT_EQ(Prompts.Texts(TPromptKind::Error), std::vector<std::string>{"Failed to set data for ''"});
  EXPECT_EQ(Snapshot(Data("applications")).size(), 0u);
  // Removal out of a read-only folder fails silently.
  ASSERT_EQ(::chmod(Data("applications").c_str(), 0755), 0);
  RegisterShellVerb("jar", kRussianVerb, "/usr/bin/quillet");
  ASSERT_EQ(::chmod(Data("applications").c_str(), 0555), 0);
  Prompts.Reset();
  Start()->N8->trigger();
  EXPECT_EQ(Prompts.Calls().size(), 0u);
  EXPECT_TRUE(fs::exists(ShellVerbEntryPath("jar", kRussianVerb)));
  ::chmod(Data("applications").c_str(), 0755);
}

// --- The menu commands ----------------------------------------------------------------------

TEST_F(ShellTest, MenuCommandsUseTheVerbOfTheInterfaceLanguage) {
  auto Russian = Start();
  Russian->N7->trigger();
  for (const auto& Command : Commands(kRussianVerb, "/a b.jar"))
    EXPECT_EQ(Command, (std::vector<std::string>{ProgramPath(), "/a b.jar"}));

  auto English = Start();
  ApplyEnglish(*English);
  English->N7->trigger();
  EXPECT_TRUE(fs::exists(ShellVerbEntryPath("jar", kEnglishVerb)));
  English->N8->trigger();  // removes "Create JAD" only
  EXPECT_FALSE(fs::exists(ShellVerbEntryPath("jar", kEnglishVerb)));
  EXPECT_TRUE(fs::exists(ShellVerbEntryPath("jar", kRussianVerb)));
  EXPECT_TRUE(fs::exists(ShellVerbServiceMenuPath("jar", kRussianVerb)));
  EXPECT_EQ(Prompts.Calls().size(), 0u);
}

TEST_F(ShellTest, FailedRegistrationIsReportedThroughTheMenu) {
  Home.Write("data/applications", "a file where the folder should be");
  Start()->N7->trigger();
  EXPECT_EQ(Prompts.Texts(TPromptKind::Error), std::vector<std::string>{"Failed to set data for ''"});
  EXPECT_EQ(Prompts.Calls().size(), 1u);
}

// --- End to end: the written command, run as a file manager runs it --------------------------

class ShellRunTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    const std::string Built = std::string(QUILLET_BINARY_DIR) + "/quillet";
    ASSERT_TRUE(FileExists(Built)) << Built;
    // A program folder with every character that needs care.
    Program = Home.MakeDir("my \"odd\" programs/100% $HOME `x` it's") + "/quillet";
    ASSERT_TRUE(CopyFile(Built, Program, false));
    ASSERT_EQ(::chmod(Program.c_str(), 0755), 0);
    RegisterShellVerb("jar", kEnglishVerb, Program);
  }

  // A JAR with a manifest, in a folder and under a name with blanks.
  std::string MakeJar(const std::string& Name) {
    ZipBuilder B;
    B.Add("META-INF/MANIFEST.MF", Manifest(Name)).Deflate();
    B.Add("Main.class", std::string(300, 'c')).Deflate();
    const std::string Path = Home.MakeDir("my jars/sub folder") + "/" + Name;
    ZipBuilder::WriteFile(Path, B.Build());
    return Path;
  }
  static std::string Manifest(const std::string& Name) {
    return "Manifest-Version: 1.0\r\nMIDlet-Name: " + Name + "\r\nMIDlet-1: Game, , Main\r\n\r\n";
  }
  static std::string ExpectedJad(const std::string& Jar) {
    return ComposeJad(LoadJadText(Manifest(JarFileName(Jar))), FileSize(Jar), JarFileName(Jar));
  }

  QProcessEnvironment Environment() const {
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert("HOME", QString::fromStdString(Home.Path()));
    Env.insert("QT_QPA_PLATFORM", "offscreen");
    return Env;
  }

  // Waits until every JAD is there with its full text (the programs run on their own).
  void ExpectJads(const std::vector<std::string>& Jars) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (const std::string& Jar : Jars) {
      const std::string Jad = JadPathFor(Jar);
      while (std::chrono::steady_clock::now() < Deadline &&
             !(FileExists(Jad) && ReadWholeFile(Jad) == ExpectedJad(Jar)))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ASSERT_TRUE(FileExists(Jad)) << Jad;
      EXPECT_EQ(ReadWholeFile(Jad), ExpectedJad(Jar)) << Jad;
    }
  }

  std::string Program;
};

TEST_F(ShellRunTest, WrittenCommandMakesTheClickedJarsJad) {
  const std::string Jar = MakeJar("Game One.jar");
  const std::vector<std::string> Argv = Commands(kEnglishVerb, Jar).at(0);
  ASSERT_EQ(Argv.size(), 2u);
  QProcess Run;
  Run.setProcessEnvironment(Environment());
  Run.start(QString::fromStdString(Argv[0]), {QString::fromStdString(Argv[1])});  // no shell in between
  ASSERT_TRUE(Run.waitForFinished(60000));
  EXPECT_EQ(Run.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Run.exitCode(), 0) << Run.readAllStandardError().toStdString();
  ExpectJads({Jar});
}

TEST_F(ShellRunTest, EightFilesAtOnceEachGetTheirJad) {
  std::vector<std::string> Jars;
  for (int I = 1; I <= 8; ++I) Jars.push_back(MakeJar("Game " + std::to_string(I) + ".jar"));
  // One program per file, all at the same time, as %f asks of a file manager.
  std::vector<std::unique_ptr<QProcess>> Runs;
  for (const std::string& Jar : Jars) {
    const std::vector<std::string> Argv = Commands(kEnglishVerb, Jar).at(1);
    Runs.push_back(std::make_unique<QProcess>());
    Runs.back()->setProcessEnvironment(Environment());
    Runs.back()->start(QString::fromStdString(Argv.at(0)), {QString::fromStdString(Argv.at(1))});
  }
  for (auto& Run : Runs) {
    ASSERT_TRUE(Run->waitForFinished(60000));
    EXPECT_EQ(Run->exitCode(), 0) << Run->readAllStandardError().toStdString();
  }
  ExpectJads(Jars);
}

TEST_F(ShellRunTest, GLibLaunchesTheEntryOncePerFile) {
  // gio launch is GLib's own launcher, the one GNOME's file manager uses.
  const QString Gio = QStandardPaths::findExecutable("gio");
  if (Gio.isEmpty()) GTEST_SKIP() << "no gio on this machine";
  // GLib checks that the program exists before it expands "%%", so it ignores any entry
  // whose program path holds a "%": this one has every other character that needs care.
  const std::string GioProgram = Home.MakeDir("gio \"odd\" programs/$HOME `x` it's") + "/quillet";
  ASSERT_TRUE(CopyFile(Program, GioProgram, false));
  ASSERT_EQ(::chmod(GioProgram.c_str(), 0755), 0);
  RegisterShellVerb("jar", kEnglishVerb, GioProgram);
  std::vector<std::string> Jars;
  QStringList Args = {"launch", QString::fromStdString(ShellVerbEntryPath("jar", kEnglishVerb))};
  for (int I = 1; I <= 8; ++I) {
    Jars.push_back(MakeJar("Launched " + std::to_string(I) + ".jar"));
    Args << QString::fromStdString(Jars.back());
  }
  // The launched programs outlive gio and share its output: a file, as a desktop gives
  // them, not a pipe that closes when gio ends.
  const std::string Log = Home.File("gio.log");
  QProcess Launch;
  Launch.setProcessEnvironment(Environment());
  Launch.setStandardOutputFile(QString::fromStdString(Log));
  Launch.setStandardErrorFile(QString::fromStdString(Log), QIODevice::Append);
  Launch.start(Gio, Args);
  ASSERT_TRUE(Launch.waitForFinished(60000));
  ASSERT_EQ(Launch.exitCode(), 0) << ReadWholeFile(Log);
  ExpectJads(Jars);
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing of the user's own desktop or settings is read or written.
  static TTempDir Root;
  setenv("XDG_CONFIG_HOME", Root.MakeDir("config").c_str(), 1);
  setenv("XDG_DATA_HOME", Root.MakeDir("data").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication App(argc, argv);
  InitCaseTables();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
