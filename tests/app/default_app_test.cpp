// The file manager's entry never becomes the default application for JARs: xdg-mime, the
// desktops' own answer to "what opens this type", is asked before and after each step.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/shell_verb.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

const char* const kJarTypes[] = {"application/x-java-archive", "application/java-archive", "application/x-jar"};

std::string RunTool(const QString& Program, const QStringList& Args) {
  QProcess P;
  P.start(Program, Args);
  if (!P.waitForFinished(60000)) {
    P.kill();
    P.waitForFinished(5000);
    ADD_FAILURE() << Program.toStdString() << " timed out";
    return "";
  }
  EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
  return P.readAllStandardOutput().trimmed().toStdString();
}

struct TWorld {
  bool Archiver;  // an archive manager that declares the JAR types is installed
  const char* Desktop;  // XDG_CURRENT_DESKTOP, nullptr: none (xdg-mime's generic mode)
};

class DefaultApp : public ::testing::TestWithParam<TWorld> {
protected:
  void SetUp() override {
    XdgMime = QStandardPaths::findExecutable("xdg-mime");
    UpdateDatabase = QStandardPaths::findExecutable("update-desktop-database");
    if (XdgMime.isEmpty() || UpdateDatabase.isEmpty()) GTEST_FAIL() << "xdg-utils or desktop-file-utils missing";
    // Without KDE's trader query xdg-mime quietly answers as in generic mode.
    if (GetParam().Desktop && QStandardPaths::findExecutable("ktraderclient5").isEmpty())
      GTEST_FAIL() << "ktraderclient5 (kde-cli-tools) missing: KDE's answer cannot be asked";
    // What KDE's service database needs of the system besides applications: the MIME
    // types, and the menu that says which entries are applications.
    Root.MakeDir("system");
    Root.MakeDir("system-config/menus");
    std::filesystem::create_directory_symlink("/usr/share/mime", Root.File("system/mime"));
    std::filesystem::create_symlink("/etc/xdg/menus/kf5-applications.menu",
                                    Root.File("system-config/menus/kf5-applications.menu"));
    if (GetParam().Archiver) {
      Root.Write("system/applications/org.kde.ark.desktop",
                 "[Desktop Entry]\nType=Application\nName=Ark\nExec=ark %U\n"
                 "MimeType=application/x-java-archive;application/java-archive;application/x-jar;application/zip;\n");
      RunTool(UpdateDatabase, {QString::fromStdString(Root.File("system/applications"))});
    }
    Root.MakeDir("system/applications");
    // The program's own entry as cmake --install puts it into ~/.local.
    Root.Write("home/.local/share/applications/quillet.desktop",
               ReadWholeFile(std::string(QUILLET_SOURCE_DIR) + "/app/data/quillet.desktop"));
    // Fresh folders for the whole desktop: nothing of this machine's own applications.
    const std::string HomeDir = Root.MakeDir("home"), DataHome = Root.MakeDir("home/.local/share"),
                      ConfigHome = Root.MakeDir("home/.config"), CacheHome = Root.MakeDir("home/.cache"),
                      System = Root.File("system"), SystemConfig = Root.MakeDir("system-config");
    Xdg = std::make_unique<TScopedEnv>(std::initializer_list<std::pair<const char*, const char*>>{
        {"HOME", HomeDir.c_str()}, {"XDG_DATA_HOME", DataHome.c_str()}, {"XDG_CONFIG_HOME", ConfigHome.c_str()},
        {"XDG_CACHE_HOME", CacheHome.c_str()}, {"XDG_DATA_DIRS", System.c_str()},
        {"XDG_CONFIG_DIRS", SystemConfig.c_str()}, {"XDG_CURRENT_DESKTOP", GetParam().Desktop},
        {"KDE_SESSION_VERSION", GetParam().Desktop ? "5" : nullptr}, {"DESKTOP_SESSION", nullptr},
        {"GNOME_DESKTOP_SESSION_ID", nullptr}, {"KDE_FULL_SESSION", nullptr}});
  }

  // xdg-mime's default for each JAR type, in one line.
  std::string Defaults() {
    std::string All;
    for (const char* Type : kJarTypes) All += std::string(Type) + "=" + RunTool(XdgMime, {"query", "default", Type}) + "\n";
    return All;
  }
  static bool NamesQuillet(std::string Text) {
    for (char& C : Text) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    return Text.find("quillet") != std::string::npos;
  }
  void UpdateUsersDatabase() { RunTool(UpdateDatabase, {QString::fromStdString(Root.File("home/.local/share/applications"))}); }

  TTempDir Root;
  std::unique_ptr<TScopedEnv> Xdg;
  QString XdgMime, UpdateDatabase;
};

TEST_P(DefaultApp, EnableAndDisableNeverChangeTheDefault) {
  const std::string Before = Defaults();
  EXPECT_FALSE(NamesQuillet(Before)) << Before;
  if (GetParam().Archiver && !GetParam().Desktop) {
    EXPECT_EQ(Before, "application/x-java-archive=org.kde.ark.desktop\napplication/java-archive=org.kde.ark.desktop\n"
                      "application/x-jar=org.kde.ark.desktop\n");
  }

  RegisterShellVerb("jar", "Create JAD", "/usr/bin/quillet");
  RegisterShellVerb("jar", "Создать JAD", "/usr/bin/quillet");
  EXPECT_EQ(Defaults(), Before) << "after Enable";
  UpdateUsersDatabase();
  EXPECT_EQ(Defaults(), Before) << "after update-desktop-database";
  UnregisterShellVerb("jar", "Create JAD");
  UnregisterShellVerb("jar", "Создать JAD");
  UpdateUsersDatabase();
  EXPECT_EQ(Defaults(), Before) << "after Disable";
}

TEST_P(DefaultApp, EnablingGivesBackTheDefaultThatAnEarlierVersionTookOver) {
  const std::string Untouched = Defaults();
  // What the earlier version wrote, and the cache another installer built over it.
  Root.Write("home/.local/share/applications/quillet-jar-Create_20JAD.desktop",
             "[Desktop Entry]\nType=Application\nName=Create JAD\nTryExec=/bin/sh\nExec=\"/bin/sh\" %f\n"
             "MimeType=application/x-java-archive;application/java-archive;application/x-jar;\nNoDisplay=true\n");
  UpdateUsersDatabase();
  EXPECT_TRUE(NamesQuillet(Defaults())) << "the fault this guards against shows";
  RegisterShellVerb("jar", "Create JAD", "/usr/bin/quillet");
  UpdateUsersDatabase();
  EXPECT_EQ(Defaults(), Untouched);
}

INSTANTIATE_TEST_SUITE_P(Desktops, DefaultApp,
                         ::testing::Values(TWorld{true, nullptr}, TWorld{false, nullptr}, TWorld{true, "KDE"},
                                           TWorld{false, "KDE"}),
                         [](const auto& Info) {
                           return std::string(Info.param.Archiver ? "WithArchiver" : "NoArchiver") +
                                  (Info.param.Desktop ? "_KDE" : "_Generic");
                         });

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication App(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
