#include "app/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "app/folder_batch.h"
#include "app/jad_files.h"
#include "platform/FileDescriptor.h"
#include "platform/FileServices.h"

namespace {

struct TEntry {
  std::string Name;
  unsigned char Type;
};

// A share of the descriptors the process may have is held for the JARs' folders: the
// rest is the workers' (a JAR, a new JAD and its copy each) and the walk's own.
size_t HeldFolderBudget() {
  rlimit L;
  if (::getrlimit(RLIMIT_NOFILE, &L) != 0 || L.rlim_cur == RLIM_INFINITY) return 1024;
  return static_cast<size_t>(L.rlim_cur / 4);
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
    std::vector<TEntry> Entries;
    std::string Error;
    if (!List(Fd, Entries, Error)) return Sink_({Path, "the folder cannot be read: " + Error});
    bool HasJars = false;
    for (TEntry& E : Entries) {
      if (E.Name == "." || E.Name == "..") continue;
      std::string EntryPath = Path + E.Name;
      if (E.Type == DT_UNKNOWN) E.Type = TypeAt(Fd, E.Name, false);
      if (E.Type == DT_DIR) {
        if (!Recurse_) continue;
        TFd ChildFd(::openat(Fd, E.Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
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
      if (E.Type == DT_REG && Temporary_ && IsJadTemporaryName(E.Name) && Temporary_(Fd, E.Name)) continue;
      if (!IsJarName(E.Name)) continue;
      // A link is taken as what it leads to, but never entered.
      const unsigned char Target = E.Type == DT_LNK ? TypeAt(Fd, E.Name, true) : E.Type;
      if (Target == DT_DIR || Target == DT_UNKNOWN) continue;  // a folder, or leads nowhere
      std::string Problem;
      if (Target != DT_REG)
        Problem = "not a regular file";  // a FIFO or a device would block or never end
      else if (Prefix_ + EntryPath.size() + 4 >= PATH_MAX)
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
  // False when nothing could be read; a listing cut short keeps what it read, with Error.
  static bool List(int Fd, std::vector<TEntry>& Entries, std::string& Error) {
    TFd Own(::dup(Fd));  // the listing takes its descriptor; Fd stays for openat
    DIR* D = Own.Valid() ? ::fdopendir(Own.Get()) : nullptr;
    if (!D) {
      Error = std::strerror(errno);
      return false;
    }
    Own.Release();
    for (;;) {
      errno = 0;
      const struct dirent* E = ::readdir(D);
      if (!E) break;
      Entries.push_back({E->d_name, E->d_type});
    }
    const int Failed = errno;
    ::closedir(D);
    if (Failed) Error = std::strerror(Failed);
    return Failed == 0 || !Entries.empty();
  }

  static unsigned char TypeAt(int Fd, const std::string& Name, bool Follow) {
    struct stat St;
    if (::fstatat(Fd, Name.c_str(), &St, Follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
    if (S_ISDIR(St.st_mode)) return DT_DIR;
    if (S_ISREG(St.st_mode)) return DT_REG;
    if (S_ISLNK(St.st_mode)) return DT_LNK;
    return DT_FIFO;  // any other kind
  }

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
  return "the path is longer than the system allows for a file name (" + std::to_string(PATH_MAX) + " bytes)";
}

TWalkFolder::TWalkFolder(std::shared_ptr<const TWalkFolder> Parent, std::string Name, TFd Fd)
    : Parent_(std::move(Parent)), Name_(std::move(Name)), Fd_(std::move(Fd)) {
  struct stat St;
  if (Fd_.Valid() && ::fstat(Fd_.Get(), &St) == 0) {
    Device_ = St.st_dev;
    Inode_ = St.st_ino;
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
  TFd Fd(::openat(ParentFd, Name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat St;
  if (!Fd.Valid() || ::fstat(Fd.Get(), &St) != 0) return -1;
  if (St.st_dev != Device_ || St.st_ino != Inode_) {
    errno = ESTALE;
    return -1;
  }
  Opened = std::move(Fd);
  return Opened.Get();
}

bool WalkJars(const std::string& Root, bool Recurse, const TFoundJarSink& Sink, const TFolderEntered& Entered,
              const TTemporaryFound& Temporary, std::string& Error) {
  TFd Fd(::open(Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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
