#include "platform/FileStatus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Take(int Result, const struct stat& St, TFileStatus& Status) {
  if (Result != 0) return false;
  Status.Mode = St.st_mode;
  Status.Size = static_cast<int64_t>(St.st_size);
  Status.Device = static_cast<uint64_t>(St.st_dev);
  Status.Inode = static_cast<uint64_t>(St.st_ino);
  Status.Mine = St.st_uid == ::geteuid();
  Status.ModifiedAt = static_cast<int64_t>(St.st_mtim.tv_sec);
  Status.ModifiedNanos = St.st_mtim.tv_nsec;
  return true;
}

}  // namespace

bool TFileStatus::IsRegular() const { return S_ISREG(Mode); }
bool TFileStatus::IsFolder() const { return S_ISDIR(Mode); }
bool TFileStatus::IsLink() const { return S_ISLNK(Mode); }
bool TFileStatus::OwnerWritable() const { return (Mode & S_IWUSR) != 0; }

bool StatusOf(const std::string& Path, TFileStatus& Status) {
  struct stat St;
  return Take(::stat(Path.c_str(), &St), St, Status);
}

bool LinkStatusOf(const std::string& Path, TFileStatus& Status) {
  struct stat St;
  return Take(::lstat(Path.c_str(), &St), St, Status);
}

bool StatusOfOpen(int Fd, TFileStatus& Status) {
  struct stat St;
  return Take(::fstat(Fd, &St), St, Status);
}

bool StatusAt(int Folder, const std::string& Name, TFileStatus& Status, bool FollowLink) {
  struct stat St;
  return Take(::fstatat(Folder >= 0 ? Folder : AT_FDCWD, Name.c_str(), &St, FollowLink ? 0 : AT_SYMLINK_NOFOLLOW), St,
              Status);
}
