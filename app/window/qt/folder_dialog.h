#pragma once
// The folder browser of the folder page: a folder-only dialog owned by the window.
#include <functional>
#include <string>

class QWidget;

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
