#include "app/window/folder_batch.h"

#include <algorithm>

#include "app/jad/interface_texts.h"
#include "app/jad/jar_name.h"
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

}  // namespace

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

void RunFolderBatch(const std::string& Folder, TJarList& List, const TFolderRunHooks& Hooks) {
  if (Folder.empty()) return;
  const auto Stopped = [&Hooks] { return Hooks.Jars.Stop && Hooks.Jars.Stop(); };
  const auto Show = [&Hooks](const std::string& Text) {
    if (Hooks.ShowStatus) Hooks.ShowStatus(Text);
  };
  const auto Wait = [&Hooks](int Ms) {
    if (Hooks.Wait) Hooks.Wait(Ms);
  };

  List.clear();
  Show(ListingText);
  Wait(1000);
  CollectJars(Folder, Hooks.Recurse && Hooks.Recurse(), List, [&](size_t Count) {
    Show(FoundPrefix + ": " + std::to_string(Count));
    if (Hooks.ProcessMessages) Hooks.ProcessMessages();
    return !Stopped();
  });
  if (Stopped()) return;
  Wait(1000);

  if (Hooks.StartProgress) Hooks.StartProgress(List.size());
  TBatchHooks Turns = Hooks.Jars;
  Turns.ShowStatus = Show;
  if (RunJars(List, Turns)) Show(DoneText);
}
