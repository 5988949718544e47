// The window's form without a toolkit: its design table, its commands against a face that
// records what it is told to show, and the folder page's run against fake hooks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/jad/interface_texts.h"
#include "app/shell/shell_verb.h"
#include "app/window/folder_batch.h"
#include "app/window/form_design.h"
#include "app/window/language.h"
#include "app/window/main_form.h"
#include "platform/FileServices.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

using C = TFormControl;

// ---------------------------------------------------------------- the design

TEST(FormDesign, NamesEveryControlOnceInItsOrder) {
  const std::vector<TControlDesign>& Design = FormDesign();
  std::map<std::string, int> Names;
  for (size_t I = 0; I < Design.size(); ++I) {
    EXPECT_EQ(static_cast<size_t>(Design[I].Control), I) << Design[I].Name;
    EXPECT_EQ(&DesignOf(Design[I].Control), &Design[I]);
    ++Names[Design[I].Name];
  }
  EXPECT_EQ(Names.size(), Design.size());
  EXPECT_EQ(DesignOf(C::fcJavaSiteItem).Name, std::string("JavaSiteItem"));
}

// ---------------------------------------------------------------- the form on a face

// A face without widgets: it keeps each control's text, check mark and enabled state, and
// answers the dialogs as told.
class TRecordingForm : public TMainForm {
public:
  std::map<C, std::string> Texts;
  std::map<C, bool> Marks;
  std::map<C, bool> Enabled;
  std::vector<std::string> Log;  // the enabled states seen while a JAD is made, and more
  C Page = C::fcTabSheet1;
  int Maximum = 0, Position = -1;
  std::string DialogAnswer;  // "" cancels

  std::string ControlText(C Control) const override {
    auto It = Texts.find(Control);
    return It == Texts.end() ? "" : It->second;
  }
  void SetControlText(C Control, const std::string& Text) override { Texts[Control] = Text; }
  void PaintNow(C Control) override { Log.push_back("paint " + std::string(DesignOf(Control).Name)); }
  bool Checked(C Control) const override { return Marks.count(Control) && Marks.at(Control); }
  void SetChecked(C Control, bool Checked) override { Marks[Control] = Checked; }
  void SetEnabled(C Control, bool On) override { Enabled[Control] = On; }
  void ShowPage(C P) override { Page = P; }
  void SetProgressRange(int Max) override { Maximum = Max; }
  int ProgressPosition() const override { return Position; }
  void SetProgressPosition(int P) override { Position = P; }
  bool ChooseJarFile(std::string& Path) override { return Answer(Path); }
  bool ChooseFolder(const std::string& Start, std::string& Folder) override {
    Log.push_back("browse from " + Start);
    return Answer(Folder);
  }
  void ShowAboutBox(const std::string& Text) override { Log.push_back("about " + Text); }
  void OpenPage(const std::string& Address) override { Log.push_back("open " + Address); }
  void EndProgram() override { Log.push_back("end"); }
  void ProcessMessages() override {
    Log.push_back(std::string("pump ") + (Enabled[C::fcButton3] ? "on" : "off") + (Enabled[C::fcButton2] ? "on" : "off"));
  }
  void Start() { SetStartState(); }

private:
  bool Answer(std::string& Out) {
    if (DialogAnswer.empty()) return false;
    Out = DialogAnswer;
    return true;
  }
};

class Form : public ::testing::Test {
protected:
  void SetUp() override {
    F.Wait = [this](int Ms) { Waits.push_back(Ms); };
    F.Start();
  }
  TScriptedPromptsScope Prompts;
  TTempDir Dir;
  TRecordingForm F;
  std::vector<int> Waits;
};

TEST_F(Form, StartsOnTheFolderPageWithTheDesignsState) {
  EXPECT_EQ(F.Page, C::fcTabSheet2);
  EXPECT_TRUE(F.Checked(C::fcCheckBox3));
  EXPECT_FALSE(F.Checked(C::fcCheckBox1));
  EXPECT_FALSE(F.Checked(C::fcCheckBox2));
  EXPECT_EQ(F.ControlText(C::fcStatusBar2), "Выберите файл...");
  EXPECT_EQ(F.ControlText(C::fcStatusBar1), "Выберите папку...");
  EXPECT_EQ(F.Maximum, 100);
  EXPECT_EQ(F.Position, 0);
}

