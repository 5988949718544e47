// The file manager's entry: each file manager's file for a verb, read back by that format's
// own rules (Desktop Entry escapes and Exec quoting, the POSIX shell, an XML parser of
// python3) and run as the file manager runs it.
#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/jad/interface_texts.h"
#include "app/shell/freedesktop/entry_paths.h"
#include "app/shell/freedesktop/file_manager_entries.h"
#include "app/shell/freedesktop/thunar_actions.h"
#include "app/shell/registry_error.h"
#include "app/shell/shell_verb.h"
#include "app/window/language.h"
#include "app/window/qt/main_window.h"
#include "archive/ZCStrFunc.h"
#include "platform/FileServices.h"
#include "support/KeyFile.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "support/ZipBuilder.h"

namespace fs = std::filesystem;

namespace {

// --- Reading a Desktop Entry file back, as the freedesktop.org rules say -----------------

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

// A list value split into its items: ';' ends each, "\;" is a ';' of the item.
std::vector<std::string> ListItems(const std::string& Raw) {
  std::vector<std::string> Items;
  std::string Item;
  for (size_t I = 0; I < Raw.size(); ++I) {
    if (Raw[I] == '\\' && I + 1 < Raw.size() && Raw[I + 1] == ';') {
      Item += ';';
      ++I;
    } else if (Raw[I] == ';') {
      Items.push_back(UnescapeString(Item));
      Item.clear();
    } else {
      Item += Raw[I];
    }
  }
  EXPECT_EQ(Item, "") << "a list value ends with ';'";
  return Items;
}

// The Exec value split into arguments: blanks separate; inside double quotes a backslash
// escapes '"', '`', '$' and '\'; then %f is the clicked file. A
// reserved character outside quotes is a fault of the writer.
std::vector<std::string> ExecArguments(const std::string& Exec, const std::vector<std::string>& Files) {
  const std::string File = Files.at(0);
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
    if (Arg == "%F") {
      Args.insert(Args.end(), Files.begin(), Files.end());
      continue;
    }
    std::string Expanded;
    for (size_t J = 0; J < Arg.size(); ++J) {
      if (Arg[J] == '%' && J + 1 < Arg.size() && Arg[J + 1] == 'f') {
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

// --- Running things ---------------------------------------------------------------------

struct TRun {
  int Code = -1;
  std::string Out, Err;
};

TRun RunProcess(const QString& Program, const QStringList& Args, const std::map<std::string, std::string>& Env = {},
         const std::string& Folder = "") {
  QProcess P;
  QProcessEnvironment E = QProcessEnvironment::systemEnvironment();
  for (const auto& [Name, Value] : Env) E.insert(QString::fromStdString(Name), QString::fromStdString(Value));
  P.setProcessEnvironment(E);
  if (!Folder.empty()) P.setWorkingDirectory(QString::fromStdString(Folder));
  P.start(Program, Args);
  TRun R;
  if (!P.waitForFinished(60000)) {
    P.kill();
    P.waitForFinished(5000);
    R.Err = "timed out";
    return R;
  }
  R.Code = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
  R.Out = P.readAllStandardOutput().toStdString();
  R.Err = P.readAllStandardError().toStdString();
  return R;
}

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// GLib's g_shell_quote, as Nemo and Thunar quote each chosen file for %F.
std::string GShellQuote(const std::string& Text) {
  std::string Out = "'";
  for (const char C : Text) Out += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Out + "'";
}

// A command line of Nemo or Thunar with %F expanded, split and run as GLib splits it
// (g_shell_parse_argv reads quotes as the POSIX shell does).
TRun RunCommandLine(const std::string& Command, const std::vector<std::string>& Files,
                    const std::map<std::string, std::string>& Env) {
  std::string Quoted;
  for (const std::string& File : Files) Quoted += (Quoted.empty() ? "" : " ") + GShellQuote(File);
  std::string Line = Command;
  const size_t At = Line.find("%F");
  EXPECT_NE(At, std::string::npos) << Command;
  EXPECT_EQ(Line.find('%', At + 2), std::string::npos) << Command;
  if (At != std::string::npos) Line.replace(At, 2, Quoted);
  return RunProcess("/bin/sh", {"-c", Q("exec " + Line)}, Env);
}

// Thunar's command of the action UniqueId, read by python3's XML parser.
std::string ThunarCommand(const std::string& File, const std::string& UniqueId) {
  const TRun R = RunProcess("python3", {"-c",
                                 "import sys, xml.etree.ElementTree as E\n"
                                 "for a in E.parse(sys.argv[1]).getroot().findall('action'):\n"
                                 "    if a.findtext('unique-id') == sys.argv[2]: sys.stdout.write(a.findtext('command') or '')\n",
                                 Q(File), Q(UniqueId)});
  EXPECT_EQ(R.Code, 0) << R.Err;
  return R.Out;
}

// The canonical form (C14N 2.0) of an XML file, by python3: equal for equal documents.
std::string Canonical(const std::string& File) {
  const TRun R = RunProcess("python3", {"-c",
                                 "import sys, xml.etree.ElementTree as E\n"
                                 "sys.stdout.write(E.canonicalize(from_file=sys.argv[1]))\n",
                                 Q(File)});
  EXPECT_EQ(R.Code, 0) << R.Err;
  return R.Out;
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

int ModeOf(const std::string& Path) {
  struct stat St {};
  return ::stat(Path.c_str(), &St) == 0 ? static_cast<int>(St.st_mode & 07777) : -1;
}

// Text with every From replaced by To.
std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
  for (size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At + To.size()))
    Text.replace(At, From.size(), To);
  return Text;
}

const std::string kRussianVerb = "Создать JAD";
const std::string kEnglishVerb = "Create JAD";
const std::string kEnglishStem = "quillet-jar-Create_20JAD";

// The message each entry shows, in its verb's language.
std::string GoneMessage(const std::string& Verb, const std::string& Program) {
  if (Verb == kRussianVerb)
    return "Quillet больше нет по пути " + Program +
           ". Запустите его оттуда, где он теперь, и снова выберите «Настройка → Встроить в оболочку».";
  return "Quillet is no longer at " + Program +
         ". Start it from where it is now and choose Preferences → Enable Explorer Context Menu again.";
}

class ShellTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("HOME", Home.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", Home.MakeDir("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", Home.MakeDir("config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", Home.MakeDir("system-config").c_str(), 1);  // not the machine's Thunar file
    SetRussianTexts();
  }

  std::string Data(const std::string& Relative = "") const { return Home.File("data/" + Relative); }
  std::string Uca() const { return Home.File("config/Thunar/uca.xml"); }
  // All of the verb's files.
  std::vector<std::string> FilesOf(const std::string& Verb) const {
    return {ShellVerbServiceMenuPath("jar", Verb), ShellVerbNautilusScriptPath(Verb),
            ShellVerbNemoActionPath("jar", Verb), ShellVerbFileManagerActionPath("jar", Verb)};
  }
  static TKeyFile Keys(const std::string& Path) { return ParseKeyFile(ReadWholeFile(Path)); }

  // A stand-in program at Path that logs each run's arguments as one line "[a][b]".
  std::string MakeRecorder(const std::string& Path) {
    fs::create_directories(fs::path(Path).parent_path());
    WriteWholeFile(Path, "#!/bin/sh\n{ for a do printf '[%s]' \"$a\"; done; echo; } >>\"$QUILLET_TEST_LOG\"\n");
    EXPECT_EQ(::chmod(Path.c_str(), 0755), 0);
    return Path;
  }
  std::map<std::string, std::string> LogEnv() const { return {{"QUILLET_TEST_LOG", Home.File("runs.log")}}; }
  std::string TakeLog() const {
    const std::string Log = Home.File("runs.log");
    if (!fs::exists(Log)) return "";
    const std::string Text = ReadWholeFile(Log);
    fs::remove(Log);
    return Text;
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

// --- The files written ----------------------------------------------------------------------

// What each entry of /opt/quillet/bin/quillet says when the program is gone.
const std::string kGoneEnglish =
    "Quillet is no longer at /opt/quillet/bin/quillet. Start it from where it is now and choose "
    "Preferences → Enable Explorer Context Menu again.";
// The per-file command as Dolphin's and Nemo's files hold it (Exec quoting, then the
// string escapes), and as Thunar's does (XML).
const std::string kDesktopExec =
    R"(sh -c "[ -x \\"\\$0\\" ] || { { gdbus call --session --timeout 5 --dest org.freedesktop.Notifications )"
    R"(--object-path /org/freedesktop/Notifications --method org.freedesktop.Notifications.Notify )"
    R"(\\"'Quillet'\\" \\"uint32 0\\" \\"'quillet'\\" \\"'Quillet'\\" \\"\\$2\\" \\"@as []\\" \\"@a{sv} {}\\" \\"int32 -1\\" )"
    R"(|| zenity --error --no-markup --text=\\"\\$1\\" || kdialog --error \\"\\$1\\" || xmessage -center -xrm '*international: true' -xrm '*message.wrap: word' -xrm '*message.width: 600' -xrm '*message.height: 100' \\"\\$1\\"; } )"
    R"(>/dev/null 2>&1; exit 1; }; shift 2; for f do \\"\\$0\\" \\"\\$f\\" || s=1; done; exit \\${s:-0}" )"
    R"("/opt/quillet/bin/quillet" ")" + kGoneEnglish + R"(" "\\")" + kGoneEnglish + R"(\\"" %F)";
const std::string kThunarCommand =
    R"(sh -c &quot;[ -x \&quot;\$0\&quot; ] || { { gdbus call --session --timeout 5 --dest org.freedesktop.Notifications )"
    R"(--object-path /org/freedesktop/Notifications --method org.freedesktop.Notifications.Notify )"
    R"(\&quot;'Quillet'\&quot; \&quot;uint32 0\&quot; \&quot;'quillet'\&quot; \&quot;'Quillet'\&quot; \&quot;\$2\&quot; )"
    R"(\&quot;@as []\&quot; \&quot;@a{sv} {}\&quot; \&quot;int32 -1\&quot; || zenity --error --no-markup --text=\&quot;\$1\&quot; )"
    R"(|| kdialog --error \&quot;\$1\&quot; || xmessage -center -xrm '*international: true' -xrm '*message.wrap: word' -xrm '*message.width: 600' -xrm '*message.height: 100' \&quot;\$1\&quot;; } )"
    R"(&gt;/dev/null 2&gt;&amp;1; exit 1; }; )"
    R"(shift 2; for f do \&quot;\$0\&quot; \&quot;\$f\&quot; || s=1; done; exit \${s:-0}&quot; )"
    R"(&quot;/opt/quillet/bin/quillet&quot; &quot;)" + kGoneEnglish + R"(&quot; &quot;\&quot;)" + kGoneEnglish +
    R"(\&quot;&quot; %F)";
const std::string kNautilusScript =
    "#!/bin/sh\n"
    "# Quillet's entry for .jar files: makes the JAD of each one chosen.\n"
    "# Written by Quillet's Enable command; its Disable command removes it.\n"
    "program='/opt/quillet/bin/quillet'\n"
    "if [ ! -x \"$program\" ]; then\n"
    "\tmessage='" + kGoneEnglish + "'\n"
    "\tnotice='\"" + kGoneEnglish + "\"'\n"
    "\t{ gdbus call --session --timeout 5 --dest org.freedesktop.Notifications --object-path "
    "/org/freedesktop/Notifications --method org.freedesktop.Notifications.Notify \"'Quillet'\" \"uint32 0\" "
    "\"'quillet'\" \"'Quillet'\" \"$notice\" \"@as []\" \"@a{sv} {}\" \"int32 -1\" || zenity --error --no-markup "
    "--text=\"$message\" || kdialog --error \"$message\" || xmessage -center -xrm '*international: true' -xrm '*message.wrap: word' -xrm '*message.width: 600' -xrm '*message.height: 100' \"$message\"; } "
    ">/dev/null 2>&1\n"
    "\tprintf '%s\\n' \"$message\" >&2\n"
    "\texit 1\n"
    "fi\n"
    "status=0\n"
    "for file do\n"
    "\tcase $file in\n"
    "\t*.[jJ][aA][rR]) ;;\n"
    "\t*) continue ;;\n"
    "\tesac\n"
    "\tcase $file in -*) file=./$file ;; esac\n"
    "\t\"$program\" \"$file\" || status=1\n"
    "done\n"
    "exit $status\n";

TEST_F(ShellTest, RegisterWritesEachFileManagersEntry) {
  RegisterShellVerb("jar", kEnglishVerb, "/opt/quillet/bin/quillet");
  struct TCase {
    std::string Path;
    int Mode;
    std::string Text;
  } Cases[] = {
      {Data("kio/servicemenus/quillet-jar-Create_20JAD.desktop"), 0755,
       "[Desktop Entry]\n"
       "Type=Service\n"
       "Name=Create JAD\n"
       "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
       "X-KDE-Priority=TopLevel\n"
       "MimeType=application/x-java-archive;application/java-archive;application/x-jar;\n"
       "TryExec=/opt/quillet/bin/quillet\n"
       "Actions=quilletVerb;\n"
       "\n"
       "[Desktop Action quilletVerb]\n"
       "Name=Create JAD\n"
       "Icon=quillet\n"
       "Exec=" + kDesktopExec + "\n"},
      {Data("nautilus/scripts/Create JAD"), 0755, kNautilusScript},
      {Data("nemo/actions/quillet-jar-Create_20JAD.nemo_action"), 0644,
       "[Nemo Action]\n"
       "Name=Create JAD\n"
       "Comment=Create JAD\n"
       "Icon-Name=quillet\n"
       "Exec=" + kDesktopExec + "\n"
       "Selection=notnone\n"
       "Extensions=jar;\n"
       "Dependencies=/opt/quillet/bin/quillet;\n"},
      {Data("file-manager/actions/quillet-jar-Create_20JAD.desktop"), 0644,
       "[Desktop Entry]\n"
       "Type=Action\n"
       "Name=Create JAD\n"
       "Tooltip=Create JAD\n"
       "Icon=quillet\n"
       "Profiles=main;\n"
       "\n"
       "[X-Action-Profile main]\n"
       "Name=Create JAD\n"
       "MimeTypes=application/x-java-archive;application/java-archive;application/x-jar;\n"
       "SelectionCount=>0\n"
       "TryExec=/opt/quillet/bin/quillet\n"
       "Exec=\"/opt/quillet/bin/quillet\" %f\n"},
      {Uca(), 0644,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<actions>\n"
       "<action>\n"
       "\t<icon>quillet</icon>\n"
       "\t<name>Create JAD</name>\n"
       "\t<submenu></submenu>\n"
       "\t<unique-id>quillet-jar-Create_20JAD</unique-id>\n"
       "\t<command>" + kThunarCommand + "</command>\n"
       "\t<description></description>\n"
       "\t<range></range>\n"
       "\t<patterns>*.jar;*.JAR</patterns>\n"
       "\t<other-files/>\n"
       "</action>\n"
       "</actions>\n"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Path);
    ASSERT_TRUE(fs::exists(Case.Path));
    EXPECT_EQ(ReadWholeFile(Case.Path), Case.Text);
    EXPECT_EQ(ModeOf(Case.Path), Case.Mode);
  }
  // Nothing else, and above all no Desktop Entry a desktop could take for an application.
  std::set<std::string> Written;
  for (const auto& [Name, Content] : Snapshot(Home.Path()))
    if (Name.back() != '/') Written.insert(Name);
  EXPECT_EQ(Written, (std::set<std::string>{"data/kio/servicemenus/quillet-jar-Create_20JAD.desktop",
                                            "data/nautilus/scripts/Create JAD",
                                            "data/nemo/actions/quillet-jar-Create_20JAD.nemo_action",
                                            "data/file-manager/actions/quillet-jar-Create_20JAD.desktop",
                                            "config/Thunar/uca.xml"}));
}

TEST_F(ShellTest, TheServiceMenuValidates) {
  const QString Validator = QStandardPaths::findExecutable("desktop-file-validate");
  if (Validator.isEmpty()) GTEST_SKIP() << "no desktop-file-validate on this machine";
  RegisterShellVerb("jar", kRussianVerb, "/opt/quillet/bin/quillet");
  const TRun R = RunProcess(Validator, {Q(ShellVerbServiceMenuPath("jar", kRussianVerb))});
  // Only what the validator does not know of service menus may be said; never an error
  // of the entry itself such as a missing Name.
  std::string Rest;
  for (size_t Start = 0; Start < R.Out.size();) {
    size_t End = R.Out.find('\n', Start);
    if (End == std::string::npos) End = R.Out.size();
    const std::string Line = R.Out.substr(Start, End - Start);
    Start = End + 1;
    const bool Known = Line.find("X-KDE-") != std::string::npos || Line.find("\"Service\"") != std::string::npos ||
                       Line.find("TryExec") != std::string::npos || Line.find("MimeType") != std::string::npos ||
                       Line.find("Exec") != std::string::npos;
    if (!Line.empty() && !Known) Rest += Line + "\n";
  }
  EXPECT_EQ(Rest, "") << R.Out;
  EXPECT_EQ(R.Out.find("Name"), std::string::npos) << R.Out;
}

// Program paths with every character that needs care, each through the rules of the file
// manager that reads it, and run as it runs it.
TEST_F(ShellTest, ProgramPathsRoundTripThroughEachFormat) {
  const std::string Base = Home.MakeDir("programs");
  const std::string Paths[] = {
      Base + "/My Programs/quillet",
      Base + "/\"quoted\" dir/quillet",
      Base + "/it's/quillet",
      Base + "/$HOME and ${PATH}/quillet",
      Base + "/`id` $(id)/quillet",
      Base + "/back\\slash\\\\twice/quillet",
      Base + "/a;b#c&d|e<f>g~h*i?j(k)l!m=n/quillet",
      Base + "/ leading and trailing /quillet ",
      Base + "/Программы/quillet",
  };
  const std::string Folder = Home.MakeDir("my jars");
  const std::vector<std::string> Chosen = {Folder + "/it's a \"game\".jar", Folder + "/$x `y`.JAR"};
  const std::string Expected = "[" + Chosen[0] + "]\n[" + Chosen[1] + "]\n";
  for (const std::string& Path : Paths) {
    SCOPED_TRACE(Path);
    MakeRecorder(Path);
    RegisterShellVerb("jar", kEnglishVerb, Path);

    // Dolphin and the file-manager actions: Desktop Entry rules, %f once per file.
    TKeyFile Kde = Keys(ShellVerbServiceMenuPath("jar", kEnglishVerb));
    TKeyFile Fma = Keys(ShellVerbFileManagerActionPath("jar", kEnglishVerb));
    const auto DolphinArgv = ExecArguments(UnescapeString(Kde["Desktop Action quilletVerb"]["Exec"]), Chosen);
    ASSERT_EQ(DolphinArgv.size(), 8u);
    EXPECT_EQ(DolphinArgv[0], "sh");
    EXPECT_EQ(DolphinArgv[3], Path);
    EXPECT_EQ(DolphinArgv[4], GoneMessage(kEnglishVerb, Path));
    QStringList DolphinArgs;
    for (size_t I = 1; I < DolphinArgv.size(); ++I) DolphinArgs << Q(DolphinArgv[I]);
    EXPECT_EQ(RunProcess(Q(DolphinArgv[0]), DolphinArgs, LogEnv()).Code, 0);  // no shell in between
    EXPECT_EQ(TakeLog(), Expected);
    EXPECT_EQ(ExecArguments(UnescapeString(Fma["X-Action-Profile main"]["Exec"]), {Chosen[0]}),
              (std::vector<std::string>{Path, Chosen[0]}));
    EXPECT_EQ(UnescapeString(Kde["Desktop Entry"]["TryExec"]), Path);
    EXPECT_EQ(UnescapeString(Fma["X-Action-Profile main"]["TryExec"]), Path);

    // Nemo: GKeyFile escapes, then its command line with %F.
    TKeyFile Nemo = Keys(ShellVerbNemoActionPath("jar", kEnglishVerb));
    EXPECT_EQ(RunCommandLine(UnescapeString(Nemo["Nemo Action"]["Exec"]), Chosen, LogEnv()).Code, 0);
    EXPECT_EQ(TakeLog(), Expected);
    EXPECT_EQ(ListItems(Nemo["Nemo Action"]["Dependencies"]), std::vector<std::string>{Path});

    // Thunar: the XML text, then its command line with %F.
    EXPECT_EQ(RunCommandLine(ThunarCommand(Uca(), kEnglishStem), Chosen, LogEnv()).Code, 0);
    EXPECT_EQ(TakeLog(), Expected);

    // Nautilus: the script itself, in the folder shown, with the chosen names.
    const TRun Script = RunProcess(Q(ShellVerbNautilusScriptPath(kEnglishVerb)),
                            {"it's a \"game\".jar", "notes.txt", Q(Chosen[1])}, LogEnv(), Folder);
    EXPECT_EQ(Script.Code, 0) << Script.Err;
    EXPECT_EQ(TakeLog(), "[it's a \"game\".jar]\n[" + Chosen[1] + "]\n");
  }
}

TEST_F(ShellTest, ListValuesEscapeTheSeparator) {
  RegisterShellVerb("jar", kEnglishVerb, "/opt/a;b/quillet");
  EXPECT_EQ(Keys(ShellVerbNemoActionPath("jar", kEnglishVerb))["Nemo Action"]["Dependencies"], "/opt/a\\;b/quillet;");
}

TEST_F(ShellTest, ProgramPathsNoFileManagerCanRunAreRefusedBeforeAnythingChanges) {
  Home.Write("data/applications/quillet-jar-Create_20JAD.desktop", "[Desktop Entry]\nMimeType=application/x-jar;\n");
  const auto Before = Snapshot(Home.Path());
  for (const std::string& Path : std::vector<std::string>{"/opt/100% sure/quillet", "/opt/%f/quillet", "/opt/new\nline/quillet",
                                 "/opt/tab\there/quillet", "/opt/cr\r/quillet", std::string("/opt/del\x7F/quillet")}) {
    SCOPED_TRACE(Path);
    try {
      RegisterShellVerb("jar", kEnglishVerb, Path);
      ADD_FAILURE() << "accepted";
    } catch (const ERegistryException&) {
      ADD_FAILURE() << "the registry error says nothing of the cause";
    } catch (const Exception& Error) {
      EXPECT_EQ(Error.Message,
                "The file manager's entry cannot start a program whose path holds \"%\" or a control character. "
                "Move Quillet into a folder without one, then enable the entry again: " + Path);
    }
    EXPECT_EQ(Snapshot(Home.Path()), Before);
  }
}

// --- A gone program ------------------------------------------------------------------------

// The desktop's notification service, as the specification of org.freedesktop.Notifications
// has its Notify: each call's arguments as text.
class TFakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
  QList<QStringList> Calls;

public slots:
  uint Notify(const QString& AppName, uint ReplacesId, const QString& AppIcon, const QString& Summary,
              const QString& Body, const QStringList& Actions, const QVariantMap& Hints, int ExpireTimeout) {
    Calls << QStringList{AppName, QString::number(ReplacesId), AppIcon, Summary, Body, Actions.join(','),
                         QStringList(Hints.keys()).join(','), QString::number(ExpireTimeout)};
    return 1;
  }
};

// Each entry that runs the program (Dolphin's, Nemo's, Thunar's command, the Nautilus
// script) with the program gone, as its file manager runs it: the exit status and errors.
TRun RunGoneEntry(const std::string& Kind, const std::string& Verb, const std::vector<std::string>& Chosen,
                  const std::map<std::string, std::string>& Env, const std::string& Folder) {
  if (Kind == "Dolphin") {
    const std::string Exec =
        UnescapeString(ParseKeyFile(ReadWholeFile(ShellVerbServiceMenuPath("jar", Verb)))["Desktop Action quilletVerb"]["Exec"]);
    const std::vector<std::string> Argv = ExecArguments(Exec, Chosen);
    QStringList Args;
    for (size_t I = 1; I < Argv.size(); ++I) Args << Q(Argv[I]);
    EXPECT_EQ(Argv.at(0), "sh");
    return RunProcess("/bin/sh", Args, Env);
  }
  if (Kind == "Nemo")
    return RunCommandLine(UnescapeString(ParseKeyFile(ReadWholeFile(ShellVerbNemoActionPath("jar", Verb)))["Nemo Action"]["Exec"]),
                          Chosen, Env);
  if (Kind == "Thunar")
    return RunCommandLine(ThunarCommand(ThunarActionsPath(), ShellVerbFileStem("jar", Verb)), Chosen, Env);
  QStringList Names;
  for (const std::string& File : Chosen) Names << Q(fs::path(File).filename().string());
  return RunProcess(Q(ShellVerbNautilusScriptPath(Verb)), Names, Env, Folder);
}

const char* const kEntryKinds[] = {"Dolphin", "Nemo", "Thunar", "Nautilus"};

// A session bus of the test's own (dbus-daemon on a socket in Folder) and a connection to it.
class TPrivateBus {
public:
  TPrivateBus(const std::string& Daemon, const std::string& Socket) : Address_("unix:path=" + Socket) {
    Daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Daemon_.start(Q(Daemon), {"--session", "--nofork", "--nopidfile", Q("--address=" + Address_)});
    for (int I = 0; I < 200 && !fs::exists(Socket); ++I) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Connection_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(Q(Address_), "quillet-test-bus"));
  }
  ~TPrivateBus() {
    Connection_.reset();
    QDBusConnection::disconnectFromBus("quillet-test-bus");
    Daemon_.terminate();
    if (!Daemon_.waitForFinished(5000)) Daemon_.kill();
    Daemon_.waitForFinished(5000);
  }
  QDBusConnection& Connection() { return *Connection_; }
  const std::string& Address() const { return Address_; }

private:
  std::string Address_;
  QProcess Daemon_;
  std::unique_ptr<QDBusConnection> Connection_;
};

// Runs Work on a thread of its own while this one answers the bus (the service's calls are
// delivered through its event loop).
void RunWhileServing(const std::function<void()>& Work) {
  std::atomic<bool> Done = false;
  std::thread Worker([&] {
    Work();
    Done = true;
  });
  while (!Done) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  Worker.join();
}

// The first of what the desktop offers shows the message; the program is never started.
// PATH holds only the stand-ins of the case (and sh), each logging its arguments.
TEST_F(ShellTest, AGoneProgramSaysSoThroughWhatTheDesktopOffers) {
  const std::string Folder = Home.MakeDir("jars");
  const std::vector<std::string> Chosen = {Folder + "/a.jar", Folder + "/b c.jar"};
  struct TVerbCase {
    std::string Verb, Program;
  } Verbs[] = {
      {kEnglishVerb, Home.File("gone \"odd\" $HOME `id` it's \\ dir/quillet")},  // not there
      {kRussianVerb, Home.Write("Программы/quillet", "#!/bin/sh\necho ran >>\"$QUILLET_TEST_LOG\"\n")},  // not executable
  };
  struct TToolCase {
    std::vector<std::pair<std::string, int>> Tools;  // stand-in and its exit status
    std::vector<std::string> Shown;                   // those that ran, in order
  } ToolCases[] = {
      {{{"gdbus", 0}, {"zenity", 0}, {"kdialog", 0}, {"xmessage", 0}}, {"gdbus"}},
      {{{"gdbus", 1}, {"zenity", 0}, {"kdialog", 0}, {"xmessage", 0}}, {"gdbus", "zenity"}},  // no notification service
      {{{"kdialog", 0}, {"xmessage", 0}}, {"kdialog"}},
      {{{"zenity", 1}, {"xmessage", 0}}, {"zenity", "xmessage"}},  // zenity without a display
      {{}, {}},
  };
  for (const TVerbCase& V : Verbs) {
    RegisterShellVerb("jar", V.Verb, V.Program);
    const std::string Message = GoneMessage(V.Verb, V.Program);
    std::string Literal = "\"";  // GVariant text: '"' and '\' escaped
    for (const char C : Message) Literal += (C == '"' || C == '\\') ? std::string("\\") + C : std::string(1, C);
    Literal += "\"";
    const std::map<std::string, std::string> Lines = {
        {"gdbus", "[gdbus][call][--session][--timeout][5][--dest][org.freedesktop.Notifications][--object-path]"
                  "[/org/freedesktop/Notifications][--method][org.freedesktop.Notifications.Notify]['Quillet'][uint32 0]"
                  "['quillet']['Quillet'][" + Literal + "][@as []][@a{sv} {}][int32 -1]\n"},
        {"zenity", "[zenity][--error][--no-markup][--text=" + Message + "]\n"},
        {"kdialog", "[kdialog][--error][" + Message + "]\n"},
        {"xmessage", "[xmessage][-center][-xrm][*international: true][-xrm][*message.wrap: word][-xrm]"
                     "[*message.width: 600][-xrm][*message.height: 100][" + Message + "]\n"},
    };
    for (const TToolCase& T : ToolCases) {
      const std::string Bin = Home.File("bin");
      fs::remove_all(Bin);
      fs::create_directories(Bin);
      fs::create_symlink("/bin/sh", Bin + "/sh");
      for (const auto& [Tool, Status] : T.Tools) {
        const std::string Path = Home.Write("bin/" + Tool, "#!/bin/sh\n{ printf '[%s]' \"${0##*/}\"; for a do printf '[%s]' \"$a\"; done; echo; } "
                                                           ">>\"$QUILLET_TEST_LOG\"\nexit " + std::to_string(Status) + "\n");
        ASSERT_EQ(::chmod(Path.c_str(), 0755), 0);
      }
      std::string Expected;
      for (const std::string& Tool : T.Shown) Expected += Lines.at(Tool);
      for (const char* Kind : kEntryKinds) {
        SCOPED_TRACE(V.Verb + " " + Kind + " " + ::testing::PrintToString(T.Shown));
        auto Env = LogEnv();
        Env["PATH"] = Bin;
        const TRun R = RunGoneEntry(Kind, V.Verb, Chosen, Env, Folder);
        EXPECT_EQ(R.Code, 1);
        EXPECT_EQ(TakeLog(), Expected);
        // Only the script has standard error somebody may read (Nautilus keeps it).
        EXPECT_EQ(R.Err, std::string(Kind) == "Nautilus" ? Message + "\n" : "");
      }
    }
  }
}

// The real gdbus, on a bus of the test's own, reaches a notification service with the
// message intact (quotes, backslashes, '$', Cyrillic).
TEST_F(ShellTest, TheNotificationReachesTheDesktopsNotificationService) {
  const QString Gdbus = QStandardPaths::findExecutable("gdbus");
  const QString Daemon = QStandardPaths::findExecutable("dbus-daemon");
  ASSERT_FALSE(Gdbus.isEmpty() || Daemon.isEmpty()) << "gdbus and dbus-daemon are installed by scripts/setup.sh";
  TPrivateBus Bus(Daemon.toStdString(), Home.File("bus"));
  ASSERT_TRUE(Bus.Connection().isConnected()) << Bus.Connection().lastError().message().toStdString();
  TFakeNotifications Service;
  ASSERT_TRUE(Bus.Connection().registerObject("/org/freedesktop/Notifications", &Service, QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(Bus.Connection().registerService("org.freedesktop.Notifications"));

  const std::string Bin = Home.MakeDir("bin");
  fs::create_symlink("/bin/sh", Bin + "/sh");
  fs::create_symlink(Gdbus.toStdString(), Bin + "/gdbus");
  const std::string Folder = Home.MakeDir("jars");
  const std::vector<std::string> Chosen = {Folder + "/a.jar"};
  for (const std::string& Verb : {kEnglishVerb, kRussianVerb}) {
    const std::string Program = Home.File("gone \"odd\" \\n \\u0041 $HOME `id` it's/Программа");
    RegisterShellVerb("jar", Verb, Program);
    for (const char* Kind : kEntryKinds) {
      SCOPED_TRACE(Verb + " " + Kind);
      const std::map<std::string, std::string> Env = {{"PATH", Bin}, {"DBUS_SESSION_BUS_ADDRESS", Bus.Address()}};
      TRun R;
      RunWhileServing([&] { R = RunGoneEntry(Kind, Verb, Chosen, Env, Folder); });
      EXPECT_EQ(R.Code, 1) << R.Err;
      ASSERT_EQ(Service.Calls.size(), 1u);
      const QStringList Call = Service.Calls.takeFirst();
      EXPECT_EQ(Call, (QStringList{"Quillet", "0", "quillet", "Quillet", Q(GoneMessage(Verb, Program)), "", "", "-1"}));
    }
  }
}

// --- Replacing and removing ----------------------------------------------------------------

TEST_F(ShellTest, RegisteringAgainPointsToTheMovedProgram) {
  Home.Write("config/Thunar/uca.xml", "<actions><action><unique-id>1-1</unique-id></action></actions>");
  RegisterShellVerb("jar", kEnglishVerb, "/old place/quillet");
  const auto Old = Snapshot(Home.Path());
  RegisterShellVerb("jar", kEnglishVerb, "/new place/quillet");
  const auto New = Snapshot(Home.Path());
  EXPECT_EQ(Old.size(), New.size());  // the same files, none added
  for (const auto& [Name, Content] : New) {
    EXPECT_EQ(Content.find("/old place/"), std::string::npos) << Name;
    if (Name.back() != '/') {
      EXPECT_NE(Content.find("/new place/"), std::string::npos) << Name;
    }
  }
  EXPECT_EQ(ThunarCommand(Uca(), kEnglishStem), PerFileCommand(kEnglishVerb, "/new place/quillet"));  // one action
  EXPECT_EQ(ThunarCommand(Uca(), "1-1"), "");
  EXPECT_NE(ReadWholeFile(Uca()).find("<unique-id>1-1</unique-id>"), std::string::npos);
}

TEST_F(ShellTest, UnregisterRemovesEveryFileAndMissingFilesAreNoError) {
  RegisterShellVerb("jar", kEnglishVerb, "/usr/bin/quillet");
  UnregisterShellVerb("jar", kEnglishVerb);
  for (const std::string& File : FilesOf(kEnglishVerb)) EXPECT_FALSE(fs::exists(File)) << File;
  EXPECT_EQ(ThunarCommand(Uca(), kEnglishStem), "");
  EXPECT_EQ(Canonical(Uca()), "<actions>\n</actions>");
  EXPECT_NO_THROW(UnregisterShellVerb("jar", kEnglishVerb));
  fs::remove_all(Data());  // not even the data folder
  fs::remove_all(Home.File("config"));
  EXPECT_NO_THROW(UnregisterShellVerb("jar", kEnglishVerb));
  EXPECT_EQ(Prompts.Calls().size(), 0u);
}

TEST_F(ShellTest, EarlierVersionsDesktopEntriesGoOnEnableAndOnDisable) {
  const std::string Old[] = {"data/applications/quillet-jar-Create_20JAD.desktop",
                             "data/applications/quillet-jar-_D0_A1_D0_BE_D0_B7_D0_B4_D0_B0_D1_82_D1_8C_20JAD.desktop"};
  const std::string Others[] = {"data/applications/quillet.desktop", "data/applications/ark.desktop",
                                "data/applications/quillet-jar-notes.txt", "data/applications/mimeinfo.cache"};
  for (void (*Step)() : {+[] { RegisterShellVerb("jar", kEnglishVerb, "/usr/bin/quillet"); },
                         +[] { UnregisterShellVerb("jar", kEnglishVerb); }}) {
    for (const std::string& File : Old) Home.Write(File, "[Desktop Entry]\nType=Application\nMimeType=application/x-jar;\n");
    for (const std::string& File : Others) Home.Write(File, "kept");
    Step();
    for (const std::string& File : Old) EXPECT_FALSE(fs::exists(Home.File(File))) << File;
    for (const std::string& File : Others) EXPECT_EQ(Home.Read(File), "kept") << File;
  }
}

TEST_F(ShellTest, EachVerbHasItsOwnFiles) {
  RegisterShellVerb("jar", kRussianVerb, "/usr/bin/quillet");
  const auto RussianFiles = Snapshot(Home.Path());
  RegisterShellVerb("jar", kEnglishVerb, "/usr/bin/quillet");
  EXPECT_EQ(Keys(ShellVerbServiceMenuPath("jar", kRussianVerb))["Desktop Entry"]["Name"], kRussianVerb);
  EXPECT_EQ(Data("nautilus/scripts/Создать JAD"), ShellVerbNautilusScriptPath(kRussianVerb));
  EXPECT_NE(ThunarCommand(Uca(), "quillet-jar-_D0_A1_D0_BE_D0_B7_D0_B4_D0_B0_D1_82_D1_8C_20JAD"), "");
  UnregisterShellVerb("jar", kEnglishVerb);  // the Russian entry is not the English one
  auto Now = Snapshot(Home.Path());
  const std::string UcaBefore = RussianFiles.at("config/Thunar/uca.xml");
  Now.erase("config/Thunar/uca.xml");
  auto Expected = RussianFiles;
  Expected.erase("config/Thunar/uca.xml");
  EXPECT_EQ(Now, Expected);
  WriteWholeFile(Home.File("before.xml"), UcaBefore.substr(UcaBefore.find(':') + 1));
  EXPECT_EQ(Canonical(Uca()), Canonical(Home.File("before.xml")));
}

TEST_F(ShellTest, VerbNamesThatDifferInAnyByteGetDifferentFiles) {
  const std::vector<std::string> Verbs = {"Create JAD", "create jad", "Create_20JAD", "Create-JAD", "Create.JAD",
                                          "Create JAD ", "Создать JAD", "../../Create JAD", "Create/JAD"};
  std::set<std::string> Names;
  for (const std::string& Verb : Verbs) {
    const std::string Name = ShellVerbFileStem("jar", Verb);
    EXPECT_EQ(Name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_"),
              std::string::npos)
        << Verb;
    Names.insert(Name);
  }
  EXPECT_EQ(Names.size(), Verbs.size());
}

TEST_F(ShellTest, NothingElseOfTheDesktopChanges) {
  Home.Write("config/mimeapps.list", "[Default Applications]\napplication/x-java-archive=java.desktop;\n");
  Home.Write("data/applications/mimeapps.list", "[Added Associations]\napplication/x-java-archive=ark.desktop;\n");
  Home.Write("data/applications/java.desktop", "[Desktop Entry]\nType=Application\nName=Java\nExec=java -jar %f\n");
  Home.Write("data/kio/servicemenus/other.desktop", "[Desktop Entry]\nType=Service\nActions=x;\n");
  Home.Write("data/nautilus/scripts/Mine", "#!/bin/sh\n");
  Home.Write("data/nemo/actions/mine.nemo_action", "[Nemo Action]\n");
  Home.Write("data/file-manager/actions/mine.desktop", "[Desktop Entry]\nType=Action\n");
  const auto Before = Snapshot(Home.Path());
  RegisterShellVerb("jar", kEnglishVerb, "/usr/bin/quillet");
  auto After = Snapshot(Home.Path());
  for (const std::string& File : FilesOf(kEnglishVerb)) EXPECT_EQ(After.erase(fs::relative(File, Home.Path()).string()), 1u) << File;
  EXPECT_EQ(After.erase("config/Thunar/uca.xml"), 1u);
  EXPECT_EQ(After.erase("config/Thunar/"), 1u);
  EXPECT_EQ(After, Before);
  UnregisterShellVerb("jar", kEnglishVerb);
  After = Snapshot(Home.Path());
  EXPECT_EQ(After.erase("config/Thunar/uca.xml"), 1u);  // an empty actions file stays
  EXPECT_EQ(After.erase("config/Thunar/"), 1u);
  EXPECT_EQ(After, Before);
}

TEST_F(ShellTest, FoldersFollowTheXdgVariables) {
  struct TCase {
    const char* Data;  // nullptr: unset
    const char* Config;
    std::string ServiceMenu, Thunar;
  } Cases[] = {
      {"/somewhere/data", "/somewhere/config", "/somewhere/data/kio/servicemenus/quillet-jar-Create_20JAD.desktop",
       "/somewhere/config/Thunar/uca.xml"},
      {nullptr, nullptr, Home.Path() + "/.local/share/kio/servicemenus/quillet-jar-Create_20JAD.desktop",
       Home.Path() + "/.config/Thunar/uca.xml"},
      {"", "", Home.Path() + "/.local/share/kio/servicemenus/quillet-jar-Create_20JAD.desktop",
       Home.Path() + "/.config/Thunar/uca.xml"},
  };
  for (const TCase& Case : Cases) {
    TScopedEnv Env({{"XDG_DATA_HOME", Case.Data}, {"XDG_CONFIG_HOME", Case.Config}});
    EXPECT_EQ(ShellVerbServiceMenuPath("jar", kEnglishVerb), Case.ServiceMenu);
    EXPECT_EQ(ThunarActionsPath(), Case.Thunar);
  }
}

// --- Thunar's shared file ------------------------------------------------------------------

// As Thunar writes it, with a comment and elements of a later version besides.
const std::string kUserUca =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- my actions -->\n"
    "<actions>\n"
    "<action>\n"
    "\t<icon>utilities-terminal</icon>\n"
    "\t<name>Open &amp; &lt;Terminal&gt; Here</name>\n"
    "\t<submenu></submenu>\n"
    "\t<unique-id>1600000000000000-1</unique-id>\n"
    "\t<command>exo-open --working-directory %f --launch TerminalEmulator</command>\n"
    "\t<description>Example for a custom action</description>\n"
    "\t<range></range>\n"
    "\t<patterns>*</patterns>\n"
    "\t<startup-notify/>\n"
    "\t<directories/>\n"
    "</action>\n"
    "<action>\n"
    "\t<name>Пример</name>\n"
    "\t<unique-id>1600000000000000-2</unique-id>\n"
    "\t<command><![CDATA[echo \"<%F>\"]]></command>\n"
    "\t<future-thing kind=\"x\">keep me</future-thing>\n"
    "</action>\n"
    "</actions>\n";

TEST_F(ShellTest, ThunarsFileKeepsEverythingAroundOurAction) {
  Home.Write("config/Thunar/uca.xml", kUserUca);
  ASSERT_EQ(::chmod(Uca().c_str(), 0600), 0);
  const std::string Original = Home.Write("original.xml", kUserUca);

  RegisterShellVerb("jar", kEnglishVerb, "/usr/bin/quillet");
  const std::string Text = ReadWholeFile(Uca());
  EXPECT_NE(Text.find("<!-- my actions -->"), std::string::npos);
  // The user's actions unchanged, ours after them.
  const std::string Ours =
      "<action>\n\t<icon>quillet</icon>\n\t<name>Create JAD</name>\n\t<submenu></submenu>\n"
      "\t<unique-id>quillet-jar-Create_20JAD</unique-id>\n"
      "\t<command>" + Replaced(kThunarCommand, "/opt/quillet/bin/quillet", "/usr/bin/quillet") + "</command>\n"
      "\t<description></description>\n\t<range></range>\n\t<patterns>*.jar;*.JAR</patterns>\n"
      "\t<other-files></other-files>\n</action>\n";
  std::string Expected = kUserUca;
  Expected.insert(Expected.rfind("</actions>"), Ours);
  WriteWholeFile(Home.File("expected.xml"), Expected);
  EXPECT_EQ(Canonical(Uca()), Canonical(Home.File("expected.xml")));
  EXPECT_EQ(ModeOf(Uca()), 0600);  // the user's own permissions

  RegisterShellVerb("jar", kEnglishVerb, "/usr/bin/quillet");  // again: still one of ours
  EXPECT_EQ(Canonical(Uca()), Canonical(Home.File("expected.xml")));

  UnregisterShellVerb("jar", kEnglishVerb);
  EXPECT_EQ(Canonical(Uca()), Canonical(Original));
  EXPECT_EQ(ModeOf(Uca()), 0600);
  const std::string Back = ReadWholeFile(Uca());
  EXPECT_NE(Back.find("<![CDATA[echo \"<%F>\"]]>"), std::string::npos) << Back;
  EXPECT_NE(Back.find("<!-- my actions -->"), std::string::npos) << Back;
}

TEST_F(ShellTest, AThunarFileThatIsNotOursToEditIsLeftAlone) {
  const std::string Bad[] = {
      "<actions><action><unique-id>1</unique-id></action>",  // cut short
      "<actions><action></actions>",
      "<?xml version=\"1.0\"?><something-else/>",
      "not xml at all",
  };
  for (const std::string& Text : Bad) {
    SCOPED_TRACE(Text);
    Home.Write("config/Thunar/uca.xml", Text);
    try {
      RegisterShellVerb("jar", kEnglishVerb, "/usr/bin/quillet");
      ADD_FAILURE() << "no error";
    } catch (const ERegistryException& Error) {
      EXPECT_EQ(Error.Message, "Failed to set data for ''");
    }
    EXPECT_EQ(ReadWholeFile(Uca()), Text);
    UnregisterShellVerb("jar", kEnglishVerb);
    EXPECT_EQ(ReadWholeFile(Uca()), Text);
  }
}

// As Debian's Thunar installs it in /etc/xdg (cut short), with its document type.
const std::string kSystemUca =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE actions [\n"
    "  <!ELEMENT actions (action)+>\n"
    "  <!ELEMENT name (#PCDATA)>\n"
    "  <!ATTLIST name xml:lang CDATA #IMPLIED>\n"
    "]>\n"
    "<actions>\n"
    "\n"
    "  <action>\n"
    "    <icon>utilities-terminal</icon>\n"
    "    <patterns>*</patterns>\n"
    "    <range/>\n"
    "    <name>Open Terminal Here</name>\n"
    "    <name xml:lang=\"ru\">Открыть терминал</name>\n"
    "    <command>exo-open --working-directory %f --launch TerminalEmulator</command>\n"
    "    <startup-notify/>\n"
    "    <directories/>\n"
    "  </action>\n"
    "\n"
    "</actions>";

TEST_F(ShellTest, TheSystemsThunarFileIsTheFirstOfTheConfigFoldersThatHasOne) {
  const std::string A = Home.MakeDir("sys-a"), B = Home.MakeDir("sys-b"), C = Home.MakeDir("sys-c");
  Home.Write("sys-b/Thunar/uca.xml", kSystemUca);
  Home.Write("sys-c/Thunar/uca.xml", kSystemUca);
  Home.Write("relative/Thunar/uca.xml", kSystemUca);
  const fs::path Before = fs::current_path();
  fs::current_path(Home.Path());
  const std::pair<std::string, std::string> Cases[] = {
      {A + ":" + B + ":" + C, B + "/Thunar/uca.xml"},
      {"relative:" + C, C + "/Thunar/uca.xml"},  // a relative folder is no folder of the system
      {"::" + C + ":", C + "/Thunar/uca.xml"},
      {A, ""},
  };
  for (const auto& [Folders, Expected] : Cases) {
    TScopedEnv Env({{"XDG_CONFIG_DIRS", Folders.c_str()}});
    EXPECT_EQ(SystemThunarActionsPath(), Expected) << Folders;
  }
  const std::string Default = fs::exists("/etc/xdg/Thunar/uca.xml") ? "/etc/xdg/Thunar/uca.xml" : "";
  for (const char* Unset : {static_cast<const char*>(nullptr), ""}) {
    TScopedEnv Env({{"XDG_CONFIG_DIRS", Unset}});
    EXPECT_EQ(SystemThunarActionsPath(), Default);
  }
  fs::current_path(Before);
}

// Before Thunar has ever run, the user's file is made from the system's, as Thunar makes
// it on its first save, so the system's actions stay in the menu.
TEST_F(ShellTest, ANewThunarFileStartsFromTheSystemsOne) {
  const std::string System = Home.Write("system-config/Thunar/uca.xml", kSystemUca);
  RegisterShellVerb("jar", kEnglishVerb, "/usr/bin/quillet");
  const std::string Text = ReadWholeFile(Uca());
  EXPECT_NE(Text.find("<!DOCTYPE actions ["), std::string::npos) << Text;
  EXPECT_NE(Text.find("<name xml:lang=\"ru\">Открыть терминал</name>"), std::string::npos) << Text;
  EXPECT_EQ(ThunarCommand(Uca(), kEnglishStem), PerFileCommand(kEnglishVerb, "/usr/bin/quillet"));
  EXPECT_LT(Text.find("Open Terminal Here"), Text.find(kEnglishStem));
  EXPECT_EQ(ModeOf(Uca()), 0644);
  EXPECT_EQ(ReadWholeFile(System), kSystemUca);  // the system's file is only read
  UnregisterShellVerb("jar", kEnglishVerb);
  EXPECT_EQ(Canonical(Uca()), Canonical(System));

  // A user's file of its own is edited alone: nothing of the system's is added to it.
  Home.Write("config/Thunar/uca.xml", kUserUca);
  RegisterShellVerb("jar", kEnglishVerb, "/usr/bin/quillet");
  EXPECT_EQ(ReadWholeFile(Uca()).find("Открыть терминал"), std::string::npos);
}

TEST_F(ShellTest, ASystemThunarFileThunarCannotReadIsNotCopied) {
  for (const std::string& Bad : {std::string("<actions><action>"), std::string("<something-else/>")}) {
    SCOPED_TRACE(Bad);
    fs::remove(Uca());
    Home.Write("system-config/Thunar/uca.xml", Bad);
    RegisterShellVerb("jar", kEnglishVerb, "/usr/bin/quillet");
    EXPECT_NE(ThunarCommand(Uca(), kEnglishStem), "");
    EXPECT_EQ(ReadWholeFile(Uca()).find(Bad), std::string::npos);
  }
}

TEST_F(ShellTest, ThunarsFileIsUntouchedWhenNoActionOfOursIsThere) {
  Home.Write("config/Thunar/uca.xml", kUserUca);
  UnregisterShellVerb("jar", kEnglishVerb);
  EXPECT_EQ(ReadWholeFile(Uca()), kUserUca);  // byte for byte: not even rewritten
}

// --- Failures -----------------------------------------------------------------------------

TEST_F(ShellTest, AFolderThatCannotBeMadeGivesTheError) {
  Home.Write("data/kio", "a file where the folder should be");
  try {
    RegisterShellVerb("jar", kEnglishVerb, "/usr/bin/quillet");
    ADD_FAILURE() << "no error";
  } catch (const ERegistryException& Error) {
    EXPECT_EQ(Error.Message, "Failed to set data for ''");
  }
  EXPECT_FALSE(fs::exists(Data("nautilus")));  // nothing after the failing write
  EXPECT_FALSE(fs::exists(Uca()));
}

TEST_F(ShellTest, ALaterFileThatCannotBeWrittenGivesTheErrorAndKeepsTheEarlierOnes) {
  Home.Write("data/nemo/actions", "a file where the folder should be");
  EXPECT_THROW(RegisterShellVerb("jar", kEnglishVerb, "/usr/bin/quillet"), ERegistryException);
  EXPECT_TRUE(fs::exists(ShellVerbServiceMenuPath("jar", kEnglishVerb)));
  EXPECT_TRUE(fs::exists(ShellVerbNautilusScriptPath(kEnglishVerb)));
  EXPECT_FALSE(fs::exists(ShellVerbFileManagerActionPath("jar", kEnglishVerb)));
}

TEST_F(ShellTest, ReadOnlyDataFolderGivesTheErrorThroughTheMenu) {
  RUN_AS_UNPRIVILEGED_USER();
  Home.MakeDir("data/kio/servicemenus");
  ASSERT_EQ(::chmod(Data("kio/servicemenus").c_str(), 0555), 0);
  Start()->N7->trigger();
  EXPECT_EQ(Prompts.Texts(TPromptKind::Error), std::vector<std::string>{"Failed to set data for ''"});
  EXPECT_EQ(Snapshot(Data("kio/servicemenus")).size(), 0u);
  // Removal out of a read-only folder fails silently.
  ASSERT_EQ(::chmod(Data("kio/servicemenus").c_str(), 0755), 0);
  RegisterShellVerb("jar", kRussianVerb, "/usr/bin/quillet");
  ASSERT_EQ(::chmod(Data("kio/servicemenus").c_str(), 0555), 0);
  Prompts.Reset();
  Start()->N8->trigger();
  EXPECT_EQ(Prompts.Calls().size(), 0u);
  EXPECT_TRUE(fs::exists(ShellVerbServiceMenuPath("jar", kRussianVerb)));
  ::chmod(Data("kio/servicemenus").c_str(), 0755);
}

// --- The menu commands ----------------------------------------------------------------------

TEST_F(ShellTest, MenuCommandsUseTheVerbOfTheInterfaceLanguage) {
  auto Russian = Start();
  Russian->N7->trigger();
  EXPECT_EQ(ExecArguments(UnescapeString(Keys(ShellVerbServiceMenuPath("jar", kRussianVerb))["Desktop Action quilletVerb"]["Exec"]), {"/a b.jar"}).at(3),
            ProgramPath());

  auto English = Start();
  ApplyEnglish(*English);
  English->N7->trigger();
  for (const std::string& File : FilesOf(kEnglishVerb)) EXPECT_TRUE(fs::exists(File)) << File;
  English->N8->trigger();  // removes "Create JAD" only
  for (const std::string& File : FilesOf(kEnglishVerb)) EXPECT_FALSE(fs::exists(File)) << File;
  for (const std::string& File : FilesOf(kRussianVerb)) EXPECT_TRUE(fs::exists(File)) << File;
  EXPECT_EQ(Prompts.Calls().size(), 0u);
}

TEST_F(ShellTest, FailuresAreReportedThroughTheMenu) {
  Home.Write("data/kio", "a file where the folder should be");
  Start()->N7->trigger();
  EXPECT_EQ(Prompts.Texts(TPromptKind::Error), std::vector<std::string>{"Failed to set data for ''"});
  EXPECT_EQ(Prompts.Calls().size(), 1u);
}

// --- End to end: the built program, started as each file manager starts it -------------------

class ShellRunTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    const std::string Built = std::string(QUILLET_BINARY_DIR) + "/quillet";
    ASSERT_TRUE(FileExists(Built)) << Built;
    Program = Home.MakeDir("my \"odd\" programs/$HOME `x` it's") + "/quillet";
    ASSERT_TRUE(fs::copy_file(Built, Program));
    ASSERT_EQ(::chmod(Program.c_str(), 0755), 0);
    RegisterShellVerb("jar", kEnglishVerb, Program);
    Folder = Home.MakeDir("my jars/sub folder");
  }

  std::string MakeJar(const std::string& Name) {
    ZipBuilder B;
    B.Add("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nMIDlet-Name: Game\r\nMIDlet-1: Game, , Main\r\n\r\n").Deflate();
    B.Add("Main.class", std::string(300, 'c')).Deflate();
    const std::string Path = Folder + "/" + Name;
    ZipBuilder::WriteFile(Path, B.Build());
    return Path;
  }
  static std::string ExpectedJad(const std::string& Jar) {
    const std::string Name = fs::path(Jar).filename().string();
    return "Manifest-Version: 1.0\r\nMIDlet-Name: Game\r\nMIDlet-1: Game, , Main\r\nMIDlet-Jar-Size: " +
           std::to_string(fs::file_size(Jar)) + "\r\nMIDlet-Jar-URL: " + Name + "\r\n";
  }
  static std::string JadOf(const std::string& Jar) { return Jar.substr(0, Jar.size() - 4) + ".jad"; }
  std::map<std::string, std::string> Env() const { return {{"HOME", Home.Path()}, {"QT_QPA_PLATFORM", "offscreen"}}; }
  void ExpectJads(const std::vector<std::string>& Jars) {
    for (const std::string& Jar : Jars) {
      ASSERT_TRUE(fs::exists(JadOf(Jar))) << Jar;
      EXPECT_EQ(ReadWholeFile(JadOf(Jar)), ExpectedJad(Jar)) << Jar;
    }
  }

  std::string Program, Folder;
};

TEST_F(ShellRunTest, DolphinsCommandMakesEachChosenJarsJad) {
  const std::vector<std::string> Jars = {MakeJar("Game One.jar"), MakeJar("Игра два.jar"), MakeJar("Third.jar")};
  const auto Argv =
      ExecArguments(UnescapeString(Keys(ShellVerbServiceMenuPath("jar", kEnglishVerb))["Desktop Action quilletVerb"]["Exec"]), Jars);
  ASSERT_EQ(Argv.size(), 9u);
  QStringList Args;
  for (size_t I = 1; I < Argv.size(); ++I) Args << Q(Argv[I]);
  const TRun R = RunProcess(Q(Argv[0]), Args, Env());  // no shell in between
  EXPECT_EQ(R.Code, 0) << R.Err;
  ExpectJads(Jars);
}

TEST_F(ShellRunTest, NautilusScriptMakesEachChosenJarsJadAndSkipsTheRest) {
  const std::vector<std::string> Jars = {MakeJar("Game 1.jar"), MakeJar("Игра 2.JAR"), MakeJar("-dash.jar")};
  WriteWholeFile(Folder + "/readme.txt", "not a jar");
  const TRun R = RunProcess(Q(ShellVerbNautilusScriptPath(kEnglishVerb)), {"Game 1.jar", "Игра 2.JAR", "-dash.jar", "readme.txt"},
                     Env(), Folder);
  EXPECT_EQ(R.Code, 0) << R.Err;
  ExpectJads(Jars);
  EXPECT_FALSE(fs::exists(Folder + "/readme.jad"));
}

TEST_F(ShellRunTest, NemosAndThunarsCommandsMakeEveryChosenJarsJad) {
  std::vector<std::string> Jars;
  for (int I = 1; I <= 8; ++I) Jars.push_back(MakeJar("Game " + std::to_string(I) + ".jar"));
  const TRun Nemo = RunCommandLine(UnescapeString(Keys(ShellVerbNemoActionPath("jar", kEnglishVerb))["Nemo Action"]["Exec"]), Jars, Env());
  EXPECT_EQ(Nemo.Code, 0) << Nemo.Err;
  ExpectJads(Jars);
  for (const std::string& Jar : Jars) fs::remove(JadOf(Jar));
  const TRun Thunar = RunCommandLine(ThunarCommand(Uca(), kEnglishStem), Jars, Env());
  EXPECT_EQ(Thunar.Code, 0) << Thunar.Err;
  ExpectJads(Jars);
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing of the user's own desktop or settings is read or written.
  static TTempDir Root;
  setenv("XDG_CONFIG_HOME", Root.MakeDir("config").c_str(), 1);
  setenv("XDG_DATA_HOME", Root.MakeDir("data").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", Root.MakeDir("config-system").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication App(argc, argv);
  InitCaseTables();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "shell_test.moc"
