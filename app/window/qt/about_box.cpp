#include "app/window/qt/about_box.h"

#include <QMessageBox>

std::unique_ptr<QMessageBox> MakeAboutBox(const std::string& Text) {
  auto Box = std::make_unique<QMessageBox>();
  Box->setWindowTitle("Information");
  Box->setIcon(QMessageBox::Information);
  Box->setTextFormat(Qt::PlainText);
  // A plain-text label breaks lines at LF; a CR would show as a stray glyph.
  Box->setText(QString::fromStdString(Text).replace("\r\n", "\n"));
  Box->setStandardButtons(QMessageBox::Ok);
  return Box;
}

void ShowAboutBox(const std::string& Text) { MakeAboutBox(Text)->exec(); }
