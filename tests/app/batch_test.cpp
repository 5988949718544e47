// The folder page driven as a user drives it: the folder browser, the scan of generated
// folder trees and the batch run, under the offscreen platform with the scripted face.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "app/jad/interface_texts.h"
#include "app/jad/jar_name.h"
#include "app/window/folder_batch.h"
#include "app/window/qt/main_window.h"
#include "platform/FileServices.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

const std::string Manifest = "Manifest-Version: 1.0\r\nMIDlet-1: Game, , Game\r\nMIDlet-Name: Game\r\n";

// A JAR as the JDK's jar tool writes it: deflated with data descriptors.
std::string MakeJar(const std::string& Path, const std::string& Content = Manifest) {
  ZipBuilder B;
  B.Add("META-INF/", "").Directory();
  B.Add("META-INF/MANIFEST.MF", Content).Deflate().DataDescriptor();
  B.Add("Game.class", std::string(300, 'c')).Deflate().DataDescriptor();
  return B.BuildTo(Path);
}

std::string MakeJarWithoutManifest(const std::string& Path) {
  ZipBuilder B;
  B.Add("Game.class", std::string(300, 'c')).Deflate();
  return B.BuildTo(Path);
}

// Its manifest fails the CRC check.
std::string MakeDamagedJar(const std::string& Path) {
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", Manifest).Deflate().EditCentral([](TCentralHeader& H) { H.Crc32 ^= 1; });
  return B.BuildTo(Path);
}

std::string Jad(const std::string& Jar) { return Jar.substr(0, Jar.size() - 4) + ".jad"; }

mode_t Mode(const std::string& Path) {
  struct stat St;
  if (::lstat(Path.c_str(), &St) != 0) return 0;
  return St.st_mode & 07777;
}

std::set<std::string> AsSet(const TJarList& List) { return {List.begin(), List.end()}; }

// Watches the folder page each time a command lets window messages run: the texts that
// the status bar showed (each change once), the progress bar's positions and whether the
// starting commands were enabled. Then runs Act, if set.
class TPageWatch {
public:
  explicit TPageWatch(TForm1& Form) : Form_(Form) {
    QObject::connect(&Timer_, &QTimer::timeout, [this] { Look(); });
    Timer_.start(0);
  }

  void Look() {
    const std::string Text = Form_.StatusBar1->text().toStdString();
    if (Texts.empty() || Texts.back() != Text) Texts.push_back(Text);
    Positions.push_back({Form_.ProgressBar1->maximum(), Form_.ProgressBar1->value()});
    CommandsEnabled.push_back(Form_.Button2->isEnabled() || Form_.Button3->isEnabled());
    if (Act) Act();
  }

  std::vector<std::string> Texts;
  std::vector<std::pair<int, int>> Positions;  // the bar's maximum and position

  // The positions seen once the bar had the range 0 ... Maximum.
  std::vector<int> PositionsIn(int Maximum) const {
    std::vector<int> Out;
    for (const auto& [Max, Value] : Positions)
      if (Max == Maximum) Out.push_back(Value);
    return Out;
  }
  std::vector<bool> CommandsEnabled;
  std::function<void()> Act;

private:
  TForm1& Form_;
  QTimer Timer_;
};

class Batch : public ::testing::Test {
protected:
  void SetUp() override {
    SetRussianTexts();
    Form = std::make_unique<TForm1>();
    // The waits freeze the window: the page as it stands then is what the user sees.
    Form->Wait = [this](int Ms) {
      Waits.push_back(Ms);
      if (Watch) Watch->Look();
    };
  }

  // Starts a run on Folder as a user does: Edit1 through the folder browser, then Начать.
  void Run(const std::string& Folder, bool Recurse = false, bool Replace = false) {
    Form->FolderDialog.Runner = [Folder](TFolderDialog& D) {
      D.Folder = Folder;
      return true;
    };
    QTest::mouseClick(Form->Button1, Qt::LeftButton);
    Form->CheckBox1->setChecked(Recurse);
    Form->CheckBox2->setChecked(Replace);
    QTest::mouseClick(Form->Button2, Qt::LeftButton);
  }

  std::string Status() const { return Form->StatusBar1->text().toStdString(); }

