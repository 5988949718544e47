#include "platform/FolderWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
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
  TFd Own(::dup(Fd));  // the listing takes its descriptor; Fd stays for the caller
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

TItemKind KindAt(int Fd, const std::string& Name, bool Follow) {
  struct stat St;
  if (::fstatat(Fd, Name.c_str(), &St, Follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) return TItemKind::ikUnknown;
  if (S_ISDIR(St.st_mode)) return TItemKind::ikFolder;
  if (S_ISREG(St.st_mode)) return TItemKind::ikFile;
  if (S_ISLNK(St.st_mode)) return TItemKind::ikLink;
  return TItemKind::ikOther;
}

size_t MaxPathBytes() { return PATH_MAX; }
