// The Qt face of the prompt provider: what its boxes and its password dialog look like,
// answered as a user would answer them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "app/window/qt/qt_prompts.h"

namespace {

// Runs Act on the first modal dialog of type T once it shows.
template <class T>
void WhenShown(std::function<void(T*)> Act) {
  auto* Poll = new QTimer;
  QObject::connect(Poll, &QTimer::timeout, [Poll, Act] {
    if (auto* D = qobject_cast<T*>(QApplication::activeModalWidget())) {
      Poll->stop();
      Poll->deleteLater();
      Act(D);
    }
  });
  Poll->start(10);
}

TEST(QtPrompts, PlainMessageHasNoIconAndOneOk) {
  auto Box = MakePromptBox(TBoxKind::bkMessage, "Непредвиденная ошибка");
  EXPECT_EQ(Box->windowTitle(), "Quillet");
  EXPECT_EQ(Box->text(), QString::fromUtf8("Непредвиденная ошибка"));
  EXPECT_EQ(Box->icon(), QMessageBox::NoIcon);
  EXPECT_EQ(Box->standardButtons(), QMessageBox::Ok);
  EXPECT_EQ(Box->parentWidget(), nullptr);  // centred on the screen
}

TEST(QtPrompts, ErrorReportHasTheStopIconAndKeepsTextPlain) {
  auto Box = MakePromptBox(TBoxKind::bkError, "Cannot open file \"<b>x</b>.jar\". No such file or directory.");
  EXPECT_EQ(Box->windowTitle(), "Quillet");
  EXPECT_EQ(Box->icon(), QMessageBox::Critical);
  EXPECT_EQ(Box->standardButtons(), QMessageBox::Ok);
  EXPECT_EQ(Box->textFormat(), Qt::PlainText);
}

TEST(QtPrompts, OverwriteQuestionOffersFourAnswers) {
  auto Box = MakePromptBox(TBoxKind::bkOverwrite, "Replace?");
  EXPECT_EQ(Box->standardButtons(),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll | QMessageBox::NoToAll);
  const std::pair<QMessageBox::StandardButton, TOverwriteAnswer> Cases[] = {
      {QMessageBox::Yes, TOverwriteAnswer::Yes},
      {QMessageBox::No, TOverwriteAnswer::No},
      {QMessageBox::YesToAll, TOverwriteAnswer::YesToAll},
      {QMessageBox::NoToAll, TOverwriteAnswer::NoToAll},
  };
  TQtPrompts Face;
  for (const auto& [Button, Answer] : Cases) {
    WhenShown<QMessageBox>([B = Button](QMessageBox* M) { M->button(B)->click(); });
    EXPECT_EQ(Face.ConfirmOverwrite("Replace?"), Answer);
  }
}

TEST(QtPrompts, ShowMessageWaitsForOk) {
  bool Seen = false;
  WhenShown<QMessageBox>([&](QMessageBox* M) {
    Seen = M->text() == "Done" && M->icon() == QMessageBox::NoIcon;
    M->button(QMessageBox::Ok)->click();
  });
  TQtPrompts().ShowMessage("Done");
  EXPECT_TRUE(Seen);
}

TEST(QtPrompts, PasswordDialogIsMaskedAndPresetWithTheValue) {
  TQtPrompts Face;
  QString Caption, Prompt, Preset;
  QLineEdit::EchoMode Echo = QLineEdit::Normal;
  WhenShown<QInputDialog>([&](QInputDialog* D) {
    Caption = D->windowTitle();
    Prompt = D->labelText();
    Preset = D->textValue();
    Echo = D->textEchoMode();
    D->setTextValue("пароль");
    D->accept();
  });
  std::string Value = "old";
  EXPECT_TRUE(Face.AskPassword("Password for \"META-INF/MANIFEST.MF\"", "Enter password: ", Value));
  EXPECT_EQ(Value, "пароль");
  EXPECT_EQ(Caption, "Password for \"META-INF/MANIFEST.MF\"");
  EXPECT_EQ(Prompt, "Enter password: ");
  EXPECT_EQ(Preset, "old");
  EXPECT_EQ(Echo, QLineEdit::Password);

  WhenShown<QInputDialog>([](QInputDialog* D) { D->reject(); });
  Value = "kept";
  EXPECT_FALSE(Face.AskPassword("c", "p", Value));
  EXPECT_EQ(Value, "kept");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
