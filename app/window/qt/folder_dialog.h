#pragma once
// The folder browser of the folder page: a folder-only dialog owned by the window.
#include <functional>
#include <string>

class QWidget;
class TForm1;

class TFolderDialog {
public:
  std::string Title = "Choose your folder";  // in both languages
  std::string Folder;                        // the chosen folder's full path after Execute answered true

  // Shows the dialog, owned by Owner, starting at StartFolder when that is a folder, else
  // at the home folder; true when the user chose a folder.
  bool Execute(QWidget* Owner, const std::string& StartFolder);

  // Stands in for the dialog when set (tests): answers like Execute and may set Folder.
  std::function<bool(TFolderDialog&)> Runner;
};

// JAD2Click: shows the folder page, then the folder browser; Edit1 takes the chosen
// folder, or the empty text when the user cancels.
void ChooseBatchFolder(TForm1& Form);
