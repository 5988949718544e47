// The interface language: the stored setting, the English texts of the window, the About
// box and the on-line links, driven through the real window under the offscreen platform.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/jad/about_text.h"
#include "app/jad/interface_texts.h"
#include "app/shell/language_store.h"
#include "app/window/language.h"
#include "app/window/qt/main_window.h"
#include "archive/ZCStrFunc.h"
#include "platform/FileServices.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

// The caption of a window element as the user sees it, found by its name.
std::string CaptionOf(TForm1& Form, const std::string& Name) {
  QObject* Element = Form.findChild<QObject*>(QString::fromStdString(Name));
  if (!Element) return "<no element " + Name + ">";
  QString Text;
  if (auto* Menu = qobject_cast<QMenu*>(Element))
    Text = Menu->title();
  else if (auto* Action = qobject_cast<QAction*>(Element))
    Text = Action->text();
  else if (auto* Button = qobject_cast<QAbstractButton*>(Element))
    Text = Button->text();
  else if (auto* Group = qobject_cast<QGroupBox*>(Element))
    Text = Group->title();
  else if (auto* Label = qobject_cast<QLabel*>(Element))
    Text = Label->text();
  else if (auto* Page = qobject_cast<QWidget*>(Element))
    Text = Form.PageControl1->tabText(Form.PageControl1->indexOf(Page));
  return Text.toStdString();
}

struct TTextRow {
  std::string Element;
  std::string Russian;
  std::string English;
};

const std::string kHomeCaption = std::string(kHomePageTitle) + " - " + kHomePageAddress;
const std::string kJavaCaption = std::string(kJavaPageTitle) + " - " + kJavaPageAddress;
const std::string kForumCaption = std::string("Наш форум - ") + kForumAddress;

// Every element of the window that has a text, in both languages.
const std::vector<TTextRow> kWindowTexts = {
    {"N1", "Файл", "File"},
    {"JAR1", "Jar -> JAD", "Jar -> JAD"},
    {"jad2", "Каталог -> JAD", "Folder -> JAD"},
    {"N2", "Выход", "Exit"},
    {"N6", "Настройка", "Preferences"},
    {"N7", "Встроить в оболочку", "Enable Explorer Context Menu"},
    {"N8", "Удалить из оболочки", "Disable Explorer Context Menu"},
    {"N10", "Язык", "Language"},
    {"N11", "Русский", "Russian"},
    {"N12", "English (restart)", "English"},
    {"N3", "Помощь", "Help"},
    {"N4", "О программе", "About"},
    {"OnLine1", "On-Line", "On-Line"},
    {"HomeSiteItem", kHomeCaption, kHomeCaption},
    {"ForumSiteItem", kForumCaption, ""},
    {"JavaSiteItem", kJavaCaption, kJavaCaption},
    {"TabSheet1", "Файл", "File"},
    {"GroupBox1", " Только Jar ", "Single JAR File"},
    {"Label2", "Файл:", "File"},
    {"CheckBox3", "Заменить существующий JAD", "Replace Existing JAD"},
    {"Button3", "Создать JAD", "Create JAD"},
    {"Button4", "Открыть", "Open..."},
    {"StatusBar2", "Выберите файл...", "Select Jar File..."},
    {"TabSheet2", "Каталог", "Folder"},
    {"GroupBox2", " Каталог ", "Folder"},
    {"Label1", "Каталог: ", "Folder"},
    {"CheckBox1", "Включая вложенные папки", "Recurse Subdirectories"},
    {"CheckBox2", "Заменять существующие JAD", "Replace Existing JAD"},
    {"Button1", "Выбрать", "Open..."},
    {"Button2", "Начать", "Start"},
    {"StatusBar1", "Выберите папку...", "Choose folder..."},
};

const std::vector<std::string> kRussianAbout = {
    "Quillet.",
    std::string("Автор: ") + kAuthorName,
    std::string("Наши адреса: ") + kHomePageAddress,
    kJavaPageAddress,
};
const std::vector<std::string> kEnglishAbout = {
    "Quillet.",
    std::string("Author: ") + kAuthorName,
    std::string("Visit ") + kHomePageAddress,
    std::string("or ") + kJavaPageAddress + " for details",
};

struct TSixTexts {
  std::string Found, Done, Listing, Error, Verb;
};
const TSixTexts kRussianSix = {"Найдено ", "Готово", "Создание списка JAR", "Непредвиденная ошибка", "Создать JAD"};
const TSixTexts kEnglishSix = {"Found ", "Ok :)", "Generating JAR List...", "Error Creating JAD", "Create JAD"};

