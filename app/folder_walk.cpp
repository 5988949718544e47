#include "app/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "app/folder_batch.h"
#include "platform/FileDescriptor.h"
#include "platform/FileServices.h"

namespace {

struct TEntry {
  std::string Name;
  unsigned char Type;
};

class TWalk {
public:
  TWalk(bool Recurse, const TFoundJarSink& Sink, const TFolderEntered& Entered, size_t Prefix)
      : Recurse_(Recurse), Sink_(Sink), Entered_(Entered), Prefix_(Prefix) {}

  // Fd is the folder's own descriptor (kept by the caller); Path ends with "/".
  bool Folder(int Fd, const std::string& Path) {
    if (Entered_ && !Entered_(Path)) return false;
    std::vector<TEntry> Entries;
    std::string Error;
    if (!List(Fd, Entries, Error)) return Sink_({Path, "the folder cannot be read: " + Error});
    for (TEntry& E : Entries) {
      if (E.Name == "." || E.Name == "..") continue;
      std::string EntryPath = Path + E.Name;
      if (E.Type == DT_UNKNOWN) E.Type = TypeAt(Fd, E.Name, false);
      if (E.Type == DT_DIR) {
        if (!Recurse_) continue;
        const TFd Child(::openat(Fd, E.Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!Child.Valid()) {
          if (!Sink_({EntryPath + "/", "the folder cannot be read: " + std::string(std::strerror(errno))})) return false;
          continue;
        }
        if (!Folder(Child.Get(), EntryPath + "/")) return false;
        continue;
      }
      if (!IsJarName(E.Name)) continue;
      // A link is taken as what it leads to, but never entered.
      const unsigned char Target = E.Type == DT_LNK ? TypeAt(Fd, E.Name, true) : E.Type;
      if (Target == DT_DIR || Target == DT_UNKNOWN) continue;  // a folder, or leads nowhere
      std::string Problem;
      if (Target != DT_REG)
        Problem = "not a regular file";  // a FIFO or a device would block or never end
      else if (Prefix_ + EntryPath.size() + 4 >= PATH_MAX)
        Problem = PathTooLongProblem();
      if (!Sink_({std::move(EntryPath), std::move(Problem)})) return false;
    }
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
  const size_t Prefix_;  // what makes a relative path absolute
};

}  // namespace

std::string PathTooLongProblem() {
  return "the path is longer than the system allows for a file name (" + std::to_string(PATH_MAX) + " bytes)";
}

bool WalkJars(const std::string& Root, bool Recurse, const TFoundJarSink& Sink, const TFolderEntered& Entered,
              std::string& Error) {
  const TFd Fd(::open(Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!Fd.Valid()) {
    Error = std::strerror(errno);
    return false;
  }
  std::string Path = Root;
  if (Path.empty() || Path.back() != '/') Path += '/';
  const size_t Prefix = Path[0] == '/' ? 0 : GetCurrentDir().size() + 1;
  return TWalk(Recurse, Sink, Entered, Prefix).Folder(Fd.Get(), Path);
}