  TScriptedPromptsScope Prompts;
  TTempDir Dir;
  std::unique_ptr<TForm1> Form;
  std::vector<int> Waits;
  std::unique_ptr<TPageWatch> Watch;
};

// ---------------------------------------------------------------- the name test

TEST(JarName, LastThreeCharactersExactlyJarOrJAR) {
  const struct {
    const char* Path;
    bool Taken;
  } Cases[] = {
      {"/d/Game.jar", true},  {"/d/GAME.JAR", true},  {"/d/Game.Jar", false}, {"/d/Game.jAR", false},
      {"/d/Xjar", true},      {"/d/XJAR", true},      {"jar", true},          {"ar", false},
      {"/d/Game.jar.bak", false}, {"/d/Game.jad", false}, {"/d/игра.jar", true}, {"", false},
  };
  for (const auto& C : Cases) EXPECT_EQ(IsJarName(C.Path), C.Taken) << C.Path;
}

// ---------------------------------------------------------------- the scan

TEST(CollectJars, TakesNamesByTheirLastThreeCharactersAndHiddenOnes) {
  TTempDir Dir;
  for (const char* Name : {"Game.jar", "GAME.JAR", "Game.Jar", "Xjar", "readme.txt", ".hidden.jar", "a.jar.bak"})
    Dir.Write(Name, "x");
  TJarList List;
  CollectJars(Dir.Path(), false, List);
  EXPECT_EQ(AsSet(List), (std::set<std::string>{Dir.File("Game.jar"), Dir.File("GAME.JAR"), Dir.File("Xjar"),
                                                 Dir.File(".hidden.jar")}));
}

TEST(CollectJars, AddsTheDelimiterOnlyWhenMissing) {
  TTempDir Dir;
  Dir.Write("a.jar", "x");
  for (const std::string& Folder : {Dir.Path(), Dir.Path() + "/"}) {
    TJarList List;
    CollectJars(Folder, false, List);
    EXPECT_EQ(List, TJarList{Dir.Path() + "/a.jar"}) << Folder;
  }
}

TEST(CollectJars, SubFoldersComeDepthFirstWhereTheFileSystemListsThem) {
  TTempDir Dir;
  for (const char* Name : {"a.jar", "b/b1.jar", "b/c/c1.jar", "b/b2.jar", "d.jar", "e/e1.jar", ".h/h1.jar",
                           "f.jar", "g/readme.txt"})
    Dir.Write(Name, "x");
  // The same walk, restated over the standard library's listing (readdir order).
  std::function<void(const std::filesystem::path&, TJarList&)> Walk = [&](const auto& Folder, TJarList& Out) {
    for (const auto& Entry : std::filesystem::directory_iterator(Folder)) {
      if (Entry.is_directory()) Walk(Entry.path(), Out);
      else if (IsJarName(Entry.path().string())) Out.push_back(Entry.path().string());
    }
  };
  TJarList Expected;
  Walk(Dir.Path(), Expected);
  ASSERT_EQ(Expected.size(), 8u);

  TJarList List;
  CollectJars(Dir.Path(), true, List);
  EXPECT_EQ(List, Expected);
}

TEST(CollectJars, AnUnreadableFolderAddsNothing) {
  TJarList List{"/kept.jar"};
  CollectJars("/no/such/folder", true, List);
  EXPECT_EQ(List, TJarList{"/kept.jar"});
}

TEST(CollectJars, ASubFolderNamedLikeAJarEntersTheListOnlyWithoutRecursion) {
  TTempDir Dir;
  Dir.Write("pack.jar/inner.jar", "x");
  TJarList Flat, Deep;
  CollectJars(Dir.Path(), false, Flat);
  CollectJars(Dir.Path(), true, Deep);
  EXPECT_EQ(Flat, TJarList{Dir.File("pack.jar")});
  EXPECT_EQ(Deep, TJarList{Dir.File("pack.jar/inner.jar")});
}

