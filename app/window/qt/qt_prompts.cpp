#include "app/window/qt/qt_prompts.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

}  // namespace

std::unique_ptr<QMessageBox> MakePromptBox(TBoxKind Kind, const std::string& Text) {
  auto Box = std::make_unique<QMessageBox>();
  Box->setWindowTitle("Quillet");
  Box->setTextFormat(Qt::PlainText);  // file names are not markup
  Box->setText(Q(Text));
  switch (Kind) {
    case TBoxKind::bkMessage:
      Box->setIcon(QMessageBox::NoIcon);
      Box->setStandardButtons(QMessageBox::Ok);
      break;
    case TBoxKind::bkError:
      Box->setIcon(QMessageBox::Critical);
      Box->setStandardButtons(QMessageBox::Ok);
      break;
    case TBoxKind::bkOverwrite:
      Box->setIcon(QMessageBox::Question);
      Box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll | QMessageBox::NoToAll);
      Box->setDefaultButton(QMessageBox::No);
      break;
  }
  return Box;
}

void TQtPrompts::ShowMessage(const std::string& Text) { MakePromptBox(TBoxKind::bkMessage, Text)->exec(); }

void TQtPrompts::ShowError(const std::string& Text) { MakePromptBox(TBoxKind::bkError, Text)->exec(); }

TOverwriteAnswer TQtPrompts::ConfirmOverwrite(const std::string& Text) {
  switch (MakePromptBox(TBoxKind::bkOverwrite, Text)->exec()) {
    case QMessageBox::Yes: return TOverwriteAnswer::Yes;
    case QMessageBox::YesToAll: return TOverwriteAnswer::YesToAll;
    case QMessageBox::NoToAll: return TOverwriteAnswer::NoToAll;
    default: return TOverwriteAnswer::No;
  }
}

bool TQtPrompts::AskPassword(const std::string& Caption, const std::string& Prompt, std::string& Value) {
  bool Ok = false;
  QString Answer = QInputDialog::getText(nullptr, Q(Caption), Q(Prompt), QLineEdit::Password, Q(Value), &Ok);
  if (Ok) Value = Answer.toStdString();
  return Ok;
}