std::vector<std::string> SplitLines(const std::string& Text, const std::string& Break) {
  std::vector<std::string> Lines;
  size_t Start = 0;
  for (size_t At; (At = Text.find(Break, Start)) != std::string::npos; Start = At + Break.size())
    Lines.push_back(Text.substr(Start, At - Start));
  Lines.push_back(Text.substr(Start));
  return Lines;
}

// Records the pages handed to the desktop instead of starting a browser.
class TUrlRecorder : public QObject {
  Q_OBJECT

public:
  std::vector<std::string> Opened;

public slots:
  void Open(const QUrl& Url) { Opened.push_back(Url.toString().toStdString()); }
};

// Each test gets fresh user and system settings folders (QSettings keeps its paths from
// the first use, so they are set directly, not through XDG_CONFIG_HOME alone).
class LanguageTest : public ::testing::Test {
protected:
  void SetUp() override { FreshSettings(); }
  // New folders for the next case: QSettings may keep a file it has read when the file's
  // size and time have not changed, and hand-written cases follow each other fast.
  void FreshSettings() {
    const std::string N = std::to_string(++Cases_);
    User_ = "user" + N;
    System_ = "system" + N;
    SetConfigFolders(Config.File(User_), Config.File(System_));
  }
  void TearDown() override { SetConfigFolders(DefaultUser, DefaultSystem); }

  static void SetConfigFolders(const std::string& User, const std::string& System) {
    for (auto Format : {QSettings::NativeFormat, QSettings::IniFormat}) {
      QSettings::setPath(Format, QSettings::UserScope, QString::fromStdString(User));
      QSettings::setPath(Format, QSettings::SystemScope, QString::fromStdString(System));
    }
  }

  std::string UserFile() const { return Config.File(User_ + "/Brannock/Quillet.conf"); }
  void WriteUserSettings(const std::string& Lines) {
    Config.Write(User_ + "/Brannock/Quillet.conf", "[General]\n" + Lines + "\n");
  }
  void WriteSystemSettings(const std::string& Lines) {
    Config.Write(System_ + "/Brannock/Quillet.conf", "[General]\n" + Lines + "\n");
  }

  // A window as an ordinary start (no JAR on the command line) leaves it.
  std::unique_ptr<TForm1> Start() {
    auto Form = std::make_unique<TForm1>();
    Form->Wait = [](int) {};
    EXPECT_FALSE(Form->FormCreate("").has_value());
    return Form;
  }

  void ExpectLanguage(TForm1& Form, bool English) {
    for (const TTextRow& Row : kWindowTexts)
      EXPECT_EQ(CaptionOf(Form, Row.Element), English ? Row.English : Row.Russian) << Row.Element;
    const TSixTexts& Six = English ? kEnglishSix : kRussianSix;
    EXPECT_EQ(FoundPrefix, Six.Found);
    EXPECT_EQ(DoneText, Six.Done);
    EXPECT_EQ(ListingText, Six.Listing);
    EXPECT_EQ(ErrorText, Six.Error);
    EXPECT_EQ(VerbName, Six.Verb);
    EXPECT_EQ(SplitLines(AboutText, "\r\n"), English ? kEnglishAbout : kRussianAbout);
    EXPECT_EQ(Form.windowTitle().toStdString(), "Quillet");
  }

  TTempDir Config;
  TScriptedPromptsScope Prompts;
  int Cases_ = 0;
  std::string User_, System_;

public:
  static std::string DefaultUser, DefaultSystem;
};

std::string LanguageTest::DefaultUser, LanguageTest::DefaultSystem;

TEST_F(LanguageTest, StoredEngSwitchesEveryTextOfTheTable) {
  WriteUserSettings("Language=eng");
  auto Form = Start();
  ExpectLanguage(*Form, true);
  EXPECT_EQ(Prompts.Calls().size(), 0u);
}

TEST_F(LanguageTest, NoSettingAtAllLeavesRussian) {
  auto Form = Start();
  ExpectLanguage(*Form, false);
  EXPECT_EQ(Prompts.Calls().size(), 0u);
}