TEST(CollectJars, FoundIsToldTheCountAndCanEndTheScan) {
  TTempDir Dir;
  for (const char* Name : {"a.jar", "b.jar", "c.jar", "d.txt"}) Dir.Write(Name, "x");
  std::vector<size_t> Counts;
  TJarList List;
  CollectJars(Dir.Path(), false, List, [&](size_t Count) {
    Counts.push_back(Count);
    return Count < 2;
  });
  EXPECT_EQ(Counts, (std::vector<size_t>{1, 2}));
  EXPECT_EQ(List.size(), 2u);
}

TEST(CollectJars, SetsEveryVisitedEntryToNormal) {
  TTempDir Dir;
  const std::string Top = Dir.Write("locked.txt", "x");
  const std::string Deep = Dir.Write("sub/locked.jar", "x");
  const std::string Sub = Dir.File("sub");
  for (const std::string& P : {Top, Deep}) ::chmod(P.c_str(), 0444);
  ::chmod(Sub.c_str(), 0555);

  TJarList List;
  CollectJars(Dir.Path(), true, List);  // the sub-folder is entered, not changed
  EXPECT_EQ(Mode(Top), 0644u);
  EXPECT_EQ(Mode(Deep), 0644u);
  EXPECT_EQ(Mode(Sub), 0555u);

  List.clear();
  CollectJars(Dir.Path(), false, List);  // without recursion the sub-folder itself is set
  EXPECT_EQ(Mode(Sub), 0755u);
}

TEST(CollectJars, LinksAreNeverEnteredNorChanged) {
  TTempDir Dir;
  TTempDir Outside;
  const std::string Target = Outside.Write("real.jar", "x");
  Outside.Write("elsewhere/far.jar", "x");
  ::chmod(Target.c_str(), 0444);
  Dir.Write("sub/own.jar", "x");
  ASSERT_EQ(::symlink(Dir.Path().c_str(), Dir.File("sub/loop").c_str()), 0);
  ASSERT_EQ(::symlink("..", Dir.File("sub/up").c_str()), 0);
  ASSERT_EQ(::symlink(Target.c_str(), Dir.File("linked.jar").c_str()), 0);
  ASSERT_EQ(::symlink(Outside.File("elsewhere").c_str(), Dir.File("far").c_str()), 0);
  ASSERT_EQ(::symlink(Outside.File("gone.jar").c_str(), Dir.File("gone.jar").c_str()), 0);

  TJarList List;
  CollectJars(Dir.Path(), true, List);
  // A link to a JAR file is that JAR; a link to a folder is not entered; a link that
  // leads nowhere is left out, so nothing is ever created at its target.
  EXPECT_EQ(AsSet(List), (std::set<std::string>{Dir.File("sub/own.jar"), Dir.File("linked.jar")}));
  EXPECT_EQ(Mode(Target), 0444u);
  EXPECT_FALSE(IsSymlink(Outside.File("gone.jar")));
  EXPECT_FALSE(FileExists(Outside.File("gone.jar")));
}

// ---------------------------------------------------------------- the run

TEST_F(Batch, AnEmptyFolderFieldChangesNothing) {
  Form->JarList = {"/earlier/run.jar"};
  Form->StatusBar1->setText("before");
  Form->ProgressBar1->setValue(42);
  QTest::mouseClick(Form->Button2, Qt::LeftButton);
  EXPECT_EQ(Status(), "before");
  EXPECT_EQ(Form->ProgressBar1->value(), 42);
  EXPECT_EQ(Form->JarList, TJarList{"/earlier/run.jar"});
  EXPECT_TRUE(Waits.empty());
  EXPECT_TRUE(Prompts.Calls().empty());
}

TEST_F(Batch, AFolderWithoutJarsShowsListingThenDoneAndStillSetsAttributes) {
  const std::string Locked = Dir.Write("notes.txt", "x");
  const std::string Sub = Dir.MakeDir("sub");
  ::chmod(Locked.c_str(), 0444);
  ::chmod(Sub.c_str(), 0555);
  Watch = std::make_unique<TPageWatch>(*Form);
  Run(Dir.Path());
  EXPECT_EQ(Watch->Texts, (std::vector<std::string>{ListingText}));
  EXPECT_EQ(Status(), DoneText);
  EXPECT_EQ(Waits, (std::vector<int>{1000, 1000}));
  EXPECT_EQ(Form->ProgressBar1->minimum(), 0);
  EXPECT_EQ(Form->ProgressBar1->value(), 0);  // an empty bar, not a busy one
  EXPECT_GT(Form->ProgressBar1->maximum(), 0);
  EXPECT_EQ(Mode(Locked), 0644u);
  EXPECT_EQ(Mode(Sub), 0755u);
  EXPECT_TRUE(Form->JarList.empty());
  EXPECT_TRUE(Prompts.Calls().empty());
}

