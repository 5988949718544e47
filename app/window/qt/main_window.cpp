// TForm1's binding of its controls and dialogs to the form.
#include "app/window/qt/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>
#include <QUrl>

#include "app/window/qt/about_box.h"
#include "app/window/qt/process_messages.h"

TForm1* Form1 = nullptr;

TForm1::TForm1() {
  Form1 = this;  // valid from the start of the creation on
  CreateControls();
  ConnectCommands();
  SetStartState();
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::closeEvent(QCloseEvent* Event) {
  FormClose();
  Event->accept();
}

QObject* TForm1::Control(TFormControl Id) const { return Controls_.at(static_cast<size_t>(Id)); }

std::string TForm1::ControlText(TFormControl Id) const {
  if (auto* Edit = qobject_cast<QLineEdit*>(Control(Id))) return Edit->text().toStdString();
  if (auto* Label = qobject_cast<QLabel*>(Control(Id))) return Label->text().toStdString();
  return std::string();
}

void TForm1::SetControlText(TFormControl Id, const std::string& Text) {
  // Captions of any element of the window: menu titles, menu items, buttons and check
  // boxes, group boxes, labels and status bars, the pages' tabs; and the edit fields.
  QObject* Element = Control(Id);
  const QString Caption = QString::fromStdString(Text);
  if (auto* Menu = qobject_cast<QMenu*>(Element)) {
    Menu->setTitle(Caption);
  } else if (auto* Action = qobject_cast<QAction*>(Element)) {
    Action->setText(Caption);
  } else if (auto* Button = qobject_cast<QAbstractButton*>(Element)) {
    Button->setText(Caption);
  } else if (auto* Group = qobject_cast<QGroupBox*>(Element)) {
    Group->setTitle(Caption);
  } else if (auto* Label = qobject_cast<QLabel*>(Element)) {
    Label->setText(Caption);
  } else if (auto* Edit = qobject_cast<QLineEdit*>(Element)) {
    Edit->setText(Caption);
  } else if (auto* Page = qobject_cast<QWidget*>(Element)) {
    PageControl1->setTabText(PageControl1->indexOf(Page), Caption);
  }
}

void TForm1::PaintNow(TFormControl Id) {
  if (auto* Widget = qobject_cast<QWidget*>(Control(Id))) Widget->repaint();
}

bool TForm1::Checked(TFormControl Id) const {
  auto* Box = qobject_cast<QCheckBox*>(Control(Id));
  return Box && Box->isChecked();
}

void TForm1::SetChecked(TFormControl Id, bool Checked) {
  if (auto* Box = qobject_cast<QCheckBox*>(Control(Id))) Box->setChecked(Checked);
}

void TForm1::SetEnabled(TFormControl Id, bool Enabled) {
  if (auto* Widget = qobject_cast<QWidget*>(Control(Id))) Widget->setEnabled(Enabled);
  else if (auto* Action = qobject_cast<QAction*>(Control(Id))) Action->setEnabled(Enabled);
}

void TForm1::ShowPage(TFormControl Page) {
  if (auto* Widget = qobject_cast<QWidget*>(Control(Page))) PageControl1->setCurrentWidget(Widget);
}

void TForm1::SetProgressRange(int Maximum) { ProgressBar1->setRange(0, Maximum); }

int TForm1::ProgressPosition() const { return ProgressBar1->value(); }

void TForm1::SetProgressPosition(int Position) { ProgressBar1->setValue(Position); }

bool TForm1::ChooseJarFile(std::string& Path) {
  if (!OpenDialog1.Execute(this)) return false;
  Path = OpenDialog1.FileName;
  return true;
}

bool TForm1::ChooseFolder(const std::string& StartFolder, std::string& Folder) {
  if (!FolderDialog.Execute(this, StartFolder)) return false;
  Folder = FolderDialog.Folder;
  return true;
}

void TForm1::ShowAboutBox(const std::string& Text) { ::ShowAboutBox(Text); }

void TForm1::OpenPage(const std::string& Address) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(Address)));
}

void TForm1::EndProgram() { QCoreApplication::exit(0); }

void TForm1::ProcessMessages() { ::ProcessMessages(); }
