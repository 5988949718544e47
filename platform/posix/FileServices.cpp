#include "platform/FileServices.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// The last component of a path, trailing "/" ignored.
std::string BaseName(const std::string& Path) {
  size_t End = Path.size();
  while (End > 1 && Path[End - 1] == '/') --End;
  size_t Slash = Path.rfind('/', End == 0 ? 0 : End - 1);
  size_t Start = (Slash == std::string::npos) ? 0 : Slash + 1;
  if (Start > End) return std::string();
  return Path.substr(Start, End - Start);
}

}  // namespace

bool FileExists(const std::string& Path) {
  struct stat St;
  return !Path.empty() && ::stat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

bool DirectoryExists(const std::string& Path) {
  struct stat St;
  return !Path.empty() && ::stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

bool IsSymlink(const std::string& Path) {
  struct stat St;
  return !Path.empty() && ::lstat(Path.c_str(), &St) == 0 && S_ISLNK(St.st_mode);
}

std::string FileKindText(unsigned Mode) {
  switch (Mode & S_IFMT) {
    case S_IFREG: return "a file";
    case S_IFDIR: return "a folder";
    case S_IFLNK: return "a symbolic link";
    case S_IFIFO: return "a FIFO";
    case S_IFSOCK: return "a socket";
    case S_IFBLK: return "a block device";
    case S_IFCHR: return "a character device";
    default: return "no file";
  }
}

TEntryKind EntryKindOf(const std::string& Path) {
  struct stat St;
  if (Path.empty()) return TEntryKind::None;
  if (::lstat(Path.c_str(), &St) != 0) return errno == ENOENT ? TEntryKind::None : TEntryKind::Unknown;
  if (S_ISDIR(St.st_mode)) return TEntryKind::Folder;
  return S_ISLNK(St.st_mode) ? TEntryKind::Link : TEntryKind::Other;
}

bool FileNameFits(const std::string& Name) { return Name.size() <= NAME_MAX; }

bool MakeFolder(const std::string& Path) { return ::mkdir(Path.c_str(), 0777) == 0 || errno == EEXIST; }

int32_t FileGetAttr(const std::string& Path) {
  struct stat St;
  if (Path.empty()) return -1;
  if (::stat(Path.c_str(), &St) != 0 && ::lstat(Path.c_str(), &St) != 0) return -1;
  int32_t Attr = 0;
  if (!(St.st_mode & S_IWUSR)) Attr |= faReadOnly;
  if (S_ISDIR(St.st_mode)) Attr |= faDirectory;
  std::string Name = BaseName(Path);
  if (!Name.empty() && Name[0] == '.' && Name != "." && Name != "..") Attr |= faHidden;
  return Attr;
}

bool FileSetAttr(const std::string& Path, int32_t Attr) {
  struct stat St;
  if (Path.empty() || ::lstat(Path.c_str(), &St) != 0 || S_ISLNK(St.st_mode)) return false;
  mode_t Mode = St.st_mode & 07777;
  mode_t NewMode = (Attr & faReadOnly) ? (Mode & ~static_cast<mode_t>(0222)) : (Mode | S_IWUSR);
  if (NewMode == Mode) return true;
  // fchmodat with AT_SYMLINK_NOFOLLOW refuses a link that replaced the file meanwhile.
  if (::fchmodat(AT_FDCWD, Path.c_str(), NewMode, AT_SYMLINK_NOFOLLOW) == 0) return true;
  if (errno == ENOTSUP || errno == ENOSYS) {
    // No /proc to do it safely: check again and change by name.
    if (::lstat(Path.c_str(), &St) != 0 || S_ISLNK(St.st_mode)) return false;
    return ::chmod(Path.c_str(), NewMode) == 0;
  }
  return false;
}

int32_t FileAge(const std::string& Path) {
  struct stat St;
  if (Path.empty() || ::stat(Path.c_str(), &St) != 0) return -1;
  return UnixToDosDateTime(static_cast<int64_t>(St.st_mtim.tv_sec));
}

bool FileSetDate(int Fd, int32_t DosDateTime) {
  int64_t T = DosDateTimeToUnix(DosDateTime);
  if (T == -1 || Fd < 0) return false;
  struct timespec Times[2];
  Times[0].tv_sec = 0;
  Times[0].tv_nsec = UTIME_OMIT;  // access time stays
  Times[1].tv_sec = static_cast<time_t>(T);
  Times[1].tv_nsec = 0;
  return ::futimens(Fd, Times) == 0;
}

bool FileSetDate(const std::string& Path, int32_t DosDateTime) {
  int64_t T = DosDateTimeToUnix(DosDateTime);
  struct stat St;
  if (T == -1 || Path.empty() || ::lstat(Path.c_str(), &St) != 0 || S_ISLNK(St.st_mode)) return false;
  struct timespec Times[2];
  Times[0].tv_sec = 0;
  Times[0].tv_nsec = UTIME_OMIT;
  Times[1].tv_sec = static_cast<time_t>(T);
  Times[1].tv_nsec = 0;
  return ::utimensat(AT_FDCWD, Path.c_str(), Times, AT_SYMLINK_NOFOLLOW) == 0;
}

int64_t FileSize(const std::string& Path) {
  struct stat St;
  if (Path.empty() || ::stat(Path.c_str(), &St) != 0) return -1;
  return static_cast<int64_t>(St.st_size);
}

// Linux's unlink refuses a folder by itself (EISDIR), and removes a link, not its target.
bool DeleteFile(const std::string& Path) { return !Path.empty() && ::unlink(Path.c_str()) == 0; }

bool RemoveDir(const std::string& Path) { return !Path.empty() && ::rmdir(Path.c_str()) == 0; }

bool ForceDirectories(const std::string& Path) {
  if (Path.empty()) return false;
  std::string P = Path;
  while (P.size() > 1 && P.back() == '/') P.pop_back();
  if (DirectoryExists(P)) return true;
  for (size_t I = 1; I <= P.size(); ++I) {
    if (I == P.size() || P[I] == '/') {
      if (P[I - 1] == '/') continue;  // "//" in the middle
      std::string Part = P.substr(0, I);
      if (::mkdir(Part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
  }
  return DirectoryExists(P);
}

bool FlushFileBuffers(int Fd) { return Fd >= 0 && ::fsync(Fd) == 0; }

std::string ProgramPath() {
  std::string Buf(PATH_MAX, '\0');
  for (;;) {
    ssize_t N = ::readlink("/proc/self/exe", Buf.data(), Buf.size());
    if (N < 0) return std::string();
    if (static_cast<size_t>(N) < Buf.size()) {
      Buf.resize(static_cast<size_t>(N));
      return Buf;
    }
    Buf.resize(Buf.size() * 2);
  }
}

std::string GetCurrentDir() {
  std::string Buf(PATH_MAX, '\0');
  for (;;) {
    if (::getcwd(Buf.data(), Buf.size())) {
      Buf.resize(std::strlen(Buf.c_str()));
      while (Buf.size() > 1 && Buf.back() == '/') Buf.pop_back();
      return Buf;
    }
    if (errno != ERANGE) return std::string();
    Buf.resize(Buf.size() * 2);
  }
}

bool ListFolder(const std::string& Path, std::vector<TFolderEntry>& Entries) {
  Entries.clear();
  if (Path.empty()) return false;
  DIR* D = ::opendir(Path.c_str());
  if (!D) return false;
  int DFd = ::dirfd(D);
  for (;;) {
    errno = 0;
    struct dirent* E = ::readdir(D);
    if (!E) {
      bool Ok = errno == 0;
      ::closedir(D);
      return Ok;
    }
    TFolderEntry Entry;
    Entry.Name = E->d_name;
    unsigned char Type = E->d_type;
    if (Type == DT_UNKNOWN) {
      struct stat St;
      if (::fstatat(DFd, E->d_name, &St, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(St.st_mode)) Type = DT_DIR;
        else if (S_ISLNK(St.st_mode)) Type = DT_LNK;
      }
    }
    Entry.IsDir = Type == DT_DIR;
    Entry.IsLink = Type == DT_LNK;
    Entries.push_back(std::move(Entry));
  }
}