TEST_F(Batch, ARunShowsTheCounterEachStatusAndTheProgress) {
  for (const char* Name : {"a.jar", "b.JAR", "c.jar"}) MakeJar(Dir.File(Name));
  const std::string Hidden = MakeJar(Dir.File(".hidden.jar"));
  ::chmod(Hidden.c_str(), 0444);
  Watch = std::make_unique<TPageWatch>(*Form);
  Run(Dir.Path());

  EXPECT_EQ(Watch->Texts, (std::vector<std::string>{ListingText, "Найдено : 1", "Найдено : 2", "Найдено : 3",
                                                    "Найдено : 4", ""}));
  EXPECT_EQ(Status(), "Готово");
  EXPECT_EQ(Waits, (std::vector<int>{1000, 1000}));
  EXPECT_EQ(Form->ProgressBar1->maximum(), 4);
  EXPECT_EQ(Form->ProgressBar1->value(), 4);
  const std::vector<int> During = Watch->PositionsIn(4);
  ASSERT_FALSE(During.empty());
  EXPECT_TRUE(std::is_sorted(During.begin(), During.end()));
  EXPECT_EQ(During.front(), 0);
  EXPECT_EQ(Mode(Hidden), 0644u);  // the hidden JAR was set to normal, then got its JAD
  for (const std::string& Jar : Form->JarList) {
    const std::string Text = ReadWholeFile(Jad(Jar));
    EXPECT_EQ(Text.substr(0, Manifest.size()), Manifest) << Jar;
    EXPECT_NE(Text.find("MIDlet-Jar-Size: " + std::to_string(FileSize(Jar)) + "\r\n"), std::string::npos);
    EXPECT_NE(Text.find("MIDlet-Jar-URL: " + Jar.substr(Jar.rfind('/') + 1)), std::string::npos);
  }
  EXPECT_EQ(Form->JarList.size(), 4u);
  EXPECT_TRUE(Prompts.Calls().empty());
}

TEST_F(Batch, TheEnglishCounter) {
  FoundPrefix = "Found ";
  MakeJar(Dir.File("a.jar"));
  Watch = std::make_unique<TPageWatch>(*Form);
  Run(Dir.Path());
  EXPECT_EQ(Watch->Texts.at(1), "Found : 1");
}


// Records the text of a status bar each time it is painted: what the screen shows.
class TPaintedTexts : public QObject {
public:
  explicit TPaintedTexts(QLabel* Bar) : Bar_(Bar) { Bar_->installEventFilter(this); }
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == Bar_ && Event->type() == QEvent::Paint) Texts.push_back(Bar_->text().toStdString());
    return false;
  }
  std::string OnScreen() const { return Texts.empty() ? std::string() : Texts.back(); }
  std::vector<std::string> Texts;

private:
  QLabel* Bar_;
};

