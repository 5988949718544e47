// The main window driven as a user drives it: controls, menu, start state, the single-JAR
// page and the command-line step, under the offscreen platform with the scripted face.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <vector>

#include "app/jad/interface_texts.h"
#include "app/window/language.h"
#include "app/window/qt/main_window.h"
#include "platform/FileServices.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

// Readable QStrings in failure messages.
void PrintTo(const QString& Text, std::ostream* Out) { *Out << '"' << Text.toStdString() << '"'; }
void PrintTo(const QRect& R, std::ostream* Out) {
  *Out << R.x() << "," << R.y() << " " << R.width() << "x" << R.height();
}
void PrintTo(const QSize& S, std::ostream* Out) { *Out << S.width() << "x" << S.height(); }

namespace {

const std::string Manifest = "Manifest-Version: 1.0\r\nMIDlet-1: Hello, , Hello\r\nMIDlet-Name: Hello\r\n";

QString Q(const char* Utf8) { return QString::fromUtf8(Utf8); }

// The only font the tests see (fonts-dejavu-core), set up in main.
const std::string kForcedFontFolder = "/usr/share/fonts/truetype/dejavu";
const char* const kForcedFont = "DejaVu Sans";

class Window : public ::testing::Test {
protected:
  void SetUp() override {
    Form = std::make_unique<TForm1>();
    Form->Wait = [this](int Ms) { Waits.push_back(Ms); };
    SetRussianTexts();
  }

  std::string MakeJar(const std::string& Name, const std::string& Content = Manifest) {
    ZipBuilder B;
    B.Add("META-INF/MANIFEST.MF", Content).Deflate();
    B.Add("hello.txt", "Hello");
    return B.BuildTo(Dir.File(Name));
  }

