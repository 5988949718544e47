#include "app/window/qt/folder_dialog.h"

#include <QDir>
#include <QFileDialog>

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
