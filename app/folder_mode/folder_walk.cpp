#include "app/folder_mode/folder_walk.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "app/jad/jad_files.h"
#include "app/jad/jar_name.h"
#include "platform/FileDescriptor.h"
#include "platform/FileServices.h"
#include "platform/FileStatus.h"
#include "platform/FolderWalk.h"
#include "platform/ProcessLimits.h"

namespace {

// A share of the descriptors the process may have is held for the JARs' folders: the
// rest is the workers' (a JAR, a new JAD and its copy each) and the walk's own.
size_t HeldFolderBudget() {
  const unsigned long Limit = OpenFileLimitOfProcess();
  return Limit == 0 ? 1024 : static_cast<size_t>(Limit / 4);
}

class TWalk {
public:
  TWalk(bool Recurse, const TFoundJarSink& Sink, const TFolderEntered& Entered, const TTemporaryFound& Temporary,
        size_t Prefix)
      : Recurse_(Recurse), Sink_(Sink), Entered_(Entered), Temporary_(Temporary), Prefix_(Prefix),
        Budget_(HeldFolderBudget()) {}

  // Here is the folder's own record, its descriptor open; Path ends with "/". Held: the
  // descriptor is to be kept for the run.
  bool Folder(const std::shared_ptr<TWalkFolder>& Here, const std::string& Path, bool& Held) {
    Held = false;
    if (Entered_ && !Entered_(Path)) return false;
    const int Fd = Here->Descriptor();
    std::vector<TFolderItem> Entries;
    std::string Error;
    if (!ListOpenFolder(Fd, Entries, Error)) return Sink_({Path, "the folder cannot be read: " + Error});
    bool HasJars = false;
    for (TFolderItem& E : Entries) {
      if (E.Name == "." || E.Name == "..") continue;
      std::string EntryPath = Path + E.Name;
      if (E.Kind == TItemKind::ikUnknown) E.Kind = KindAt(Fd, E.Name, false);
      if (E.Kind == TItemKind::ikFolder) {
        if (!Recurse_) continue;
        TFd ChildFd = OpenFolderBelow(Fd, E.Name);
        if (!ChildFd.Valid()) {
          if (!Sink_({EntryPath + "/", "the folder cannot be read: " + std::string(std::strerror(errno))})) return false;
          continue;
        }
        const auto Child = std::make_shared<TWalkFolder>(Here, E.Name, std::move(ChildFd));
        bool ChildHeld = false;
        const bool Go = Folder(Child, EntryPath + "/", ChildHeld);
        if (!ChildHeld) Child->LetGo();
        if (!Go) return false;
        continue;
      }
      if (E.Kind == TItemKind::ikFile && Temporary_ && IsJadTemporaryName(E.Name) && Temporary_(Fd, E.Name)) continue;
      if (!IsJarName(E.Name)) continue;
      // A link is taken as what it leads to, but never entered.
      const TItemKind Target = E.Kind == TItemKind::ikLink ? KindAt(Fd, E.Name, true) : E.Kind;
      if (Target == TItemKind::ikFolder || Target == TItemKind::ikUnknown) continue;  // a folder, or leads nowhere
      std::string Problem;
      if (Target != TItemKind::ikFile)
        Problem = "not a regular file";  // a FIFO or a device would block or never end
      else if (Prefix_ + EntryPath.size() + 4 >= MaxPathBytes())
        Problem = PathTooLongProblem();
      HasJars = HasJars || Problem.empty();
      if (!Sink_({std::move(EntryPath), std::move(Problem), Here, E.Name})) return false;
    }
    Held = HasJars && Held_ < Budget_;
    Held_ += Held;
    // A listing cut short: its JARs after the break are unknown, so the folder fails.
    return Error.empty() || Sink_({Path, "the folder could not be read to its end: " + Error});
  }

private:
  const bool Recurse_;
  const TFoundJarSink& Sink_;
  const TFolderEntered& Entered_;
  const TTemporaryFound& Temporary_;
  const size_t Prefix_;  // what makes a relative path absolute
  const size_t Budget_;  // of folder descriptors held for the run
  size_t Held_ = 0;
};

}  // namespace

std::string PathTooLongProblem() {
  return "the path is longer than the system allows for a file name (" + std::to_string(MaxPathBytes()) + " bytes)";
}

TWalkFolder::TWalkFolder(std::shared_ptr<const TWalkFolder> Parent, std::string Name, TFd Fd)
    : Parent_(std::move(Parent)), Name_(std::move(Name)), Fd_(std::move(Fd)) {
  TFileStatus St;
  if (Fd_.Valid() && StatusOfOpen(Fd_.Get(), St)) {
    Device_ = St.Device;
    Inode_ = St.Inode;
  }
}

int TWalkFolder::Open(TFd& Opened) const {
  if (Fd_.Valid()) return Fd_.Get();
  if (!Parent_) {
    errno = EBADF;
    return -1;
  }
  TFd Above;
  const int ParentFd = Parent_->Open(Above);
  if (ParentFd < 0) return -1;
  TFd Fd = OpenFolderBelow(ParentFd, Name_);
  TFileStatus St;
  if (!Fd.Valid() || !StatusOfOpen(Fd.Get(), St)) return -1;
  if (St.Device != Device_ || St.Inode != Inode_) {
    errno = ESTALE;
    return -1;
  }
  Opened = std::move(Fd);
  return Opened.Get();
}

bool WalkJars(const std::string& Root, bool Recurse, const TFoundJarSink& Sink, const TFolderEntered& Entered,
              const TTemporaryFound& Temporary, std::string& Error) {
  TFd Fd = OpenFolder(Root);
  if (!Fd.Valid()) {
    Error = std::strerror(errno);
    return false;
  }
  std::string Path = Root;
  if (Path.empty() || Path.back() != '/') Path += '/';
  const size_t Prefix = Path[0] == '/' ? 0 : GetCurrentDir().size() + 1;
  // The root's descriptor is always held: the folders that are not come again below it.
  const auto Top = std::make_shared<TWalkFolder>(nullptr, "", std::move(Fd));
  bool Held = false;
  return TWalk(Recurse, Sink, Entered, Temporary, Prefix).Folder(Top, Path, Held);
}