TEST_F(Form, CommandLineStepMakesTheJadWithItsCommandsHeld) {
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", "MIDlet-Name: Hello\r\n").Deflate();
  const std::string Jar = B.BuildTo(Dir.File("Hello.jar"));
  EXPECT_EQ(F.FormCreate(Jar), 0);
  EXPECT_EQ(F.ControlText(C::fcEdit2), Jar);
  EXPECT_EQ(F.ControlText(C::fcStatusBar2), "Готово");
  EXPECT_TRUE(FileExists(Dir.File("Hello.jad")));
  EXPECT_EQ(Waits, std::vector<int>{100});
  // Messages ran between the steps, Button3 and Button2 disabled meanwhile, then enabled.
  ASSERT_FALSE(F.Log.empty());
  for (const std::string& Entry : F.Log) EXPECT_EQ(Entry, "pump offoff");
  EXPECT_TRUE(F.Enabled[C::fcButton3]);
  EXPECT_TRUE(F.Enabled[C::fcButton2]);
  EXPECT_FALSE(F.Running());

  EXPECT_EQ(F.FormCreate(Dir.File("none.jar")), 2);
}

TEST_F(Form, DialogsMenuAndLinksReachTheFace) {
  F.DialogAnswer = "/some/Game.jar";
  F.JAR1Click();
  EXPECT_EQ(F.Page, C::fcTabSheet1);
  EXPECT_EQ(F.ControlText(C::fcEdit2), "/some/Game.jar");

  F.SetControlText(C::fcEdit1, "/was");
  F.DialogAnswer = "";
  F.JAD2Click();  // cancelled: the field is emptied
  EXPECT_EQ(F.Page, C::fcTabSheet2);
  EXPECT_EQ(F.ControlText(C::fcEdit1), "");
  EXPECT_EQ(F.Log.back(), "browse from /was");

  SetRussianTexts();
  F.N4Click();
  F.ForumSiteItemClick();
  F.N2Click();
  const std::vector<std::string> Tail(F.Log.end() - 3, F.Log.end());
  EXPECT_EQ(Tail, (std::vector<std::string>{"about " + AboutText, "open https://quillet.example.org/forum/", "end"}));
  EXPECT_TRUE(F.StopRequested());
}

TEST(FormTexts, TheRussianVerbIsTheOneWhoseEntrySpeaksRussian) {
  SetRussianTexts();
  EXPECT_EQ(VerbName, kRussianVerbName);
}

TEST_F(Form, EnglishGivesEveryControlItsDesignCaption) {
  ApplyEnglish(F);
  size_t Captions = 0;
  for (const TControlDesign& Control : FormDesign()) {
    if (!Control.English) continue;
    EXPECT_EQ(F.ControlText(Control.Control), Control.English) << Control.Name;
    ++Captions;
  }
  EXPECT_EQ(Captions, 27u);
  EXPECT_EQ(F.ControlText(C::fcForumSiteItem), "");
  EXPECT_EQ(ErrorText, "Error Creating JAD");
  SetRussianTexts();
}

// ---------------------------------------------------------------- the folder page's run

TEST(FolderPageRun, ShowsListingCounterStatusesAndDone) {
  SetRussianTexts();
  TTempDir Dir;
  Dir.Write("a.jar", "x");
  Dir.Write("b.jar", "x");
  std::vector<std::string> Shown, Made;
  std::vector<int> Waits;
  size_t Range = 99, Steps = 0;
  TFolderRunHooks H;
  H.Jars.MakeJad = [&](const std::string& Path, bool Replace, std::string& Status) {
    Made.push_back(Path.substr(Path.size() - 5) + (Replace ? "+" : "-"));
    Status = Made.size() == 1 ? "File exists " : "";
    return TJadResult::jrWritten;
  };
  H.Jars.Replace = [] { return true; };
  H.Jars.Step = [&] { ++Steps; };
  H.Recurse = [] { return false; };
  H.ShowStatus = [&](const std::string& T) { Shown.push_back(T); };
  H.StartProgress = [&](size_t N) { Range = N; };
  H.Wait = [&](int Ms) { Waits.push_back(Ms); };
  TJarList List{"stale"};
  RunFolderBatch(Dir.Path(), List, H);
  EXPECT_EQ(List.size(), 2u);
  EXPECT_EQ(Waits, (std::vector<int>{1000, 1000}));
  EXPECT_EQ(Range, 2u);
  EXPECT_EQ(Steps, 2u);
  EXPECT_EQ(Made.size(), 2u);
  EXPECT_EQ(Made[0].back(), '+');
  EXPECT_EQ(Shown, (std::vector<std::string>{"Создание списка JAR", "Найдено : 1", "Найдено : 2", "File exists ",
                                             "", "Готово"}));

  Shown.clear();
  RunFolderBatch("", List, H);  // no folder: nothing at all
  EXPECT_TRUE(Shown.empty());
}

}  // namespace