TEST_F(Batch, TheWaitsFreezeTheScreenWithTheListingTextOrTheCounterOnIt) {
  const std::pair<int, std::vector<std::string>> Cases[] = {
      {0, {ListingText, ListingText}},
      {2, {ListingText, "Найдено : 2"}},
  };
  for (const auto& [Jars, AtWaits] : Cases) {
    SCOPED_TRACE(std::to_string(Jars) + " JARs");
    TTempDir Here;
    for (int I = 0; I < Jars; ++I) MakeJar(Here.File(std::to_string(I) + ".jar"));
    Form = std::make_unique<TForm1>();
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    TPaintedTexts Painted(Form->StatusBar1);
    std::vector<std::string> Seen;
    Form->Wait = [&](int) { Seen.push_back(Painted.OnScreen()); };
    Run(Here.Path());
    EXPECT_EQ(Seen, AtWaits);
  }
}
TEST_F(Batch, AnExistingJadIsLeftAloneUnlessReplacing) {
  for (const char* Name : {"a.jar", "b.jar"}) MakeJar(Dir.File(Name));
  TJarList Order;
  CollectJars(Dir.Path(), false, Order);
  const std::string Old = Jad(Order[0]);
  WriteWholeFile(Old, "old");
  Watch = std::make_unique<TPageWatch>(*Form);
  Run(Dir.Path(), false, false);
  // The first JAR's status is still up while the second one is made.
  EXPECT_EQ(Watch->Texts.back(), "File exists ");
  EXPECT_EQ(Status(), DoneText);
  EXPECT_EQ(ReadWholeFile(Old), "old");
  EXPECT_TRUE(FileExists(Jad(Order[1])));

  Run(Dir.Path(), false, true);
  EXPECT_EQ(ReadWholeFile(Old).substr(0, Manifest.size()), Manifest);
  EXPECT_EQ(Status(), DoneText);
}

TEST_F(Batch, AJadShorterThanItsManifestIsCutToLength) {
  // The text ends at the NUL byte, so the JAD ends up shorter than the copied manifest.
  const std::string Jar =
      MakeJar(Dir.File("Game.jar"), std::string("Manifest-Version: 1.0\r\n\0", 24) + std::string(500, 'x'));
  Run(Dir.Path());
  EXPECT_EQ(ReadWholeFile(Dir.File("Game.jad")), "Manifest-Version: 1.0\r\nMIDlet-Jar-Size: " +
                                                     std::to_string(FileSize(Jar)) +
                                                     "\r\nMIDlet-Jar-URL: Game.jar\r\n");
}

TEST_F(Batch, ASecondRunStartsTheBarFromZero) {
  const TTempDir Second;
  for (const char* Name : {"a.jar", "b.jar"}) MakeJar(Dir.File(Name));
  for (const char* Name : {"x.jar", "y.jar", "z.jar"}) MakeJar(Second.File(Name));
  Run(Dir.Path());
  ASSERT_EQ(Form->ProgressBar1->value(), 2);
  const TJarList First = Form->JarList;

  Watch = std::make_unique<TPageWatch>(*Form);
  Run(Second.Path());
  const std::vector<int> During = Watch->PositionsIn(3);
  ASSERT_FALSE(During.empty());
  EXPECT_EQ(During.front(), 0);
  EXPECT_EQ(Form->ProgressBar1->maximum(), 3);
  EXPECT_EQ(Form->ProgressBar1->value(), 3);
  EXPECT_EQ(Form->JarList.size(), 3u);  // a new list: none of the first run's paths
  for (const std::string& Path : First)
    EXPECT_EQ(std::count(Form->JarList.begin(), Form->JarList.end(), Path), 0);
}

TEST_F(Batch, ASubFolderNamedLikeAJarEndsTheRunWithTheOpenError) {
  const std::string Folder = Dir.MakeDir("pack.jar");
  Run(Dir.Path(), false);
  ASSERT_EQ(Prompts.Count(TPromptKind::Error), 1);
  // Only a file is opened as a JAR: the folder is named and left alone.
  EXPECT_EQ(Prompts.Texts(TPromptKind::Error)[0],
            "Cannot make the JAD of \"" + Folder + "\": it is a folder, not a file.");
  EXPECT_EQ(Status(), "Найдено : 1");  // kept, no Готово
  EXPECT_EQ(Form->ProgressBar1->value(), 0);
  EXPECT_TRUE(DirectoryExists(Folder));
  EXPECT_TRUE(Form->Button2->isEnabled());
}

