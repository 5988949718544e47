#pragma once
// TForm1, the main window's Qt face: the controls (named as in the window's design), its
// menu and dialogs, bound to the form's commands (window/main_form.h). Form1 is the one
// instance.
#include <QMainWindow>

#include <string>
#include <vector>

#include "app/window/main_form.h"
#include "app/window/qt/folder_dialog.h"
#include "app/window/qt/open_dialog.h"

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

class TForm1 : public QMainWindow, public TMainForm {
  Q_OBJECT

public:
  TForm1();
  ~TForm1() override;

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

  // The dialogs.
  TOpenDialog OpenDialog1;
  TFolderDialog FolderDialog;  // the folder browser of the folder page

  // The form's face.
  std::string ControlText(TFormControl Control) const override;
  void SetControlText(TFormControl Control, const std::string& Text) override;
  void PaintNow(TFormControl Control) override;
  bool Checked(TFormControl Control) const override;
  void SetChecked(TFormControl Control, bool Checked) override;
  void SetEnabled(TFormControl Control, bool Enabled) override;
  void ShowPage(TFormControl Page) override;
  void SetProgressRange(int Maximum) override;
  int ProgressPosition() const override;
  void SetProgressPosition(int Position) override;
  bool ChooseJarFile(std::string& Path) override;
  bool ChooseFolder(const std::string& StartFolder, std::string& Folder) override;
  void ShowAboutBox(const std::string& Text) override;
  void OpenPage(const std::string& Address) override;
  void EndProgram() override;
  void ProcessMessages() override;

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  // Layout (main_window_layout.cpp).
  void CreateControls();
  void CreateMenu();
  void ConnectCommands();
  // Names Object after the design's control and binds it to it.
  template <class T>
  T* Bind(T* Object, TFormControl Control);
  QObject* Control(TFormControl Control) const;

  double Scale_ = 1;
  std::vector<QObject*> Controls_;  // by TFormControl
};

extern TForm1* Form1;
