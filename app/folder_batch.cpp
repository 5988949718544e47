#include "app/folder_batch.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <algorithm>
#include <string_view>

#include "app/interface_texts.h"
#include "app/main_window.h"
#include "app/process_messages.h"
#include "platform/FileServices.h"

namespace {

class TScan {
public:
  TScan(bool Recurse, TJarList& List, const TJarFound& Found) : Recurse_(Recurse), List_(List), Found_(Found) {}

  // False once the scan was told to end.
  bool Folder(std::string Path) {
    if (Path.empty() || Path.back() != '/') Path += '/';
    std::vector<TFolderEntry> Entries;
    // A listing cut short keeps what it read, as a listing handle would have.
    ListFolder(Path, Entries);
    for (const TFolderEntry& Entry : Entries) {
      if (Entry.Name == "." || Entry.Name == "..") continue;
      std::string EntryPath = Path + Entry.Name;
      if (Entry.IsLink) {
        if (!Linked(EntryPath)) return false;
      } else if (Entry.IsDir && Recurse_) {
        if (!Folder(std::move(EntryPath))) return false;
      } else {
        FileSetAttr(EntryPath, 0);  // a failure leaves the entry as it was
        if (!Visit(std::move(EntryPath))) return false;
      }
    }
    return true;
  }

private:
  // A link is taken as what it leads to, but never entered and never changed.
  bool Linked(std::string Path) {
    if (DirectoryExists(Path)) return Recurse_ || Visit(std::move(Path));
    if (FileExists(Path)) return Visit(std::move(Path));
    return true;  // leads nowhere: opening it as an archive would create its target
  }

  bool Visit(std::string Path) {
    if (!IsJarName(Path)) return true;
    List_.push_back(std::move(Path));
    return !Found_ || Found_(List_.size());
  }

  const bool Recurse_;
  TJarList& List_;
  const TJarFound& Found_;
};

// Painted at once: the one-second waits let no window messages run, and the text set
// before them is what the frozen window must show.
void ShowStatus(TForm1& Form, const std::string& Text) {
  Form.StatusBar1->setText(QString::fromStdString(Text));
  Form.StatusBar1->repaint();
}

}  // namespace

bool IsJarName(const std::string& Path) {
  if (Path.size() < 3) return false;
  const std::string_view Tail(Path.data() + Path.size() - 3, 3);
  return Tail == "jar" || Tail == "JAR";
}

void CollectJars(const std::string& Folder, bool Recurse, TJarList& List, const TJarFound& Found) {
  TScan(Recurse, List, Found).Folder(Folder);
}

bool RunJars(const TJarList& List, const TBatchHooks& Hooks) {
  std::string Status;
  for (const std::string& Path : List) {
    Hooks.MakeJad(Path, Hooks.Replace && Hooks.Replace(), Status);
    if (Hooks.ShowStatus) Hooks.ShowStatus(Status);
    if (Hooks.Step) Hooks.Step();
    if (Hooks.Stop && Hooks.Stop()) return false;
  }
  return true;
}

void RunFolderBatch(TForm1& Form) {
  const std::string Folder = Form.Edit1->text().toStdString();
  if (Folder.empty() || Form.Running()) return;
  TForm1::TRunGuard Guard(Form);

  Form.JarList.clear();
  ShowStatus(Form, ListingText);
  Form.Wait(1000);
  CollectJars(Folder, Form.CheckBox1->isChecked(), Form.JarList, [&Form](size_t Count) {
    ShowStatus(Form, FoundPrefix + ": " + std::to_string(Count));
    ProcessMessages();
    return !Form.StopRequested();
  });
  if (Form.StopRequested()) return;
  Form.Wait(1000);

  // Qt draws a range of 0 to 0 as a busy bar that never stops: an empty list shows an
  // empty bar instead.
  const int Count = static_cast<int>(Form.JarList.size());
  Form.ProgressBar1->setRange(0, std::max(Count, 1));
  Form.ProgressBar1->setValue(0);

  TBatchHooks Hooks;
  // Among many JARs a failure names the JAR it happened to.
  Hooks.MakeJad = [&Form](const std::string& Path, bool Replace, std::string& Status) {
    TJadMakeOptions Options;
    Options.NameTheJar = true;
    return Form.MakeJad(Path, Replace, Status, Options);
  };
  Hooks.Replace = [&Form] { return Form.CheckBox2->isChecked(); };
  Hooks.ShowStatus = [&Form](const std::string& Status) { ShowStatus(Form, Status); };
  Hooks.Step = [&Form] { Form.ProgressBar1->setValue(Form.ProgressBar1->value() + 1); };
  Hooks.Stop = [&Form] { return Form.StopRequested(); };
  if (RunJars(Form.JarList, Hooks)) ShowStatus(Form, DoneText);
}
