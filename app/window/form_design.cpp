#include "app/window/form_design.h"

#include "app/window/about_links.h"

namespace {

using C = TFormControl;

std::vector<TControlDesign> MakeDesign() {
  // The start texts of the status bars are part of the start state (main_form.cpp).
  return {
      {C::fcPageControl1, "PageControl1"},
      {C::fcTabSheet1, "TabSheet1", 0, 0, 0, 0, "Файл", "File"},
      {C::fcGroupBox1, "GroupBox1", 0, 0, 0, 0, " Только Jar ", "Single JAR File"},
      {C::fcLabel2, "Label2", 8, 16, 32, 13, "Файл:", "File"},
      {C::fcEdit2, "Edit2", 48, 13, 153, 21},
      {C::fcButton4, "Button4", 126, 37, 75, 25, "Открыть", "Open..."},
      {C::fcCheckBox3, "CheckBox3", 8, 72, 193, 17, "Заменить существующий JAD", "Replace Existing JAD"},
      {C::fcButton3, "Button3", 8, 120, 193, 25, "Создать JAD", "Create JAD"},
      {C::fcStatusBar2, "StatusBar2", 2, 153, 203, 19, "", "Select Jar File..."},
      {C::fcTabSheet2, "TabSheet2", 0, 0, 0, 0, "Каталог", "Folder"},
      {C::fcGroupBox2, "GroupBox2", 0, 0, 0, 0, " Каталог ", "Folder"},
      {C::fcLabel1, "Label1", 5, 17, 47, 13, "Каталог: ", "Folder"},
      {C::fcEdit1, "Edit1", 56, 14, 145, 21},
      {C::fcButton1, "Button1", 128, 40, 75, 25, "Выбрать", "Open..."},
      {C::fcCheckBox1, "CheckBox1", 8, 68, 193, 17, "Включая вложенные папки", "Recurse Subdirectories"},
      {C::fcCheckBox2, "CheckBox2", 8, 88, 185, 17, "Заменять существующие JAD", "Replace Existing JAD"},
      {C::fcButton2, "Button2", 128, 106, 75, 23, "Начать", "Start"},
      {C::fcProgressBar1, "ProgressBar1", 2, 136, 203, 17},
      {C::fcStatusBar1, "StatusBar1", 2, 153, 203, 19, "", "Choose folder..."},
      // JAR1, OnLine1, the home and Java items are the same in both languages.
      {C::fcMainMenu1, "MainMenu1"},
      {C::fcN1, "N1", 0, 0, 0, 0, "Файл", "File"},
      {C::fcJAR1, "JAR1", 0, 0, 0, 0, "Jar -> JAD"},
      {C::fcjad2, "jad2", 0, 0, 0, 0, "Каталог -> JAD", "Folder -> JAD"},
      {C::fcN5, "N5"},
      {C::fcN2, "N2", 0, 0, 0, 0, "Выход", "Exit"},
      {C::fcN6, "N6", 0, 0, 0, 0, "Настройка", "Preferences"},
      {C::fcN7, "N7", 0, 0, 0, 0, "Встроить в оболочку", "Enable Explorer Context Menu"},
      {C::fcN8, "N8", 0, 0, 0, 0, "Удалить из оболочки", "Disable Explorer Context Menu"},
      {C::fcN9, "N9"},
      {C::fcN10, "N10", 0, 0, 0, 0, "Язык", "Language"},
      {C::fcN11, "N11", 0, 0, 0, 0, "Русский", "Russian"},
      {C::fcN12, "N12", 0, 0, 0, 0, "English (restart)", "English"},
      {C::fcN3, "N3", 0, 0, 0, 0, "Помощь", "Help"},
      {C::fcN4, "N4", 0, 0, 0, 0, "О программе", "About"},
      {C::fcOnLine1, "OnLine1", 0, 0, 0, 0, "On-Line"},
      {C::fcHomeSiteItem, "HomeSiteItem", 0, 0, 0, 0, HomeSiteCaption()},
      {C::fcForumSiteItem, "ForumSiteItem", 0, 0, 0, 0, ForumSiteCaption(), ""},  // blank, still opens the forum
      {C::fcJavaSiteItem, "JavaSiteItem", 0, 0, 0, 0, JavaSiteCaption()},
  };
}

}  // namespace

const std::vector<TControlDesign>& FormDesign() {
  static const std::vector<TControlDesign> Design = MakeDesign();
  return Design;
}

const TControlDesign& DesignOf(TFormControl Control) { return FormDesign()[static_cast<size_t>(Control)]; }
