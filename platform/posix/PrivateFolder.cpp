#include "platform/PrivateFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/FileServices.h"
#include "platform/ScratchRegistry.h"

bool MakePrivateFolder(const std::string& Parent, const std::string& Prefix, std::string& Path, TFd& Folder,
                       int& Error) {
  std::string Template = (Parent == "/" ? std::string() : Parent) + "/" + Prefix + "XXXXXX";
  if (!::mkdtemp(Template.data())) {  // mode 0700
    Error = errno;
    return false;
  }
  TFd Dir(::open(Template.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!Dir.Valid()) {
    Error = errno;
    ::rmdir(Template.c_str());
    return false;
  }
  // Where the file system has no locks, another process cannot take this lock either and
  // leaves the folder alone.
  ::flock(Dir.Get(), LOCK_EX | LOCK_NB);
  Path = Template;
  Folder = std::move(Dir);
  return true;
}

void RemoveAbandonedFolders(const std::string& Parent, const std::function<bool(const std::string&)>& Picked,
                            std::time_t Oldest) {
  std::vector<TFolderEntry> Entries;
  if (!ListFolder(Parent, Entries)) return;
  const TFd ParentDir(::open(Parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!ParentDir.Valid()) return;
  for (const TFolderEntry& E : Entries) {
    if (!E.IsDir || !Picked(E.Name)) continue;
    const TFd Dir(::openat(ParentDir.Get(), E.Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!Dir.Valid()) continue;
    struct stat St;
    // The lock is free when its process has gone, however long ago and whatever pid
    // came after it.
    if (::fstat(Dir.Get(), &St) == 0 && St.st_uid == ::geteuid() && St.st_mtime <= Oldest &&
        ::flock(Dir.Get(), LOCK_EX | LOCK_NB) == 0) {
      EmptyFolderAt(Dir.Get());
      struct stat Again;
      // Only the folder that was emptied, should the name have been taken since.
      if (::fstatat(ParentDir.Get(), E.Name.c_str(), &Again, AT_SYMLINK_NOFOLLOW) == 0 &&
          Again.st_ino == St.st_ino && Again.st_dev == St.st_dev)
        ::unlinkat(ParentDir.Get(), E.Name.c_str(), AT_REMOVEDIR);
    }
  }
}
