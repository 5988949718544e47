// TMainForm's commands.
#include "app/window/main_form.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/jad/about_text.h"
#include "app/jad/error_report.h"
#include "app/jad/exit_status.h"
#include "app/jad/interface_texts.h"
#include "app/jad/zip_cask_settings.h"
#include "app/shell/language_store.h"
#include "app/shell/shell_verb.h"
#include "app/window/language.h"
#include "platform/FileServices.h"

using C = TFormControl;

TMainForm::TMainForm() {
  Wait = [](int Milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds)); };
  ConfigureZipCask(ZipCask1);
}

void TMainForm::SetStartState() {
  ShowPage(C::fcTabSheet2);
  SetChecked(C::fcCheckBox3, true);
  SetChecked(C::fcCheckBox1, false);
  SetChecked(C::fcCheckBox2, false);
  SetControlText(C::fcEdit1, "");
  SetControlText(C::fcEdit2, "");
  SetControlText(C::fcStatusBar2, "Выберите файл...");
  SetControlText(C::fcStatusBar1, "Выберите папку...");
  SetProgressRange(100);
  SetProgressPosition(0);
}

std::optional<int> TMainForm::FormCreate(const std::string& FirstArgument) {
  SetRussianTexts();
  if (!FirstArgument.empty()) {
    SetControlText(C::fcEdit2, FirstArgument);
    try {
      std::optional<TJadResult> Result = Button3Action(FirstArgument);
      Wait(100);
      return ExitStatusFor(Result);
    } catch (const std::exception& Error) {
      // Reported; the program goes on into the window, in Russian.
      ShowErrorReport(Error);
      return std::nullopt;
    }
  }
  // A stored value that is no string is reported; the window stays Russian.
  RunReported([this] { LanguageStep(*this); });
  return std::nullopt;
}

TJadResult TMainForm::MakeJad(const std::string& Path, bool Replace, std::string& Status,
                              const TJadMakeOptions& Options) {
  TRunGuard Guard(*this);
  TJadMakeOptions Pumped = Options;
  if (!Pumped.Pump) Pumped.Pump = [this] { ProcessMessages(); };
  return ::MakeJad(ZipCask1, Memo1, Path, Replace, Status, Pumped);
}

std::optional<TJadResult> TMainForm::Button3Action() { return Button3Action(ControlText(C::fcEdit2)); }

std::optional<TJadResult> TMainForm::Button3Action(const std::string& Path) {
  std::optional<TJadResult> Result;
  if (FileExists(Path)) {
    std::string Status;  // not shown
    Result = MakeJad(Path, Checked(C::fcCheckBox3), Status);
  }
  SetControlText(C::fcStatusBar2, DoneText);
  return Result;
}

TMainForm::TRunGuard::TRunGuard(TMainForm& Form) : Form_(Form) {
  if (Form_.RunDepth_++ == 0) Form_.SetStartingCommandsEnabled(false);
}

TMainForm::TRunGuard::~TRunGuard() {
  if (--Form_.RunDepth_ == 0) Form_.SetStartingCommandsEnabled(true);
}

void TMainForm::SetStartingCommandsEnabled(bool Enabled) {
  SetEnabled(C::fcButton3, Enabled);
  SetEnabled(C::fcButton2, Enabled);
}

void TMainForm::FormClose() {
  // The event loop ends once the running JAD creation has returned to it.
  if (Running()) StopRequested_ = true;
}

void TMainForm::JAR1Click() {
  ShowPage(C::fcTabSheet1);
  Button4Click();
}

void TMainForm::JAD2Click() {
  RunReported([this] { ChooseBatchFolder(); });
}

void TMainForm::ChooseBatchFolder() {
  ShowPage(C::fcTabSheet2);
  std::string Folder;
  const bool Chosen = ChooseFolder(ControlText(C::fcEdit1), Folder);
  SetControlText(C::fcEdit1, Chosen ? Folder : std::string());
}

void TMainForm::N2Click() {
  // Ends the program without the window's closing sequence; a running JAD creation
  // finishes first, since the event loop ends only when control returns to it.
  StopRequested_ = true;
  EndProgram();
}

void TMainForm::N7Click() {
  RunReported([] { RegisterShellVerb("jar", VerbName, ProgramPath()); });
}

void TMainForm::N8Click() { UnregisterShellVerb("jar", VerbName); }

void TMainForm::N11Click() {
  RunReported([] { StoreLanguage(kRussian); });
}

void TMainForm::N12Click() {
  // Takes effect at the next start.
  RunReported([] { StoreLanguage(kEnglish); });
}

void TMainForm::N4Click() { ShowAboutBox(AboutText); }

void TMainForm::HomeSiteItemClick() { OpenPage(kHomePageAddress); }

void TMainForm::ForumSiteItemClick() { OpenPage(kForumAddress); }

void TMainForm::JavaSiteItemClick() { OpenPage(kJavaPageAddress); }

void TMainForm::Button1Click() { JAD2Click(); }

void TMainForm::Button2Click() {
  RunReported([this] { RunFolderPage(); });
}

void TMainForm::RunFolderPage() {
  const std::string Folder = ControlText(C::fcEdit1);
  if (Folder.empty() || Running()) return;
  TRunGuard Guard(*this);

  TFolderRunHooks Hooks;
  // Among many JARs a failure names the JAR it happened to.
  Hooks.Jars.MakeJad = [this](const std::string& Path, bool Replace, std::string& Status) {
    TJadMakeOptions Options;
    Options.NameTheJar = true;
    return MakeJad(Path, Replace, Status, Options);
  };
  Hooks.Jars.Replace = [this] { return Checked(C::fcCheckBox2); };
  Hooks.Jars.Step = [this] { SetProgressPosition(ProgressPosition() + 1); };
  Hooks.Jars.Stop = [this] { return StopRequested(); };
  Hooks.Recurse = [this] { return Checked(C::fcCheckBox1); };
  // Painted at once: the one-second waits let no window messages run, and the text set
  // before them is what the frozen window must show.
  Hooks.ShowStatus = [this](const std::string& Text) {
    SetControlText(C::fcStatusBar1, Text);
    PaintNow(C::fcStatusBar1);
  };
  // An empty list shows an empty bar (a range of 0 to 0 can be drawn as a busy bar).
  Hooks.StartProgress = [this](size_t Count) {
    SetProgressRange(std::max(static_cast<int>(Count), 1));
    SetProgressPosition(0);
  };
  Hooks.Wait = [this](int Ms) { Wait(Ms); };
  Hooks.ProcessMessages = [this] { ProcessMessages(); };
  RunFolderBatch(Folder, JarList, Hooks);
}

void TMainForm::Button3Click() {
  RunReported([this] { Button3Action(); });
}

void TMainForm::Button4Click() {
  RunReported([this] {
    std::string Path;
    if (ChooseJarFile(Path)) SetControlText(C::fcEdit2, Path);
  });
}
