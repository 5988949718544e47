// TForm1's layout: the design's controls, places and captions (form_design.h) made as Qt
// widgets, the menu tree and the commands' connections.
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

#include "app/window/qt/design_font.h"
#include "app/window/qt/main_window.h"

namespace {

using C = TFormControl;

QString Caption(TFormControl Control) { return QString::fromStdString(DesignOf(Control).Russian); }

// A status bar with one simple panel.
QLabel* NewStatusBar(QWidget* Parent) {
  QLabel* Bar = new QLabel(Parent);
  Bar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Bar->setIndent(2);
  Bar->setTextFormat(Qt::PlainText);
  return Bar;
}

// A page filled by its group box of the design's size.
QGroupBox* NewPageBox(QWidget* Page, TFormControl Control, const QSize& Size) {
  QGroupBox* Box = new QGroupBox(Caption(Control), Page);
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

template <class T>
T* TForm1::Bind(T* Object, TFormControl Id) {
  const TControlDesign& Design = DesignOf(Id);
  Object->setObjectName(Design.Name);
  if (Design.Width > 0) {
    if (auto* Widget = qobject_cast<QWidget*>(Object))
      Widget->setGeometry(DesignQRect(Design.Left, Design.Top, Design.Width, Design.Height, Scale_));
  }
  Controls_.at(static_cast<size_t>(Id)) = Object;
  return Object;
}

void TForm1::CreateControls() {
  Controls_.assign(FormDesign().size(), nullptr);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setWindowTitle(kFormCaption);
  setFont(DesignFont());
  Scale_ = DesignScale(font());
  const QSize PageSize = DesignQRect(0, 0, kPageWidth, kPageHeight, Scale_).size();

  auto* Client = new QWidget(this);
  setCentralWidget(Client);
  auto* Pages = Bind(new TPageControl(Client), C::fcPageControl1);
  PageControl1 = Pages;

  TabSheet1 = Bind(new QWidget, C::fcTabSheet1);
  GroupBox1 = Bind(NewPageBox(TabSheet1, C::fcGroupBox1, PageSize), C::fcGroupBox1);
  Label2 = Bind(new QLabel(Caption(C::fcLabel2), GroupBox1), C::fcLabel2);
  Edit2 = Bind(new QLineEdit(GroupBox1), C::fcEdit2);
  Button4 = Bind(new QPushButton(Caption(C::fcButton4), GroupBox1), C::fcButton4);
  CheckBox3 = Bind(new QCheckBox(Caption(C::fcCheckBox3), GroupBox1), C::fcCheckBox3);
  Button3 = Bind(new QPushButton(Caption(C::fcButton3), GroupBox1), C::fcButton3);
  StatusBar2 = Bind(NewStatusBar(GroupBox1), C::fcStatusBar2);

  TabSheet2 = Bind(new QWidget, C::fcTabSheet2);
  GroupBox2 = Bind(NewPageBox(TabSheet2, C::fcGroupBox2, PageSize), C::fcGroupBox2);
  Label1 = Bind(new QLabel(Caption(C::fcLabel1), GroupBox2), C::fcLabel1);
  Edit1 = Bind(new QLineEdit(GroupBox2), C::fcEdit1);
  Button1 = Bind(new QPushButton(Caption(C::fcButton1), GroupBox2), C::fcButton1);
  CheckBox1 = Bind(new QCheckBox(Caption(C::fcCheckBox1), GroupBox2), C::fcCheckBox1);
  CheckBox2 = Bind(new QCheckBox(Caption(C::fcCheckBox2), GroupBox2), C::fcCheckBox2);
  Button2 = Bind(new QPushButton(Caption(C::fcButton2), GroupBox2), C::fcButton2);
  ProgressBar1 = Bind(new QProgressBar(GroupBox2), C::fcProgressBar1);
  ProgressBar1->setTextVisible(false);
  StatusBar1 = Bind(NewStatusBar(GroupBox2), C::fcStatusBar1);

  for (QLineEdit* Edit : {Edit1, Edit2}) Edit->setReadOnly(true);
  for (QLabel* Label : {Label1, Label2}) Label->setTextFormat(Qt::PlainText);

  PageControl1->addTab(TabSheet1, Caption(C::fcTabSheet1));
  PageControl1->addTab(TabSheet2, Caption(C::fcTabSheet2));
  // The pages keep the design's size; the tab control and the client area grow around them.
  Pages->setFixedSize(Pages->SizeForPages(PageSize));
  Client->setFixedSize(PageControl1->size());

  CreateMenu();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  move(DesignQRect(kFormLeft, kFormTop, 0, 0, Scale_).topLeft());
}

void TForm1::CreateMenu() {
  MainMenu1 = Bind(menuBar(), C::fcMainMenu1);
  // The desktop's own menu font, as every other menu bar has it.
  QFont MenuFont = QApplication::font(MainMenu1);
  MenuFont.setFamily(MenuFont.family());
  MenuFont.setPointSizeF(MenuFont.pointSizeF());
  MainMenu1->setFont(MenuFont);
  auto TopMenu = [this](TFormControl Id) { return Bind(MainMenu1->addMenu(Caption(Id)), Id); };
  auto Menu = [this](QMenu* Parent, TFormControl Id) { return Bind(Parent->addMenu(Caption(Id)), Id); };
  auto Item = [this](QMenu* Parent, TFormControl Id) { return Bind(Parent->addAction(Caption(Id)), Id); };
  auto Separator = [this](QMenu* Parent, TFormControl Id) { return Bind(Parent->addSeparator(), Id); };

  N1 = TopMenu(C::fcN1);
  JAR1 = Item(N1, C::fcJAR1);
  jad2 = Item(N1, C::fcjad2);
  N5 = Separator(N1, C::fcN5);
  N2 = Item(N1, C::fcN2);

  N6 = TopMenu(C::fcN6);
  N7 = Item(N6, C::fcN7);
  N8 = Item(N6, C::fcN8);
  N9 = Separator(N6, C::fcN9);
  N10 = Menu(N6, C::fcN10);
  N11 = Item(N10, C::fcN11);
  N12 = Item(N10, C::fcN12);

  N3 = TopMenu(C::fcN3);
  N4 = Item(N3, C::fcN4);
  OnLine1 = Menu(N3, C::fcOnLine1);
  HomeSiteItem = Item(OnLine1, C::fcHomeSiteItem);
  ForumSiteItem = Item(OnLine1, C::fcForumSiteItem);
  JavaSiteItem = Item(OnLine1, C::fcJavaSiteItem);
}

void TForm1::ConnectCommands() {
  const std::pair<QAction*, void (TMainForm::*)()> Items[] = {
      {JAR1, &TMainForm::JAR1Click},
      {jad2, &TMainForm::JAD2Click},
      {N2, &TMainForm::N2Click},
      {N7, &TMainForm::N7Click},
      {N8, &TMainForm::N8Click},
      {N11, &TMainForm::N11Click},
      {N12, &TMainForm::N12Click},
      {N4, &TMainForm::N4Click},
      {HomeSiteItem, &TMainForm::HomeSiteItemClick},
      {ForumSiteItem, &TMainForm::ForumSiteItemClick},
      {JavaSiteItem, &TMainForm::JavaSiteItemClick},
  };
  for (const auto& [Action, Command] : Items)
    connect(Action, &QAction::triggered, this, [this, Command = Command] { (this->*Command)(); });
  const std::pair<QPushButton*, void (TMainForm::*)()> Buttons[] = {
      {Button1, &TMainForm::Button1Click},
      {Button2, &TMainForm::Button2Click},
      {Button3, &TMainForm::Button3Click},
      {Button4, &TMainForm::Button4Click},
  };
  for (const auto& [Button, Command] : Buttons)
    connect(Button, &QPushButton::clicked, this, [this, Command = Command] { (this->*Command)(); });
}