// A FIFO, a socket and a block device named x.jar: the run names it and ends there,
// and nothing is written to any of them. The alarm ends the test if one blocked.
TEST_F(Batch, AFifoSocketOrDeviceNamedLikeAJarIsRefused) {
  struct TLoop {  // a loop device over a file of the test's own, when root may make one
    std::string Device;
    ~TLoop() {
      if (!Device.empty()) std::system(("losetup -d " + Device + " 2>/dev/null").c_str());
    }
  } Loop;
  TTempDir Back;
  const std::string Image = Back.Write("disk.img", std::string(65536, 'D'));
  if (::geteuid() == 0) {
    const std::string Out = Back.File("dev");
    if (std::system(("losetup -f --show '" + Image + "' >'" + Out + "' 2>/dev/null").c_str()) == 0) {
      Loop.Device = Back.Read("dev");
      while (!Loop.Device.empty() && Loop.Device.back() == '\n') Loop.Device.pop_back();
    }
  }
  struct stat Dev {};
  const bool Device = !Loop.Device.empty() && ::stat(Loop.Device.c_str(), &Dev) == 0;

  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"fifo", "a FIFO"}, {"socket", "a socket"}, {"device", "a block device"}};
  for (const auto& [Kind, What] : Cases) {
    SCOPED_TRACE(Kind);
    TTempDir Here;
    const std::string Jar = Here.File("x.jar");
    if (Kind == "fifo") {
      ASSERT_EQ(::mkfifo(Jar.c_str(), 0644), 0);
    }
    if (Kind == "socket") {
      const int S = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un A{};
      A.sun_family = AF_UNIX;
      std::snprintf(A.sun_path, sizeof A.sun_path, "%s", Jar.c_str());
      ASSERT_EQ(::bind(S, reinterpret_cast<sockaddr*>(&A), sizeof A), 0);
      ::close(S);
    }
    if (Kind == "device") {
      if (!Device) {
        std::printf("[ skipped  ] block device: no loop device can be set up here (needs root)\n");
        continue;
      }
      ASSERT_EQ(::mknod(Jar.c_str(), S_IFBLK | 0600, Dev.st_rdev), 0);
    }
    Prompts.Reset();
    ::alarm(20);
    Run(Here.Path(), false, true);
    ::alarm(0);
    EXPECT_EQ(Prompts.Texts(TPromptKind::Error),
              std::vector<std::string>{"Cannot make the JAD of \"" + Jar + "\": it is " + What + ", not a file."});
    EXPECT_FALSE(FileExists(Here.File("x.jad")));
    EXPECT_EQ(Status(), "Найдено : 1");
  }
  if (Device) {
    EXPECT_EQ(Back.Read("disk.img"), std::string(65536, 'D'));
  }
}

TEST_F(Batch, ADamagedJarEndsTheRunThereAndLaterJarsGetNoTurn) {
  for (const char* Name : {"a.jar", "b.jar", "c.jar", "d.jar", "e.jar"}) MakeJar(Dir.File(Name));
  TJarList Order;
  CollectJars(Dir.Path(), false, Order);
  ASSERT_EQ(Order.size(), 5u);
  MakeDamagedJar(Order[2]);

  Run(Dir.Path());
  ASSERT_EQ(Prompts.Count(TPromptKind::Error), 1);
  // The message names the JAR it happened to.
  EXPECT_EQ(Prompts.Texts(TPromptKind::Error)[0],
            Order[2] + ": ZipCask1: Invalid size or check sum of file - Native error: 00008.");
  EXPECT_EQ(Prompts.Count(TPromptKind::Message), 0);
  EXPECT_EQ(Form->JarList, Order);
  for (size_t I = 0; I < Order.size(); ++I) EXPECT_EQ(FileExists(Jad(Order[I])), I < 2) << Order[I];
  EXPECT_EQ(Status(), "");  // the status of the JAR before: no Готово
  EXPECT_EQ(Form->ProgressBar1->value(), 2);
  EXPECT_EQ(Form->ProgressBar1->maximum(), 5);
}

TEST_F(Batch, AJarWithoutManifestShowsTheBoxAndTheRunGoesOn) {
  for (const char* Name : {"a.jar", "b.jar", "c.jar"}) MakeJar(Dir.File(Name));
  TJarList Order;
  CollectJars(Dir.Path(), false, Order);
  MakeJarWithoutManifest(Order[1]);

  Run(Dir.Path());
  EXPECT_EQ(Prompts.Texts(TPromptKind::Message), std::vector<std::string>{Order[1] + ": " + ErrorText});
  EXPECT_EQ(Prompts.Count(TPromptKind::Error), 0);
  EXPECT_TRUE(FileExists(Jad(Order[0])));
  EXPECT_FALSE(FileExists(Jad(Order[1])));
  EXPECT_TRUE(FileExists(Jad(Order[2])));
  EXPECT_EQ(Status(), DoneText);
  EXPECT_EQ(Form->ProgressBar1->value(), 3);
}

