#pragma once
// The window's design: each control of TForm1 by its name, its place on its page (design
// metrics, see design_metrics.h) and its caption in both languages. A face makes the
// controls this table names; the form refers to them by TFormControl.
#include <string>
#include <vector>

enum class TFormControl {
  fcPageControl1, fcTabSheet1, fcGroupBox1, fcLabel2, fcEdit2, fcButton4, fcCheckBox3, fcButton3,
  fcStatusBar2, fcTabSheet2, fcGroupBox2, fcLabel1, fcEdit1, fcButton1, fcCheckBox1, fcCheckBox2,
  fcButton2, fcProgressBar1, fcStatusBar1,
  fcMainMenu1, fcN1, fcJAR1, fcjad2, fcN5, fcN2, fcN6, fcN7, fcN8, fcN9, fcN10, fcN11, fcN12, fcN3,
  fcN4, fcOnLine1, fcHomeSiteItem, fcForumSiteItem, fcJavaSiteItem,
};

struct TControlDesign {
  TFormControl Control;
  const char* Name;  // the object name, as in the window's design
  // Place on its group box, in design pixels (none for pages, menus and the tab control).
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::string Russian;  // the caption the window is made with ("" for none)
  const char* English = nullptr;  // the caption the language step gives it; none: kept
};

// Every control, menu and page, in the order the window makes them.
const std::vector<TControlDesign>& FormDesign();
const TControlDesign& DesignOf(TFormControl Control);

// The window's caption, in both languages.
inline constexpr char kFormCaption[] = "Quillet";
// The size of each page (the group box that fills it), and the window's place on the screen.
inline constexpr int kPageWidth = 207, kPageHeight = 174;
inline constexpr int kFormLeft = 264, kFormTop = 168;
