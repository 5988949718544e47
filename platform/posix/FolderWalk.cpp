#include "platform/FolderWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

TItemKind KindOfType(unsigned char Type) {
  switch (Type) {
    case DT_UNKNOWN: return TItemKind::ikUnknown;
    case DT_DIR: return TItemKind::ikFolder;
    case DT_REG: return TItemKind::ikFile;
    case DT_LNK: return TItemKind::ikLink;
    default: return TItemKind::ikOther;
  }
}

}  // namespace

TFd OpenFolder(const std::string& Path) { return TFd(::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); }

TFd OpenFolderBelow(int Parent, const std::string& Name) {
  return TFd(::openat(Parent, Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool ListOpenFolder(int Fd, std::vector<TFolderItem>& Items, std::string& Error) {
  // A listing of its own (another thread may list the same folder), else, in a folder
  // that can be read but not entered, a copy of Fd.
  TFd Own(::openat(Fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!Own.Valid()) Own = TFd(::dup(Fd));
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
    Items.push_back({E->d_name, KindOfType(E->d_type)});
  }
  const int Failed = errno;
  ::closedir(D);
  if (Failed) Error = std::strerror(Failed);
  return Failed == 0 || !Items.empty();
}

TFd SameFolderAgain(int Folder) { return TFd(::dup(Folder)); }

TFd OpenFileIn(int Folder, const std::string& Name) {
  return TFd(::openat(Folder, Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
}

TFd OpenFileBeneath(int Root, const std::string& Relative) {
  open_how How = {};
  How.flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  How.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  // Without openat2 (before Linux 5.6) no link is followed at all.
  return TFd(static_cast<int>(::syscall(SYS_openat2, Root, Relative.c_str(), &How, sizeof How)));
}

std::string PathOfOpenFile(int Fd) { return "/proc/self/fd/" + std::to_string(Fd); }

TItemKind KindAt(int Fd, const std::string& Name, bool Follow) {
  struct stat St;
  if (::fstatat(Fd, Name.c_str(), &St, Follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) return TItemKind::ikUnknown;
  if (S_ISDIR(St.st_mode)) return TItemKind::ikFolder;
  if (S_ISREG(St.st_mode)) return TItemKind::ikFile;
  if (S_ISLNK(St.st_mode)) return TItemKind::ikLink;
  return TItemKind::ikOther;
}

size_t MaxPathBytes() { return PATH_MAX; }