TEST_F(Batch, AFailedFirstCopyShowsTheEmptyStatus) {
  for (const char* Name : {"a.jar", "b.jar"}) MakeJar(Dir.File(Name));
  TJarList Order;
  CollectJars(Dir.Path(), false, Order);
  MakeJarWithoutManifest(Order[0]);
  Watch = std::make_unique<TPageWatch>(*Form);
  Run(Dir.Path());
  EXPECT_EQ(Watch->Texts, (std::vector<std::string>{ListingText, "Найдено : 1", "Найдено : 2", ""}));
  EXPECT_EQ(Status(), DoneText);
  EXPECT_EQ(Prompts.Count(TPromptKind::Message), 1);
}

TEST_F(Batch, ASymlinkLoopFinishes) {
  MakeJar(Dir.File("top.jar"));
  Dir.MakeDir("sub");
  MakeJar(Dir.File("sub/deep.jar"));
  ASSERT_EQ(::symlink(Dir.Path().c_str(), Dir.File("sub/loop").c_str()), 0);
  ASSERT_EQ(::symlink("..", Dir.File("sub/up.jar").c_str()), 0);  // a folder link named like a JAR
  Run(Dir.Path(), true);
  EXPECT_EQ(AsSet(Form->JarList), (std::set<std::string>{Dir.File("top.jar"), Dir.File("sub/deep.jar")}));
  EXPECT_EQ(Status(), DoneText);
  EXPECT_TRUE(FileExists(Dir.File("sub/deep.jad")));
}

TEST_F(Batch, ALinkToAJarGetsItsJadBesideTheLink) {
  TTempDir Outside;
  const std::string Target = MakeJar(Outside.File("real.jar"));
  ::chmod(Target.c_str(), 0444);
  ASSERT_EQ(::symlink(Target.c_str(), Dir.File("Game.jar").c_str()), 0);
  Run(Dir.Path());
  EXPECT_EQ(Status(), DoneText);
  const std::string Text = ReadWholeFile(Dir.File("Game.jad"));
  EXPECT_NE(Text.find("MIDlet-Jar-URL: Game.jar"), std::string::npos);
  EXPECT_NE(Text.find("MIDlet-Jar-Size: " + std::to_string(FileSize(Target))), std::string::npos);
  EXPECT_FALSE(FileExists(Outside.File("real.jad")));
  EXPECT_EQ(Mode(Target), 0444u);
}

TEST_F(Batch, StartingCommandsAreDisabledDuringTheRun) {
  for (const char* Name : {"a.jar", "b.jar"}) MakeJar(Dir.File(Name));
  Watch = std::make_unique<TPageWatch>(*Form);
  Run(Dir.Path());
  ASSERT_FALSE(Watch->CommandsEnabled.empty());
  EXPECT_EQ(std::count(Watch->CommandsEnabled.begin(), Watch->CommandsEnabled.end(), true), 0);
  EXPECT_TRUE(Form->Button2->isEnabled());
  EXPECT_TRUE(Form->Button3->isEnabled());
}

TEST_F(Batch, ClosingTheWindowStopsAfterTheCurrentJar) {
  for (const char* Name : {"a.jar", "b.jar", "c.jar", "d.jar"}) MakeJar(Dir.File(Name));
  Form->show();
  Watch = std::make_unique<TPageWatch>(*Form);
  // Closed while the second JAR is made.
  Watch->Act = [this] {
    if (Form->ProgressBar1->maximum() == 4 && Form->ProgressBar1->value() == 1 && Form->isVisible()) Form->close();
  };
  Run(Dir.Path());
  const TJarList& Order = Form->JarList;
  ASSERT_EQ(Order.size(), 4u);
  for (size_t I = 0; I < Order.size(); ++I) EXPECT_EQ(FileExists(Jad(Order[I])), I < 2) << Order[I];
  EXPECT_EQ(Form->ProgressBar1->value(), 2);
  EXPECT_NE(Status(), DoneText);
}

