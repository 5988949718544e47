#include "app/scratch/scratch_sweep.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "app/scratch/scratch_folder.h"
#include "app/scratch/scratch_registry.h"
#include "platform/FileDescriptor.h"
#include "platform/FileServices.h"

namespace {

void SweepRoot(const std::string& Root, std::time_t Now) {
  std::vector<TFolderEntry> Entries;
  if (!ListFolder(Root, Entries)) return;
  const TFd RootDir(::open(Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!RootDir.Valid()) return;
  for (const TFolderEntry& E : Entries) {
    if (!E.IsDir || !IsScratchFolderName(E.Name)) continue;
    const TFd Dir(::openat(RootDir.Get(), E.Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!Dir.Valid()) continue;
    struct stat St;
    // The lock is free when its instance has gone, however long ago and whatever pid
    // came after it.
    if (::fstat(Dir.Get(), &St) == 0 && St.st_uid == ::geteuid() && St.st_mtime <= Now - kStaleScratchAge &&
        ::flock(Dir.Get(), LOCK_EX | LOCK_NB) == 0) {
      EmptyFolderAt(Dir.Get());
      struct stat Again;
      // Only the folder that was emptied, should the name have been taken since.
      if (::fstatat(RootDir.Get(), E.Name.c_str(), &Again, AT_SYMLINK_NOFOLLOW) == 0 && Again.st_ino == St.st_ino &&
          Again.st_dev == St.st_dev)
        ::unlinkat(RootDir.Get(), E.Name.c_str(), AT_REMOVEDIR);
    }
  }
}

}  // namespace

void RemoveStaleScratchFolders(const std::vector<std::string>& Roots, std::time_t Now) {
  std::vector<std::string> Seen;
  for (const std::string& Root : Roots) {
    if (std::find(Seen.begin(), Seen.end(), Root) != Seen.end()) continue;
    Seen.push_back(Root);
    SweepRoot(Root, Now);
  }
}
