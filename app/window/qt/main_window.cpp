// TForm1's commands.
#include "app/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/command_line.h"
#include "app/error_report.h"
#include "app/interface_texts.h"
#include "app/about_links.h"
#include "app/language.h"
#include "app/process_messages.h"
#include "app/shell_verb.h"
#include "platform/FileServices.h"

TForm1* Form1 = nullptr;

TForm1::TForm1() {
  Form1 = this;  // valid from the start of the creation on
  Wait = [](int Milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds)); };
  ConfigureZipCask(ZipCask1);
  CreateControls();
  ConnectCommands();
  SetStartState();
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

std::optional<int> TForm1::FormCreate(const std::string& FirstArgument) {
  SetRussianTexts();
  if (!FirstArgument.empty()) {
    Edit2->setText(QString::fromStdString(FirstArgument));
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

TJadResult TForm1::MakeJad(const std::string& Path, bool Replace, std::string& Status,
                           const TJadMakeOptions& Options) {
  TRunGuard Guard(*this);
  return ::MakeJad(ZipCask1, Memo1, Path, Replace, Status, Options);
}

std::optional<TJadResult> TForm1::Button3Action() { return Button3Action(Edit2->text().toStdString()); }

std::optional<TJadResult> TForm1::Button3Action(const std::string& Path) {
  std::optional<TJadResult> Result;
  if (FileExists(Path)) {
    std::string Status;  // not shown
    Result = MakeJad(Path, CheckBox3->isChecked(), Status);
  }
  StatusBar2->setText(QString::fromStdString(DoneText));
  return Result;
}

TForm1::TRunGuard::TRunGuard(TForm1& Form) : Form_(Form) {
  if (Form_.RunDepth_++ == 0) Form_.SetStartingCommandsEnabled(false);
}

TForm1::TRunGuard::~TRunGuard() {
  if (--Form_.RunDepth_ == 0) Form_.SetStartingCommandsEnabled(true);
}

void TForm1::SetStartingCommandsEnabled(bool Enabled) {
  Button3->setEnabled(Enabled);
  Button2->setEnabled(Enabled);
}

void TForm1::closeEvent(QCloseEvent* Event) {
  // The event loop ends once the running JAD creation has returned to it.
  if (Running()) StopRequested_ = true;
  Event->accept();
}

void TForm1::JAR1Click() {
  PageControl1->setCurrentWidget(TabSheet1);
  Button4Click();
}

void TForm1::JAD2Click() {
  RunReported([this] { ChooseBatchFolder(*this); });
}

void TForm1::N2Click() {
  // Ends the program without the window's closing sequence; a running JAD creation
  // finishes first, since the event loop ends only when control returns to it.
  StopRequested_ = true;
  QCoreApplication::exit(0);
}

void TForm1::N7Click() {
  RunReported([] { RegisterShellVerb("jar", VerbName, ProgramPath()); });
}

void TForm1::N8Click() {
  UnregisterShellVerb("jar", VerbName);
}

void TForm1::N11Click() {
  RunReported([] { StoreLanguage(kRussian); });
}

void TForm1::N12Click() {
  // Takes effect at the next start.
  RunReported([] { StoreLanguage(kEnglish); });
}

void TForm1::N4Click() {
  ShowAboutBox(AboutText);
}

void TForm1::HomeSiteItemClick() {
  OpenPage(kHomePageAddress);
}

void TForm1::ForumSiteItemClick() {
  OpenPage(kForumAddress);
}

void TForm1::JavaSiteItemClick() {
  OpenPage(kJavaPageAddress);
}

void TForm1::Button1Click() { JAD2Click(); }

void TForm1::Button2Click() {
  RunReported([this] { RunFolderPage(); });
}

void TForm1::RunFolderPage() {
  const std::string Folder = Edit1->text().toStdString();
  if (Folder.empty() || Running()) return;
  TRunGuard Guard(*this);

  TFolderRunHooks Hooks;
  // Among many JARs a failure names the JAR it happened to.
  Hooks.Jars.MakeJad = [this](const std::string& Path, bool Replace, std::string& Status) {
    TJadMakeOptions Options;
    Options.NameTheJar = true;
    return MakeJad(Path, Replace, Status, Options);
  };
  Hooks.Jars.Replace = [this] { return CheckBox2->isChecked(); };
  Hooks.Jars.Step = [this] { ProgressBar1->setValue(ProgressBar1->value() + 1); };
  Hooks.Jars.Stop = [this] { return StopRequested(); };
  Hooks.Recurse = [this] { return CheckBox1->isChecked(); };
  // Painted at once: the one-second waits let no window messages run, and the text set
  // before them is what the frozen window must show.
  Hooks.ShowStatus = [this](const std::string& Text) {
    StatusBar1->setText(QString::fromStdString(Text));
    StatusBar1->repaint();
  };
  // Qt draws a range of 0 to 0 as a busy bar that never stops: an empty list shows an
  // empty bar instead.
  Hooks.StartProgress = [this](size_t Count) {
    ProgressBar1->setRange(0, std::max(static_cast<int>(Count), 1));
    ProgressBar1->setValue(0);
  };
  Hooks.Wait = [this](int Ms) { Wait(Ms); };
  Hooks.ProcessMessages = ProcessMessages;
  RunFolderBatch(Folder, JarList, Hooks);
}

void TForm1::Button3Click() {
  RunReported([this] { Button3Action(); });
}

void TForm1::Button4Click() {
  RunReported([this] {
    if (OpenDialog1.Execute(this)) Edit2->setText(QString::fromStdString(OpenDialog1.FileName));
  });
}