TEST_F(LanguageTest, OnlyEngExactlySelectsEnglish) {
  struct TCase {
    std::string Stored;
    bool English;
  } Cases[] = {
      {"eng", true}, {"ENG", false}, {"Eng", false}, {"eng ", false}, {" eng", false},
      {"en", false}, {"english", false}, {"rus", false}, {"", false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE("stored \"" + Case.Stored + "\"");
    StoreLanguage(Case.Stored);
    ASSERT_EQ(ReadLanguage(), Case.Stored);  // blanks survive the store
    auto Form = Start();
    ExpectLanguage(*Form, Case.English);
  }
  EXPECT_EQ(Prompts.Calls().size(), 0u);
}

TEST_F(LanguageTest, HandWrittenValuesAreReadAsTheFileSaysThem) {
  struct TCase {
    std::string Line;
    bool English;
  } Cases[] = {
      {"Language=eng", true},
      {"Language=\"eng\"", true},   // quoted is the same string
      {"Language=eng   ", true},    // the file format trims unquoted blanks
      {"Language=\"eng \"", false},
      {"language=eng", false},      // another value
      {"Language=", false},
      {"Language=@Invalid()", false},  // reads as no value
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Line);
    FreshSettings();
    WriteUserSettings(Case.Line);
    auto Form = Start();
    ExpectLanguage(*Form, Case.English);
  }
  EXPECT_EQ(Prompts.Calls().size(), 0u);
}

TEST_F(LanguageTest, ValueThatIsNoStringIsReportedAndLeavesRussian) {
  const char* Lines[] = {
      "Language=eng, rus",                               // a list
      "Language=@ByteArray(eng)",                        // binary data
      "Language=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)",  // a number
  };
  for (const char* Line : Lines) {
    SCOPED_TRACE(Line);
    Prompts.Reset();
    FreshSettings();
    WriteUserSettings(Line);
    auto Form = Start();
    ExpectLanguage(*Form, false);
    EXPECT_EQ(Prompts.Texts(TPromptKind::Error), std::vector<std::string>{"Invalid data type for 'Language'"});
    EXPECT_EQ(Prompts.Calls().size(), 1u);
  }
}

TEST_F(LanguageTest, SettingsThatCannotBeOpenedLeaveRussianSilently) {
  Config.MakeDir(User_ + "/Brannock/Quillet.conf");  // a folder where the file should be
  auto Form = Start();
  ExpectLanguage(*Form, false);
  EXPECT_EQ(Prompts.Calls().size(), 0u);
}

TEST_F(LanguageTest, SystemWideFileIsTheFallback) {
  WriteSystemSettings("Language=eng");
  ExpectLanguage(*Start(), true);
  WriteUserSettings("Language=rus");  // the user's own choice wins
  ExpectLanguage(*Start(), false);
}

TEST_F(LanguageTest, EnglishTakesEffectAtTheNextStartOnly) {
  auto Running = Start();
  Running->N12->trigger();
  ExpectLanguage(*Running, false);
  EXPECT_EQ(ReadLanguage(), "eng");
  EXPECT_EQ(Prompts.Calls().size(), 0u);

  auto Next = Start();
  ExpectLanguage(*Next, true);
  Next->N11->trigger();  // back to Russian: this run stays English
  ExpectLanguage(*Next, true);
  EXPECT_EQ(ReadLanguage(), "rus");
  ExpectLanguage(*Start(), false);
  EXPECT_EQ(Prompts.Calls().size(), 0u);
}

TEST_F(LanguageTest, StoringCreatesTheMissingLevels) {
  ASSERT_FALSE(FileExists(UserFile()));
  Start()->N11->trigger();
  EXPECT_EQ(ReadWholeFile(UserFile()), "[General]\nLanguage=rus\n");
  EXPECT_EQ(Prompts.Calls().size(), 0u);
}

TEST_F(LanguageTest, StoreThatCannotBeWrittenIsReported) {
  Config.Write(User_ + "/Brannock", "a file where the folder should be");
  auto Form = Start();
  for (QAction* Item : {Form->N11, Form->N12}) {
    Prompts.Reset();
    Item->trigger();
    EXPECT_EQ(Prompts.Texts(TPromptKind::Error), std::vector<std::string>{"Failed to set data for 'Language'"});
  }
  ExpectLanguage(*Form, false);
}

TEST_F(LanguageTest, ReadOnlyStoreIsReported) {
  RUN_AS_UNPRIVILEGED_USER();
  WriteUserSettings("Language=rus");
  ASSERT_EQ(::chmod(UserFile().c_str(), 0444), 0);
  Start()->N12->trigger();
  EXPECT_EQ(Prompts.Texts(TPromptKind::Error), std::vector<std::string>{"Failed to set data for 'Language'"});
  EXPECT_EQ(ReadWholeFile(UserFile()), "[General]\nLanguage=rus\n");
}

