// TForm1's layout: controls, places, captions, start state and the menu tree.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOptionTabWidgetFrame>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/about_links.h"
#include "app/design_metrics.h"
#include "app/main_window.h"

namespace {

template <class T>
T* Named(T* Object, const char* Name) {
  Object->setObjectName(Name);
  return Object;
}

// A status bar with one simple panel.
QLabel* NewStatusBar(QWidget* Parent, const char* Name) {
  QLabel* Bar = Named(new QLabel(Parent), Name);
  Bar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Bar->setIndent(2);
  Bar->setTextFormat(Qt::PlainText);
  return Bar;
}

// A page filled by its group box of the design's size.
QGroupBox* NewPageBox(QWidget* Page, const char* Title, const QSize& Size, const char* Name) {
  QGroupBox* Box = Named(new QGroupBox(Title, Page), Name);
  Box->setFixedSize(Size);
  auto* Fill = new QVBoxLayout(Page);
  Fill->setContentsMargins(0, 0, 0, 0);
  Fill->addWidget(Box);
  return Box;
}

// The tab control that the window's pages sit in.
class TPageControl : public QTabWidget {
public:
  using QTabWidget::QTabWidget;
  // Its size when its pages are to get Page exactly (its size hint can be a pixel or two
  // off with some styles).
  QSize SizeForPages(const QSize& Page) const {
    const QSize Probe = sizeHint();
    QStyleOptionTabWidgetFrame Option;
    initStyleOption(&Option);
    Option.rect = QRect(QPoint(0, 0), Probe);
    const QRect Contents = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &Option, this);
    return Page + (Probe - Contents.size());
  }
};

}  // namespace

void TForm1::CreateControls() {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setWindowTitle("Quillet");
  setFont(DesignFont());
  Scale_ = DesignScale(font());
  const double S = Scale_;
  auto Place = [S](QWidget* W, int Left, int Top, int Width, int Height) {
    W->setGeometry(DesignRect(Left, Top, Width, Height, S));
  };
  const QSize PageSize = DesignRect(0, 0, 207, 174, S).size();

  auto* Client = new QWidget(this);
  setCentralWidget(Client);
  auto* Pages = Named(new TPageControl(Client), "PageControl1");
  PageControl1 = Pages;

  TabSheet1 = Named(new QWidget, "TabSheet1");
  GroupBox1 = NewPageBox(TabSheet1, " Только Jar ", PageSize, "GroupBox1");
  Label2 = Named(new QLabel("Файл:", GroupBox1), "Label2");
  Place(Label2, 8, 16, 32, 13);
  Edit2 = Named(new QLineEdit(GroupBox1), "Edit2");
  Place(Edit2, 48, 13, 153, 21);
  Button4 = Named(new QPushButton("Открыть", GroupBox1), "Button4");
  Place(Button4, 126, 37, 75, 25);
  CheckBox3 = Named(new QCheckBox("Заменить существующий JAD", GroupBox1), "CheckBox3");
  Place(CheckBox3, 8, 72, 193, 17);
  Button3 = Named(new QPushButton("Создать JAD", GroupBox1), "Button3");
  Place(Button3, 8, 120, 193, 25);
  StatusBar2 = NewStatusBar(GroupBox1, "StatusBar2");
  Place(StatusBar2, 2, 153, 203, 19);

  TabSheet2 = Named(new QWidget, "TabSheet2");
  GroupBox2 = NewPageBox(TabSheet2, " Каталог ", PageSize, "GroupBox2");
  Label1 = Named(new QLabel("Каталог: ", GroupBox2), "Label1");
  Place(Label1, 5, 17, 47, 13);
  Edit1 = Named(new QLineEdit(GroupBox2), "Edit1");
  Place(Edit1, 56, 14, 145, 21);
  Button1 = Named(new QPushButton("Выбрать", GroupBox2), "Button1");
  Place(Button1, 128, 40, 75, 25);
  CheckBox1 = Named(new QCheckBox("Включая вложенные папки", GroupBox2), "CheckBox1");
  Place(CheckBox1, 8, 68, 193, 17);
  CheckBox2 = Named(new QCheckBox("Заменять существующие JAD", GroupBox2), "CheckBox2");
  Place(CheckBox2, 8, 88, 185, 17);
  Button2 = Named(new QPushButton("Начать", GroupBox2), "Button2");
  Place(Button2, 128, 106, 75, 23);
  ProgressBar1 = Named(new QProgressBar(GroupBox2), "ProgressBar1");
  Place(ProgressBar1, 2, 136, 203, 17);
  ProgressBar1->setTextVisible(false);
  StatusBar1 = NewStatusBar(GroupBox2, "StatusBar1");
  Place(StatusBar1, 2, 153, 203, 19);

  for (QLineEdit* Edit : {Edit1, Edit2}) Edit->setReadOnly(true);
  for (QLabel* Label : {Label1, Label2}) Label->setTextFormat(Qt::PlainText);

  PageControl1->addTab(TabSheet1, "Файл");
  PageControl1->addTab(TabSheet2, "Каталог");
  // The pages keep the design's size; the tab control and the client area grow around them.
  Pages->setFixedSize(Pages->SizeForPages(PageSize));
  Client->setFixedSize(PageControl1->size());

  CreateMenu();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  move(DesignRect(264, 168, 0, 0, S).topLeft());
}

