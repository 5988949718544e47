#pragma once
// TForm1, the main window: its controls (named as in the window's design), its menu, its
// archive component and its commands. Form1 is the one instance.
#include <QMainWindow>

#include <functional>
#include <optional>
#include <string>

#include "app/folder_batch.h"
#include "app/folder_dialog.h"
#include "app/jad_maker.h"
#include "app/open_dialog.h"
#include "archive/ZipCask.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTabWidget;

class TForm1 : public QMainWindow {
  Q_OBJECT

public:
  TForm1();
  ~TForm1() override;

  // The creation handler: the Russian texts, then the command-line step for a non-empty
  // FirstArgument (the answer is then the exit status, unless an error report sends the
  // program on into the window), then the language step.
  std::optional<int> FormCreate(const std::string& FirstArgument);

  // MakeJad with the window's component and working buffer, its commands held while it runs.
  TJadResult MakeJad(const std::string& Path, bool Replace, std::string& Status, const TJadMakeOptions& Options = {});

  // The click action of Button3 without its error guard: MakeJad when Edit2 names an
  // existing file (the answer is its result; none when there is no such file), then
  // StatusBar2 shows DoneText.
  std::optional<TJadResult> Button3Action();
  // The same on Path, the path that Edit2 shows. The command line's path is taken as its
  // bytes: a name that is no UTF-8 does not survive Edit2's text.
  std::optional<TJadResult> Button3Action(const std::string& Path);

  // While a JAD creation or a folder run is under way, the commands that start another
  // one are disabled; closing the window or Exit meanwhile ends the program after it.
  class TRunGuard {
  public:
    explicit TRunGuard(TForm1& Form);
    ~TRunGuard();
    TRunGuard(const TRunGuard&) = delete;
    TRunGuard& operator=(const TRunGuard&) = delete;

  private:
    TForm1& Form_;
  };
  bool Running() const { return RunDepth_ > 0; }
  bool StopRequested() const { return StopRequested_; }

  // The design scale of the window's font (design_metrics.h).
  double Scale() const { return Scale_; }

  // Controls of the window's design.
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QPushButton* Button4 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QPushButton* Button3 = nullptr;
  QLabel* StatusBar2 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QPushButton* Button2 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* StatusBar1 = nullptr;

  // The menu.
  QMenuBar* MainMenu1 = nullptr;
  QMenu* N1 = nullptr;
  QAction* JAR1 = nullptr;
  QAction* jad2 = nullptr;
  QAction* N5 = nullptr;
  QAction* N2 = nullptr;
  QMenu* N6 = nullptr;
  QAction* N7 = nullptr;
  QAction* N8 = nullptr;
  QAction* N9 = nullptr;
  QMenu* N10 = nullptr;
  QAction* N11 = nullptr;
  QAction* N12 = nullptr;
  QMenu* N3 = nullptr;
  QAction* N4 = nullptr;
  QMenu* OnLine1 = nullptr;
  QAction* HomeSiteItem = nullptr;
  QAction* ForumSiteItem = nullptr;
  QAction* JavaSiteItem = nullptr;

  // Non-visual parts.
  TOpenDialog OpenDialog1;
  TFolderDialog FolderDialog;  // the folder browser of the folder page
  TZipCask ZipCask1{nullptr};
  std::string Memo1;  // the working buffer of the JAD composition
  TJarList JarList;   // the JARs of the last folder run

  // The waits of the commands (milliseconds); tests make them instant.
  std::function<void(int)> Wait;

public slots:
  void JAR1Click();
  void JAD2Click();
  void N2Click();
  void N7Click();
  void N8Click();
  void N11Click();
  void N12Click();
  void N4Click();
  void HomeSiteItemClick();
  void ForumSiteItemClick();
  void JavaSiteItemClick();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  // Layout (main_window_layout.cpp).
  void CreateControls();
  void CreateMenu();
  void ConnectCommands();
  void SetStartState();
  void SetStartingCommandsEnabled(bool Enabled);
  void RunFolderPage();  // Button2's action: the folder run on this page's widgets

  double Scale_ = 1;
  int RunDepth_ = 0;
  bool StopRequested_ = false;
};

extern TForm1* Form1;
