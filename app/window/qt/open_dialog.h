#pragma once
// OpenDialog1: the file-open dialog of the single-JAR page.
#include <functional>
#include <string>

class QWidget;

class TOpenDialog {
public:
  // Qt filter entries, the first selected when the dialog opens.
  std::string Filter = "Jar-файлы (*.jar *.JAR);;Все файлы (*)";
  std::string FileName;  // the chosen file's full path after Execute answered true

  // Shows the dialog, owned by Owner; true when the user confirmed a name, which need not
  // name an existing file.
  bool Execute(QWidget* Owner);

  // Stands in for the dialog when set (tests): answers like Execute and may set FileName.
  std::function<bool(TOpenDialog&)> Runner;
};
