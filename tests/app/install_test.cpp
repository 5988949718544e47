// cmake --install into a temporary prefix: what lands where, and that the installed
// program and desktop files work from there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "support/KeyFile.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace fs = std::filesystem;

namespace {

struct TRun {
  int Status = -1;
  std::string Output;
};

TRun RunProgram(const QString& Program, const QStringList& Args, const QProcessEnvironment& Env) {
  QProcess P;
  P.setProcessEnvironment(Env);
  P.setProcessChannelMode(QProcess::MergedChannels);
  P.start(Program, Args);
  TRun R;
  if (!P.waitForFinished(120000)) return R;
  R.Status = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
  R.Output = P.readAll().toStdString();
  return R;
}

class Install : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Prefix = new TTempDir;
    const QString CMake = QStandardPaths::findExecutable("cmake");
    ASSERT_FALSE(CMake.isEmpty());
    const TRun R = RunProgram(CMake, {"--install", QUILLET_BINARY_DIR, "--prefix", QString::fromStdString(Prefix->Path())},
                       QProcessEnvironment::systemEnvironment());
    std::printf("%s", R.Output.c_str());
    ASSERT_EQ(R.Status, 0) << R.Output;
  }
  static void TearDownTestSuite() {
    delete Prefix;
    Prefix = nullptr;
  }
  static std::string Installed(const std::string& Relative) { return Prefix->File(Relative); }

  static TTempDir* Prefix;
};

TTempDir* Install::Prefix = nullptr;

TEST_F(Install, PutsEachFileInItsStandardPlace) {
  std::set<std::string> Files;
  for (const auto& Entry : fs::recursive_directory_iterator(Prefix->Path()))
    if (!Entry.is_directory()) Files.insert(fs::relative(Entry.path(), Prefix->Path()).string());
  for (const std::string& File : Files) std::printf("installed: %s\n", File.c_str());
  EXPECT_EQ(Files, (std::set<std::string>{
                       "bin/quillet",
                       "share/applications/quillet.desktop",
                       "share/bash-completion/completions/quillet",
                       "share/icons/hicolor/scalable/apps/quillet.svg",
                       "share/man/man1/quillet.1",
                       "share/metainfo/org.example.quillet.metainfo.xml",
                   }));
  EXPECT_EQ(fs::status(Installed("bin/quillet")).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
}

TEST_F(Install, DesktopEntryOpensTheWindowWithTheProjectsIcon) {
  auto Keys = ParseKeyFile(ReadWholeFile(Installed("share/applications/quillet.desktop")))["Desktop Entry"];
  EXPECT_EQ(Keys["Type"], "Application");
  EXPECT_EQ(Keys["Exec"], "quillet");  // found on PATH: no argument, so the window opens
  EXPECT_EQ(Keys["Icon"], "quillet");
  EXPECT_TRUE(fs::exists(Installed("share/icons/hicolor/scalable/apps/" + Keys["Icon"] + ".svg")));
  EXPECT_EQ(Keys.count("MimeType"), 0u);  // the default application for JARs stays the user's
}

TEST_F(Install, MetadataNamesTheDesktopEntryAndValidates) {
  const std::string Meta = ReadWholeFile(Installed("share/metainfo/org.example.quillet.metainfo.xml"));
  EXPECT_NE(Meta.find("<launchable type=\"desktop-id\">quillet.desktop</launchable>"), std::string::npos);
  EXPECT_EQ(Meta.find('@'), std::string::npos) << "a placeholder was left";
  const QString Validator = QStandardPaths::findExecutable("appstreamcli");
  if (Validator.isEmpty()) GTEST_SKIP() << "no appstreamcli on this machine";
  const TRun R = RunProgram(Validator, {"validate", "--no-net", QString::fromStdString(Installed("share/metainfo/org.example.quillet.metainfo.xml"))},
                     QProcessEnvironment::systemEnvironment());
  EXPECT_EQ(R.Status, 0) << R.Output;
}

TEST_F(Install, InstalledProgramMakesAJad) {
  TTempDir Work;
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nMIDlet-Name: Game\r\n").Deflate();
  const std::string Jar = Work.File("Game.jar");
  ZipBuilder::WriteFile(Jar, B.Build());
  // Without a window system, as from a terminal.
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) Env.remove(Name);
  const TRun R = RunProgram(QString::fromStdString(Installed("bin/quillet")), {QString::fromStdString(Jar)}, Env);
  EXPECT_EQ(R.Status, 0) << R.Output;
  ASSERT_TRUE(fs::exists(Work.File("Game.jad")));
  EXPECT_NE(ReadWholeFile(Work.File("Game.jad")).find("MIDlet-Jar-URL: Game.jar"), std::string::npos);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication App(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
