// Pictures of the window for a person to look at: both pages, the open menus and the
// About box, in Russian (ru-*) and in English (en-*), written as PNG files into
// $QUILLET_SCREENSHOTS (scripts/screenshots.sh runs it under Xvfb). The language is
// stored in a settings folder of the test's own. Skipped when that variable is not set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include "app/jad/interface_texts.h"
#include "app/shell/language_store.h"
#include "app/window/language.h"
#include "app/window/qt/about_box.h"
#include "app/window/qt/main_window.h"
#include "support/TempDir.h"

namespace {

QString ShotFolder() { return qEnvironmentVariable("QUILLET_SCREENSHOTS"); }

void Save(const QPixmap& Picture, const QString& Name) {
  const QString Path = QDir(ShotFolder()).filePath(Name + ".png");
  ASSERT_TRUE(Picture.save(Path)) << Path.toStdString();
  std::printf("%s %dx%d\n", qPrintable(Path), Picture.width(), Picture.height());
}

// The screen around the window, so that open menus show too.
QPixmap AroundWindow(const TForm1& Form, int Extra) {
  const QRect Frame = Form.frameGeometry();
  return Form.screen()->grabWindow(0, Frame.x(), Frame.y(), Frame.width() + Extra, Frame.height() + Extra);
}

class Screenshots : public ::testing::TestWithParam<const char*> {};

TEST_P(Screenshots, BothPagesTheMenusAndTheAboutBox) {
  if (ShotFolder().isEmpty()) GTEST_SKIP() << "QUILLET_SCREENSHOTS is not set";
  QDir().mkpath(ShotFolder());
  const QString Prefix = QString(GetParam()) == kEnglish ? "en-" : "ru-";
  StoreLanguage(GetParam());
  TForm1 Form;
  // The start-up a user gets with that setting stored.
  ASSERT_EQ(Form.FormCreate(""), std::nullopt);
  Form.move(40, 40);
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  QTest::qWait(200);

  Save(Form.grab(), Prefix + "page-folder");
  Form.PageControl1->setCurrentWidget(Form.TabSheet1);
  Form.Edit2->setText("/home/user/Games/HelloMidlet.jar");
  QTest::qWait(100);
  Save(Form.grab(), Prefix + "page-file");

  const std::pair<QMenu*, const char*> Menus[] = {{Form.N1, "menu-file"}, {Form.N6, "menu-settings"},
                                                   {Form.N3, "menu-help"}};
  for (const auto& [Menu, Name] : Menus) {
    Form.MainMenu1->setActiveAction(Menu->menuAction());
    QTest::qWait(300);
    if (Menu == Form.N6) {
      Menu->setActiveAction(Form.N10->menuAction());
      Form.N10->popup(Menu->mapToGlobal(Menu->actionGeometry(Form.N10->menuAction()).topRight()));
      QTest::qWait(300);
    }
    if (Menu == Form.N3) {
      Menu->setActiveAction(Form.OnLine1->menuAction());
      Form.OnLine1->popup(Menu->mapToGlobal(Menu->actionGeometry(Form.OnLine1->menuAction()).topRight()));
      QTest::qWait(300);
    }
    Save(AroundWindow(Form, 420), Prefix + Name);
    for (QMenu* Open : {Form.N10, Form.OnLine1, Menu}) Open->close();
    QTest::qWait(100);
  }

  // The About box as N4 shows it, with its frame.
  auto Box = MakeAboutBox(AboutText);
  Box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Box.get()));
  QTest::qWait(200);
  const QRect Frame = Box->frameGeometry();
  Save(Box->screen()->grabWindow(0, Frame.x(), Frame.y(), Frame.width(), Frame.height()), Prefix + "about");
}

INSTANTIATE_TEST_SUITE_P(Languages, Screenshots, ::testing::Values(kRussian, kEnglish));

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static TTempDir Settings;  // never the user's own language setting
  qputenv("XDG_CONFIG_HOME", Settings.MakeDir("config").c_str());
  qputenv("XDG_CONFIG_DIRS", Settings.MakeDir("config-system").c_str());
  QApplication App(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