void TForm1::CreateMenu() {
  MainMenu1 = Named(menuBar(), "MainMenu1");
  // The desktop's own menu font, as every other menu bar has it.
  QFont MenuFont = QApplication::font(MainMenu1);
  MenuFont.setFamily(MenuFont.family());
  MenuFont.setPointSizeF(MenuFont.pointSizeF());
  MainMenu1->setFont(MenuFont);
  N1 = Named(MainMenu1->addMenu("Файл"), "N1");
  JAR1 = Named(N1->addAction("Jar -> JAD"), "JAR1");
  jad2 = Named(N1->addAction("Каталог -> JAD"), "jad2");
  N5 = Named(N1->addSeparator(), "N5");
  N2 = Named(N1->addAction("Выход"), "N2");

  N6 = Named(MainMenu1->addMenu("Настройка"), "N6");
  N7 = Named(N6->addAction("Встроить в оболочку"), "N7");
  N8 = Named(N6->addAction("Удалить из оболочки"), "N8");
  N9 = Named(N6->addSeparator(), "N9");
  N10 = Named(N6->addMenu("Язык"), "N10");
  N11 = Named(N10->addAction("Русский"), "N11");
  N12 = Named(N10->addAction("English (restart)"), "N12");

  N3 = Named(MainMenu1->addMenu("Помощь"), "N3");
  N4 = Named(N3->addAction("О программе"), "N4");
  OnLine1 = Named(N3->addMenu("On-Line"), "OnLine1");
  HomeSiteItem = Named(OnLine1->addAction(QString::fromStdString(HomeSiteCaption())), "HomeSiteItem");
  ForumSiteItem = Named(OnLine1->addAction(QString::fromStdString(ForumSiteCaption())), "ForumSiteItem");
  JavaSiteItem = Named(OnLine1->addAction(QString::fromStdString(JavaSiteCaption())), "JavaSiteItem");
}

void TForm1::ConnectCommands() {
  connect(JAR1, &QAction::triggered, this, &TForm1::JAR1Click);
  connect(jad2, &QAction::triggered, this, &TForm1::JAD2Click);
  connect(N2, &QAction::triggered, this, &TForm1::N2Click);
  connect(N7, &QAction::triggered, this, &TForm1::N7Click);
  connect(N8, &QAction::triggered, this, &TForm1::N8Click);
  connect(N11, &QAction::triggered, this, &TForm1::N11Click);
  connect(N12, &QAction::triggered, this, &TForm1::N12Click);
  connect(N4, &QAction::triggered, this, &TForm1::N4Click);
  connect(HomeSiteItem, &QAction::triggered, this, &TForm1::HomeSiteItemClick);
  connect(ForumSiteItem, &QAction::triggered, this, &TForm1::ForumSiteItemClick);
  connect(JavaSiteItem, &QAction::triggered, this, &TForm1::JavaSiteItemClick);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
}

void TForm1::SetStartState() {
  PageControl1->setCurrentWidget(TabSheet2);
  CheckBox3->setChecked(true);
  CheckBox1->setChecked(false);
  CheckBox2->setChecked(false);
  Edit1->clear();
  Edit2->clear();
  StatusBar2->setText("Выберите файл...");
  StatusBar1->setText("Выберите папку...");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
}
