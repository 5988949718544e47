#include "app/window/qt/open_dialog.h"

#include <QFileDialog>

bool TOpenDialog::Execute(QWidget* Owner) {
  if (Runner) return Runner(*this);
  QFileDialog Dialog(Owner);
  Dialog.setAcceptMode(QFileDialog::AcceptOpen);
  Dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList Filters = QString::fromStdString(Filter).split(";;");
  Dialog.setNameFilters(Filters);
  Dialog.selectNameFilter(Filters.value(0));
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return false;
  FileName = Dialog.selectedFiles().first().toStdString();
  return true;
}