TEST_F(Batch, ClosingTheWindowDuringTheScanEndsTheRunBeforeAnyJar) {
  for (const char* Name : {"a.jar", "b.jar", "c.jar"}) MakeJar(Dir.File(Name));
  Form->show();
  Watch = std::make_unique<TPageWatch>(*Form);
  Watch->Act = [this] {
    if (Form->isVisible() && Form->StatusBar1->text().startsWith(QString::fromStdString(FoundPrefix))) Form->close();
  };
  Run(Dir.Path());
  EXPECT_EQ(Form->JarList.size(), 1u);
  EXPECT_EQ(Waits, std::vector<int>{1000});
  for (const char* Name : {"a.jad", "b.jad", "c.jad"}) EXPECT_FALSE(FileExists(Dir.File(Name)));
}

// ---------------------------------------------------------------- the folder browser

TEST_F(Batch, TheFolderBrowserFillsTheFolderFieldOnTheFolderPage) {
  std::vector<std::string> Titles;
  Form->FolderDialog.Runner = [&](TFolderDialog& D) {
    Titles.push_back(D.Title);
    EXPECT_EQ(Form->PageControl1->currentWidget(), Form->TabSheet2);
    D.Folder = "/home/user/Игры";
    return true;
  };
  Form->PageControl1->setCurrentWidget(Form->TabSheet1);
  Form->jad2->trigger();
  EXPECT_EQ(Form->Edit1->text().toStdString(), "/home/user/Игры");
  Form->PageControl1->setCurrentWidget(Form->TabSheet1);
  QTest::mouseClick(Form->Button1, Qt::LeftButton);
  EXPECT_EQ(Form->PageControl1->currentWidget(), Form->TabSheet2);
  EXPECT_EQ(Titles, (std::vector<std::string>{"Choose your folder", "Choose your folder"}));
}

TEST_F(Batch, CancellingTheFolderBrowserEmptiesTheFieldAndStartDoesNothing) {
  MakeJar(Dir.File("a.jar"));
  Form->Edit1->setText(QString::fromStdString(Dir.Path()));
  Form->FolderDialog.Runner = [](TFolderDialog&) { return false; };
  QTest::mouseClick(Form->Button1, Qt::LeftButton);
  EXPECT_TRUE(Form->Edit1->text().isEmpty());
  QTest::mouseClick(Form->Button2, Qt::LeftButton);
  EXPECT_EQ(Status(), "Выберите папку...");
  EXPECT_TRUE(Waits.empty());
  EXPECT_FALSE(FileExists(Dir.File("a.jad")));
}

TEST_F(Batch, TheRealFolderBrowserIsAFolderDialogWithItsTitle) {
  const std::string Folder = Dir.MakeDir("Игры");
  struct TSeen {
    QString Title;
    int Mode = -1;
    bool DirsOnly = false;
  };
  auto Answer = [](TSeen& Seen, const std::string& Choose) {
    QTimer::singleShot(0, [&Seen, Choose] {
      auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(Dialog, nullptr);
      Seen = {Dialog->windowTitle(), Dialog->fileMode(), Dialog->testOption(QFileDialog::ShowDirsOnly)};
      if (Choose.empty()) {
        Dialog->reject();
      } else {
        Dialog->selectFile(QString::fromStdString(Choose));
        QMetaObject::invokeMethod(Dialog, "accept");  // as the Choose button does
      }
    });
  };
  TSeen Chosen, Cancelled;
  Answer(Chosen, Folder);
  QTest::mouseClick(Form->Button1, Qt::LeftButton);
  EXPECT_EQ(Chosen.Title.toStdString(), "Choose your folder");
  EXPECT_EQ(Chosen.Mode, QFileDialog::Directory);
  EXPECT_TRUE(Chosen.DirsOnly);
  EXPECT_EQ(Form->Edit1->text().toStdString(), Folder);

  Answer(Cancelled, "");
  QTest::mouseClick(Form->Button1, Qt::LeftButton);
  EXPECT_EQ(Cancelled.Title.toStdString(), "Choose your folder");
  EXPECT_TRUE(Form->Edit1->text().isEmpty());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