  TScriptedPromptsScope Prompts;
  TTempDir Dir;
  std::unique_ptr<TForm1> Form;
  std::vector<int> Waits;
};

// The forced font (main) at 96 dpi: DejaVu Sans asked for in whole pixels, 11 px. Its
// letters a-z, A-Z are 359 px wide together by the font file's advance widths (each
// rounded to a pixel), so the scale is 359 / 52 / 5.6. The places below are the design
// rectangles at that scale, each edge rounded, worked out once outside the program.
constexpr double kForcedScale = 359.0 / 52 / 5.6;  // 1.23283

TEST_F(Window, TheForcedFontGivesItsScale) {
  const QFontInfo Font(Form->font());
  EXPECT_EQ(Font.family(), kForcedFont);
  EXPECT_EQ(Font.pixelSize(), 11);
  EXPECT_NEAR(Form->Scale(), kForcedScale, 1e-9);
}

struct TControlCase {
  const char* Name;
  const char* Parent;
  QRect Place;  // left, top, width, height in pixels at the forced font
  const char* Text;
};

TEST_F(Window, EveryControlHasItsNameParentPlaceAndRussianText) {
  const TControlCase Cases[] = {
      {"Label2", "GroupBox1", {10, 20, 39, 16}, "Файл:"},
      {"Edit2", "GroupBox1", {59, 16, 189, 26}, ""},
      {"Button4", "GroupBox1", {155, 46, 93, 30}, "Открыть"},
      {"CheckBox3", "GroupBox1", {10, 89, 238, 21}, "Заменить существующий JAD"},
      {"Button3", "GroupBox1", {10, 148, 238, 31}, "Создать JAD"},
      {"StatusBar2", "GroupBox1", {2, 189, 251, 23}, "Выберите файл..."},
      {"Label1", "GroupBox2", {6, 21, 58, 16}, "Каталог: "},
      {"Edit1", "GroupBox2", {69, 17, 179, 26}, ""},
      {"Button1", "GroupBox2", {158, 49, 92, 31}, "Выбрать"},
      {"CheckBox1", "GroupBox2", {10, 84, 238, 21}, "Включая вложенные папки"},
      {"CheckBox2", "GroupBox2", {10, 108, 228, 21}, "Заменять существующие JAD"},
      {"Button2", "GroupBox2", {158, 131, 92, 28}, "Начать"},
      {"ProgressBar1", "GroupBox2", {2, 168, 251, 21}, nullptr},
      {"StatusBar1", "GroupBox2", {2, 189, 251, 23}, "Выберите папку..."},
  };
  for (const TControlCase& C : Cases) {
    auto* W = Form->findChild<QWidget*>(C.Name);
    ASSERT_NE(W, nullptr) << C.Name;
    EXPECT_EQ(W->parentWidget()->objectName().toStdString(), C.Parent) << C.Name;
    EXPECT_EQ(W->geometry(), C.Place) << C.Name;
    if (!C.Text) continue;
    QString Text;
    if (auto* L = qobject_cast<QLabel*>(W)) Text = L->text();
    else if (auto* B = qobject_cast<QAbstractButton*>(W)) Text = B->text();
    else if (auto* E = qobject_cast<QLineEdit*>(W)) Text = E->text();
    EXPECT_EQ(Text, Q(C.Text)) << C.Name;
  }
  // The members are the named controls.
  EXPECT_EQ(Form->findChild<QPushButton*>("Button3"), Form->Button3);
  EXPECT_EQ(Form->findChild<QLabel*>("StatusBar1"), Form->StatusBar1);
}

TEST_F(Window, PagesAndGroupBoxesFillTheirParents) {
  ASSERT_EQ(Form->findChild<QTabWidget*>("PageControl1"), Form->PageControl1);
  EXPECT_EQ(Form->PageControl1->geometry(), Form->centralWidget()->rect());
  ASSERT_EQ(Form->PageControl1->count(), 2);
  EXPECT_EQ(Form->PageControl1->widget(0), Form->findChild<QWidget*>("TabSheet1"));
  EXPECT_EQ(Form->PageControl1->widget(1), Form->findChild<QWidget*>("TabSheet2"));
  EXPECT_EQ(Form->PageControl1->tabText(0), Q("Файл"));
  EXPECT_EQ(Form->PageControl1->tabText(1), Q("Каталог"));

  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  const std::pair<QGroupBox*, const char*> Boxes[] = {{Form->GroupBox1, " Только Jar "},
                                                       {Form->GroupBox2, " Каталог "}};
  for (const auto& [Box, Title] : Boxes) {
    EXPECT_EQ(Box->title(), Q(Title));
    QWidget* Page = Box->parentWidget();
    Form->PageControl1->setCurrentWidget(Page);
    EXPECT_EQ(Box->geometry(), Page->rect());
    EXPECT_EQ(Box->size(), QSize(255, 215));  // 207 x 174 at the forced font
    // The whole page shows inside the tab control, and the tab control inside the window.
    const QRect Shown(Page->mapTo(Form.get(), QPoint(0, 0)), Page->size());
    EXPECT_TRUE(Form->PageControl1->geometry().translated(Form->centralWidget()->pos()).contains(Shown))
        << Shown.width() << "x" << Shown.height();
    EXPECT_TRUE(Form->rect().contains(Shown));
  }
}

TEST_F(Window, FixedWindowWithOnlyACloseButtonAndAnEightPointFont) {
  EXPECT_EQ(Form->windowTitle(), "Quillet");
  Qt::WindowFlags Flags = Form->windowFlags();
  EXPECT_TRUE(Flags & Qt::Window);
  EXPECT_TRUE(Flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(Flags & Qt::CustomizeWindowHint);
  EXPECT_FALSE(Flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(Flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(Flags & Qt::WindowType_Mask, Qt::Window);  // a normal top-level window, not a tool window
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  EXPECT_EQ(Form->minimumSize(), Form->maximumSize());
  EXPECT_EQ(Form->size(), Form->minimumSize());
  EXPECT_EQ(Form->font().pointSizeF(), 8);
}

TEST_F(Window, StartState) {
  EXPECT_EQ(Form->PageControl1->currentWidget(), Form->TabSheet2);
  EXPECT_TRUE(Form->CheckBox3->isChecked());
  EXPECT_FALSE(Form->CheckBox1->isChecked());
  EXPECT_FALSE(Form->CheckBox2->isChecked());
  EXPECT_TRUE(Form->Edit1->isReadOnly());
  EXPECT_TRUE(Form->Edit2->isReadOnly());
  EXPECT_EQ(Form->ProgressBar1->minimum(), 0);
  EXPECT_EQ(Form->ProgressBar1->maximum(), 100);
  EXPECT_EQ(Form->ProgressBar1->value(), 0);
  EXPECT_TRUE(Form->Button3->isEnabled());
  EXPECT_TRUE(Form->Button2->isEnabled());
  EXPECT_EQ(Form->ZipCask1.Name, "ZipCask1");
  EXPECT_FALSE(Form->ZipCask1.Options().CreateDirs);
  EXPECT_EQ(Form->ZipCask1.Options().StorePath, spNoPath);
  EXPECT_TRUE(Form->ZipCask1.Options().FlushBuffers);
  EXPECT_FALSE(Form->ZipCask1.ExtractCorruptedFiles);
  EXPECT_EQ(Form->ZipCask1.CompressionMode(), 1);
  EXPECT_FALSE(Form->ZipCask1.InMemory());
  EXPECT_FALSE(Form->ZipCask1.OnPassword);
}

struct TMenuCase {
  const char* Name;
  const char* Under;
  const char* Caption;  // nullptr: a separator; kLinkCaption: checked with the links
};

const char kLinkCaption[] = "(a page title and address)";

TEST_F(Window, MenuTree) {
  const TMenuCase Cases[] = {
      {"JAR1", "N1", "Jar -> JAD"},          {"jad2", "N1", "Каталог -> JAD"},
      {"N5", "N1", nullptr},                 {"N2", "N1", "Выход"},
      {"N7", "N6", "Встроить в оболочку"},   {"N8", "N6", "Удалить из оболочки"},
      {"N9", "N6", nullptr},                 {"N10", "N6", "Язык"},
      {"N11", "N10", "Русский"},             {"N12", "N10", "English (restart)"},
      {"N4", "N3", "О программе"},           {"OnLine1", "N3", "On-Line"},
      {"HomeSiteItem", "OnLine1", kLinkCaption}, {"ForumSiteItem", "OnLine1", kLinkCaption},
      {"JavaSiteItem", "OnLine1", kLinkCaption},
  };
  ASSERT_EQ(Form->menuBar(), Form->MainMenu1);
  std::vector<QString> Bar;
  for (QAction* A : Form->MainMenu1->actions()) Bar.push_back(A->text());
  EXPECT_EQ(Bar, (std::vector<QString>{Q("Файл"), Q("Настройка"), Q("Помощь")}));
  for (const char* Name : {"N1", "N6", "N10", "N3", "OnLine1"}) EXPECT_NE(Form->findChild<QMenu*>(Name), nullptr) << Name;

  std::map<std::string, int> Position;
  for (const TMenuCase& C : Cases) {
    auto* Under = Form->findChild<QMenu*>(C.Under);
    ASSERT_NE(Under, nullptr) << C.Under;
    QAction* Item = nullptr;
    if (auto* Sub = Form->findChild<QMenu*>(C.Name)) Item = Sub->menuAction();
    else Item = Form->findChild<QAction*>(C.Name);
    ASSERT_NE(Item, nullptr) << C.Name;
    const QList<QAction*> Items = Under->actions();
    // In the order of the tree.
    EXPECT_EQ(Items.indexOf(Item), Position[C.Under]++) << C.Name;
    EXPECT_EQ(Item->isSeparator(), C.Caption == nullptr) << C.Name;
    if (C.Caption && C.Caption != kLinkCaption) {
      EXPECT_EQ(Item->text(), Q(C.Caption)) << C.Name;
    }
  }
}

TEST_F(Window, CreateJadWithAMissingPathOnlySaysDone) {
  Form->Edit2->setText(QString::fromStdString(Dir.File("missing.jar")));
  QTest::mouseClick(Form->Button3, Qt::LeftButton);
  EXPECT_EQ(Form->StatusBar2->text(), Q("Готово"));
  EXPECT_TRUE(Prompts.Calls().empty());
  EXPECT_FALSE(FileExists(Dir.File("missing.jad")));
  Form->Edit2->setText(QString::fromStdString(Dir.Path()));  // a folder is no file
  QTest::mouseClick(Form->Button3, Qt::LeftButton);
  EXPECT_TRUE(Prompts.Calls().empty());
  EXPECT_EQ(Form->StatusBar2->text(), Q("Готово"));
}

TEST_F(Window, CreateJadLeavesAnExistingJadAloneWhenNotReplacing) {
  const std::string Jar = MakeJar("Game.jar");
  const std::string Jad = Dir.Write("Game.jad", "old JAD");
  Form->CheckBox3->setChecked(false);
  Form->Edit2->setText(QString::fromStdString(Jar));
  QTest::mouseClick(Form->Button3, Qt::LeftButton);
  EXPECT_EQ(ReadWholeFile(Jad), "old JAD");
  EXPECT_EQ(Form->StatusBar2->text(), Q("Готово"));
  EXPECT_TRUE(Prompts.Calls().empty());
}

TEST_F(Window, CreateJadMakesTheJadAndReplacesAnOldOne) {
  const std::string Jar = MakeJar("Game.JAR");
  const std::string Jad = Dir.Write("Game.jad", "old JAD");
  Form->Edit2->setText(QString::fromStdString(Jar));
  QTest::mouseClick(Form->Button3, Qt::LeftButton);
  EXPECT_EQ(ReadWholeFile(Jad), Manifest + "MIDlet-Jar-Size: " + std::to_string(FileSize(Jar)) +
                                    "\r\nMIDlet-Jar-URL: Game.JAR\r\n");
  EXPECT_EQ(Form->StatusBar2->text(), Q("Готово"));
  EXPECT_TRUE(Prompts.Calls().empty());
  EXPECT_TRUE(Form->Button3->isEnabled());
}

TEST_F(Window, AnErrorEndsTheCommandWithTheDefaultReport) {
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", Manifest).EditCentral([](TCentralHeader& H) { H.Crc32 ^= 1; });
  const std::string Jar = B.BuildTo(Dir.File("Bad.jar"));
  Form->Edit2->setText(QString::fromStdString(Jar));
  QTest::mouseClick(Form->Button3, Qt::LeftButton);
  EXPECT_EQ(Prompts.Texts(TPromptKind::Error),
            std::vector<std::string>{"ZipCask1: Invalid size or check sum of file - Native error: 00008."});
  EXPECT_EQ(Form->StatusBar2->text(), Q("Выберите файл..."));  // the command ended before
  EXPECT_FALSE(FileExists(Dir.File("Bad.jad")));
  EXPECT_TRUE(Form->Button3->isEnabled());
}

// A JAR named by a relative path: an error about its JAD names the JAD in full.
TEST_F(Window, ErrorsAboutTheJadNameItInFull) {
  MakeJar("Game.jar");
  const std::string Before = GetCurrentDir();
  ASSERT_EQ(::chdir(Dir.Path().c_str()), 0);
  const std::string Jad = GetCurrentDir() + "/Game.jad";
  ASSERT_EQ(::symlink("elsewhere.txt", Jad.c_str()), 0);
  Form->Edit2->setText("Game.jar");
  Form->Button3Click();
  ::chdir(Before.c_str());
  EXPECT_EQ(Prompts.Texts(TPromptKind::Error),
            std::vector<std::string>{"Cannot make the JAD of \"Game.jar\": \"" + Jad +
                                     "\" is a symbolic link, which is left as it is."});
  EXPECT_FALSE(FileExists(Dir.File("elsewhere.txt")));
}

// Records whether the starting commands were enabled while the password was asked for.
class TWatchingPrompts : public TScriptedPrompts {
public:
  bool AskPassword(const std::string& Caption, const std::string& Prompt, std::string& Value) override {
    Button3Enabled.push_back(Form1->Button3->isEnabled());
    Button2Enabled.push_back(Form1->Button2->isEnabled());
    return TScriptedPrompts::AskPassword(Caption, Prompt, Value);
  }
  std::vector<bool> Button3Enabled, Button2Enabled;
};

TEST_F(Window, StartingCommandsAreDisabledWhileAJadIsMade) {
  TWatchingPrompts Watch;
  TInstalledPrompts Installed(Watch);
  Watch.QueuePassword("secret");
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", Manifest).Encrypt("secret");
  const std::string Jar = B.BuildTo(Dir.File("Locked.jar"));
  Form->Edit2->setText(QString::fromStdString(Jar));
  QTest::mouseClick(Form->Button3, Qt::LeftButton);
  EXPECT_EQ(Watch.Button3Enabled, std::vector<bool>{false});
  EXPECT_EQ(Watch.Button2Enabled, std::vector<bool>{false});
  EXPECT_TRUE(Form->Button3->isEnabled());
  EXPECT_TRUE(Form->Button2->isEnabled());
  EXPECT_EQ(ReadWholeFile(Dir.File("Locked.jad")).substr(0, Manifest.size()), Manifest);
}

TEST_F(Window, JarMenuShowsTheFilePageAndTheFileDialog) {
  int Runs = 0;
  Form->OpenDialog1.Runner = [&](TOpenDialog& D) {
    ++Runs;
    EXPECT_EQ(Form->PageControl1->currentWidget(), Form->TabSheet1);
    EXPECT_EQ(D.Filter.substr(0, D.Filter.find(";;")).rfind("Jar-файлы (*.jar", 0), 0u) << D.Filter;
    D.FileName = "/games/not there yet.jar";
    return true;
  };
  Form->JAR1->trigger();
  EXPECT_EQ(Runs, 1);
  EXPECT_EQ(Form->PageControl1->currentWidget(), Form->TabSheet1);
  EXPECT_EQ(Form->Edit2->text(), "/games/not there yet.jar");

  Form->OpenDialog1.Runner = [](TOpenDialog& D) {
    D.FileName = "/ignored.jar";
    return false;  // cancelled
  };
  QTest::mouseClick(Form->Button4, Qt::LeftButton);
  EXPECT_EQ(Form->Edit2->text(), "/games/not there yet.jar");
}

TEST_F(Window, ExitEndsTheEventLoopWithZero) {
  QTimer Guard;  // ends a loop that Exit failed to end
  Guard.setSingleShot(true);
  QObject::connect(&Guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  Guard.start(5000);
  QTimer::singleShot(0, Form->N2, &QAction::trigger);
  EXPECT_EQ(QCoreApplication::exec(), 0);
}

// The command-line step of start-up with a window system.
TEST_F(Window, CommandLineWritesTheJadAndEndsWithZero) {
  const std::string Jar = MakeJar("Game.jar");
  Dir.Write("Game.jad", "old");
  EXPECT_EQ(Form->FormCreate(Jar), 0);
  EXPECT_EQ(ReadWholeFile(Dir.File("Game.jad")).substr(0, Manifest.size()), Manifest);
  EXPECT_EQ(Waits, std::vector<int>{100});
  EXPECT_TRUE(Prompts.Calls().empty());
  EXPECT_FALSE(Form->isVisible());
}

TEST_F(Window, CommandLinePathThatIsNoUtf8IsTakenByteForByte) {
  // A name from an old archive, in CP1251: the file manager passes its bytes as they are.
  const std::string Name = "\xE8\xE3\xF0\xE0";
  const std::string Jar = MakeJar(Name + ".jar");
  EXPECT_EQ(Form->FormCreate(Jar), 0);
  ASSERT_TRUE(FileExists(Dir.File(Name + ".jad")));
  EXPECT_EQ(ReadWholeFile(Dir.File(Name + ".jad")), Manifest + "MIDlet-Jar-Size: " + std::to_string(FileSize(Jar)) +
                                                        "\r\nMIDlet-Jar-URL: " + Name + ".jar\r\n");
  EXPECT_TRUE(Prompts.Calls().empty());
}

TEST_F(Window, CommandLineWithoutSuchFileShowsNothing) {
  EXPECT_EQ(Form->FormCreate(Dir.File("none.jar")), 2);
  EXPECT_TRUE(Prompts.Calls().empty());
  EXPECT_FALSE(FileExists(Dir.File("none.jad")));
}

TEST_F(Window, CommandLineCopyFailureShowsTheRussianErrorTextAndEndsWithOne) {
  ZipBuilder B;
  B.Add("hello.txt", "no manifest here");
  const std::string Jar = B.BuildTo(Dir.File("Bare.jar"));
  EXPECT_EQ(Form->FormCreate(Jar), 1);
  EXPECT_EQ(Prompts.Texts(TPromptKind::Message), std::vector<std::string>{"Непредвиденная ошибка"});
  EXPECT_FALSE(FileExists(Dir.File("Bare.jad")));
}

TEST_F(Window, CommandLineErrorReportGoesOnIntoTheWindow) {
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", Manifest).EditCentral([](TCentralHeader& H) { H.Crc32 ^= 1; });
  const std::string Jar = B.BuildTo(Dir.File("Bad.jar"));
  EXPECT_EQ(Form->FormCreate(Jar), std::nullopt);
  EXPECT_EQ(Prompts.Count(TPromptKind::Error), 1);
  EXPECT_EQ(Form->Edit2->text().toStdString(), Jar);
  EXPECT_EQ(Form->CheckBox3->text(), Q("Заменить существующий JAD"));
}

TEST_F(Window, NoArgumentMeansTheOrdinaryWindow) {
  EXPECT_EQ(Form->FormCreate(""), std::nullopt);
  EXPECT_TRUE(Prompts.Calls().empty());
  EXPECT_TRUE(Waits.empty());
  EXPECT_EQ(DoneText, "Готово");
  EXPECT_EQ(ErrorText, "Непредвиденная ошибка");
}

// What a caption needs: its text by the font's metrics plus the control's own indicator
// and margins.
QSize NeededFor(QWidget* W) {
  if (auto* B = qobject_cast<QPushButton*>(W)) {
    // The style's margins around the text, without its minimum button width.
    QStyleOptionButton Opt;
    Opt.initFrom(B);
    Opt.features = QStyleOptionButton::None;
    const QSize Text = B->fontMetrics().size(Qt::TextShowMnemonic, B->text());
    return B->style()->sizeFromContents(QStyle::CT_PushButton, &Opt, Text, B);
  }
  if (auto* G = qobject_cast<QGroupBox*>(W)) {
    const int Title = G->fontMetrics().horizontalAdvance(G->title());
    return QSize(Title + 2 * G->fontMetrics().averageCharWidth(), G->fontMetrics().height());
  }
  return W->sizeHint();  // labels, check boxes, status bars: text plus indicator and margins
}

void ExpectCaptionsFit(TForm1& Form) {
  const char* Names[] = {"Label2",    "Button4", "CheckBox3", "Button3",   "StatusBar2", "GroupBox1", "Label1",
                         "Button1",   "CheckBox1", "CheckBox2", "Button2", "StatusBar1", "GroupBox2"};
  for (const char* Name : Names) {
    auto* W = Form.findChild<QWidget*>(Name);
    ASSERT_NE(W, nullptr) << Name;
    const QSize Need = NeededFor(W);
    EXPECT_LE(Need.width(), W->width()) << Name;
    EXPECT_LE(Need.height(), W->height()) << Name;
  }
  QTabBar* Tabs = Form.PageControl1->tabBar();
  for (int I = 0; I < Tabs->count(); ++I)
    EXPECT_LE(Tabs->fontMetrics().horizontalAdvance(Tabs->tabText(I)), Tabs->tabRect(I).width()) << I;
}

TEST_F(Window, RussianCaptionsFit) {
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  ExpectCaptionsFit(*Form);
}

TEST_F(Window, EnglishCaptionsFit) {
  ApplyEnglish(*Form);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  ExpectCaptionsFit(*Form);
}

// Fontconfig with DejaVu Sans (fonts-dejavu-core) as the only font, without hinting.
std::string ForcedFontConfig(const std::string& CacheFolder) {
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
         "  <dir>" + kForcedFontFolder + "</dir>\n"
         "  <cachedir>" + CacheFolder + "</cachedir>\n"
         "  <match target=\"pattern\"><edit name=\"family\" mode=\"assign\" binding=\"strong\">"
         "<string>" + kForcedFont + "</string></edit></match>\n"
         "  <match target=\"font\"><edit name=\"hinting\" mode=\"assign\"><bool>false</bool></edit>"
         "<edit name=\"antialias\" mode=\"assign\"><bool>true</bool></edit></match>\n"
         "</fontconfig>\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // An ordinary start reads the language setting: never the user's own.
  static TTempDir Settings;
  qputenv("XDG_CONFIG_HOME", Settings.MakeDir("config").c_str());
  qputenv("XDG_CONFIG_DIRS", Settings.MakeDir("config-system").c_str());
  // One known font, unhinted, whatever the machine's fonts: the places are literals.
  qputenv("FONTCONFIG_FILE", Settings.Write("fonts.conf", ForcedFontConfig(Settings.MakeDir("font-cache"))).c_str());
  QApplication App(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