TEST_F(LanguageTest, CommandLineModeNeverReadsTheSetting) {
  // A value that is no string would be reported if it were read.
  WriteUserSettings("Language=@ByteArray(eng)");
  auto Form = std::make_unique<TForm1>();
  Form->Wait = [](int) {};
  EXPECT_TRUE(Form->FormCreate(Config.File("no such.jar")).has_value());
  EXPECT_EQ(Prompts.Calls().size(), 0u);
  EXPECT_EQ(ErrorText, "Непредвиденная ошибка");
}

TEST_F(LanguageTest, CommandLineErrorGoesOnIntoARussianWindow) {
  WriteUserSettings("Language=eng");
  const std::string Jar = Config.Write("broken.jar", "not a zip archive at all");
  auto Form = std::make_unique<TForm1>();
  Form->Wait = [](int) {};
  EXPECT_FALSE(Form->FormCreate(Jar).has_value());
  EXPECT_EQ(Prompts.Count(TPromptKind::Error), 1);
  ExpectLanguage(*Form, false);
  EXPECT_EQ(Form->Edit2->text().toStdString(), Jar);
}

TEST_F(LanguageTest, AboutBoxInBothLanguages) {
  for (bool English : {false, true}) {
    SCOPED_TRACE(English ? "English" : "Russian");
    StoreLanguage(English ? "eng" : "rus");
    auto Form = Start();
    // The box is modal: look at it and press its OK from the event loop.
    std::string Title, Text, Button;
    int Buttons = -1;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    bool HasParent = true;
    QTimer::singleShot(0, [&] {
      auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!Box) return;
      Title = Box->windowTitle().toStdString();
      Text = Box->text().toStdString();
      Icon = Box->icon();
      Buttons = static_cast<int>(Box->buttons().size());
      Button = Box->buttons().value(0)->text().toStdString();
      HasParent = Box->parentWidget() != nullptr;
      Box->button(QMessageBox::Ok)->click();
    });
    Form->N4->trigger();
    EXPECT_EQ(Title, "Information");
    EXPECT_EQ(Icon, QMessageBox::Information);
    EXPECT_EQ(Buttons, 1);
    EXPECT_EQ(Button, "OK");
    EXPECT_FALSE(HasParent);  // centred on the screen
    EXPECT_EQ(SplitLines(Text, "\n"), English ? kEnglishAbout : kRussianAbout);
  }
}

TEST_F(LanguageTest, OnLineItemsOpenTheirPagesInBothLanguages) {
  TUrlRecorder Recorder;
  QDesktopServices::setUrlHandler("https", &Recorder, "Open");
  for (bool English : {false, true}) {
    SCOPED_TRACE(English ? "English" : "Russian");
    Recorder.Opened.clear();
    StoreLanguage(English ? "eng" : "rus");
    auto Form = Start();
    Form->HomeSiteItem->trigger();
    Form->ForumSiteItem->trigger();  // blank in English, still working
    Form->JavaSiteItem->trigger();
    EXPECT_EQ(Recorder.Opened, (std::vector<std::string>{kHomePageAddress, kForumAddress, kJavaPageAddress}));
    EXPECT_TRUE(Form->ForumSiteItem->isVisible());
    EXPECT_TRUE(Form->ForumSiteItem->isEnabled());
  }
  QDesktopServices::unsetUrlHandler("https");
  EXPECT_EQ(Prompts.Calls().size(), 0u);
}

TEST_F(LanguageTest, PageThatCannotBeOpenedShowsNothing) {
  // The offscreen platform has no browser to hand a page to.
  auto Form = Start();
  Form->HomeSiteItem->trigger();
  EXPECT_EQ(Prompts.Calls().size(), 0u);
}

TEST(AboutText, FourLinesSeparatedByCrLf) {
  for (const std::string& Text : {RussianAboutText(), EnglishAboutText()}) {
    EXPECT_EQ(SplitLines(Text, "\r\n").size(), 4u) << Text;
    EXPECT_NE(Text.back(), '\n');
    EXPECT_EQ(Text.find_first_of("\r\n"), Text.find("\r\n"));  // no lone CR or LF
  }
  EXPECT_EQ(SplitLines(RussianAboutText(), "\r\n"), kRussianAbout);
  EXPECT_EQ(SplitLines(EnglishAboutText(), "\r\n"), kEnglishAbout);
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing of the user's own settings is read or written.
  static TTempDir Root;
  setenv("XDG_CONFIG_HOME", Root.MakeDir("config").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", Root.MakeDir("config-system").c_str(), 1);
  setenv("XDG_DATA_HOME", Root.MakeDir("data").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  LanguageTest::DefaultUser = Root.File("config");
  LanguageTest::DefaultSystem = Root.File("config-system");
  QApplication App(argc, argv);
  InitCaseTables();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "language_test.moc"
