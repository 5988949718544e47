#include "app/folder_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabWidget>

#include "app/main_window.h"

bool TFolderDialog::Execute(QWidget* Owner, const std::string& StartFolder) {
  if (Runner) return Runner(*this);
  const QString Start = QString::fromStdString(StartFolder);
  QFileDialog Dialog(Owner, QString::fromStdString(Title), !Start.isEmpty() && QDir(Start).exists() ? Start : QDir::homePath());
  Dialog.setFileMode(QFileDialog::Directory);
  Dialog.setOption(QFileDialog::ShowDirsOnly);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return false;
  Folder = Dialog.selectedFiles().first().toStdString();
  return true;
}

void ChooseBatchFolder(TForm1& Form) {
  Form.PageControl1->setCurrentWidget(Form.TabSheet2);
  const bool Chosen = Form.FolderDialog.Execute(&Form, Form.Edit1->text().toStdString());
  Form.Edit1->setText(Chosen ? QString::fromStdString(Form.FolderDialog.Folder) : QString());
}
