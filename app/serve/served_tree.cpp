#include "app/serve/served_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/jar_name.h"

namespace {

bool IsFolderName(const std::string& Name) { return !Name.empty() && Name != "." && Name != ".."; }

std::string Joined(const std::vector<std::string>& Names, const std::string& Last) {
  std::string Out;
  for (const std::string& N : Names) Out += N + "/";
  return Out + Last;
}

// Opens a regular file at Name of Folder, following a link only below Root.
TFd OpenRegular(int Root, int Folder, const std::vector<std::string>& Names, const std::string& Name) {
  if (Name.empty() || Name.find('/') != std::string::npos) return TFd();
  struct stat St;
  if (::fstatat(Folder, Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0) return TFd();
  TFd File;
  if (S_ISLNK(St.st_mode)) {
    open_how How = {};
    How.flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    How.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const std::string Relative = Joined(Names, Name);
    // Without openat2 (before Linux 5.6) no link is followed at all.
    File = TFd(static_cast<int>(::syscall(SYS_openat2, Root, Relative.c_str(), &How, sizeof How)));
  } else if (S_ISREG(St.st_mode)) {
    File = TFd(::openat(Folder, Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  }
  if (!File.Valid() || ::fstat(File.Get(), &St) != 0 || !S_ISREG(St.st_mode)) return TFd();
  return File;
}

bool NameBefore(const TServedEntry& A, const TServedEntry& B) {
  if (A.IsFolder != B.IsFolder) return A.IsFolder;
  const size_t N = std::min(A.Name.size(), B.Name.size());
  for (size_t I = 0; I < N; ++I) {
    unsigned char X = static_cast<unsigned char>(A.Name[I]), Y = static_cast<unsigned char>(B.Name[I]);
    if (X >= 'A' && X <= 'Z') X += 'a' - 'A';
    if (Y >= 'A' && Y <= 'Z') Y += 'a' - 'A';
    if (X != Y) return X < Y;
  }
  if (A.Name.size() != B.Name.size()) return A.Name.size() < B.Name.size();
  return A.Name < B.Name;
}

}  // namespace

bool SplitRequestPath(const std::string& Path, std::vector<std::string>& Names, bool& Folder) {
  Names.clear();
  if (Path.empty() || Path[0] != '/') return false;  // "*", "http://host/...": no path of ours
  if (Path.find('\0') != std::string::npos || Path.find('\\') != std::string::npos) return false;
  Folder = Path.back() == '/';
  size_t Start = 1;
  while (Start < Path.size()) {
    const size_t Slash = Path.find('/', Start);
    const size_t End = Slash == std::string::npos ? Path.size() : Slash;
    std::string Name = Path.substr(Start, End - Start);
    if (!IsFolderName(Name)) return false;
    Names.push_back(std::move(Name));
    if (Slash == std::string::npos) break;
    Start = Slash + 1;
  }
  return true;
}

bool TServedTree::Open(const std::string& Root, bool Recursive, std::string& Error) {
  Root_ = TFd(::open(Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!Root_.Valid()) {
    Error = std::strerror(errno);
    return false;
  }
  Recursive_ = Recursive;
  return true;
}

TFd TServedTree::OpenFolder(const std::vector<std::string>& Names) const {
  if (!Recursive_ && !Names.empty()) return TFd();
  TFd Folder(::dup(Root_.Get()));
  for (const std::string& Name : Names) {
    if (!Folder.Valid() || !IsFolderName(Name) || Name.find('/') != std::string::npos) return TFd();
    Folder = TFd(::openat(Folder.Get(), Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  return Folder;
}

std::vector<TServedEntry> TServedTree::List(int Folder, const std::vector<std::string>& Names) const {
  std::vector<TServedEntry> Out;
  const int Own = ::openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* D = Own >= 0 ? ::fdopendir(Own) : nullptr;
  if (!D) {
    if (Own >= 0) ::close(Own);
    return Out;
  }
  while (const dirent* E = ::readdir(D)) {
    const std::string Name = E->d_name;
    if (Name == "." || Name == "..") continue;
    unsigned char Type = E->d_type;
    if (Type == DT_UNKNOWN) {
      struct stat St;
      if (::fstatat(Folder, Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0) continue;
      Type = S_ISDIR(St.st_mode) ? DT_DIR : S_ISLNK(St.st_mode) ? DT_LNK : S_ISREG(St.st_mode) ? DT_REG : DT_FIFO;
    }
    if (Type == DT_DIR) {
      if (Recursive_) Out.push_back({Name, true});
    } else if ((Type == DT_REG || Type == DT_LNK) && IsJarName(Name)) {
      // A link counts only when it leads to a file below the top.
      if (Type == DT_REG || OpenRegular(Root_.Get(), Folder, Names, Name).Valid()) Out.push_back({Name, false});
    }
  }
  ::closedir(D);
  std::sort(Out.begin(), Out.end(), NameBefore);
  return Out;
}

TFd TServedTree::OpenJar(int Folder, const std::vector<std::string>& Names, const std::string& Name) const {
  if (!IsJarName(Name)) return TFd();
  return OpenRegular(Root_.Get(), Folder, Names, Name);
}

TFd TServedTree::OpenFile(int Folder, const std::vector<std::string>& Names, const std::string& Name) const {
  return OpenRegular(Root_.Get(), Folder, Names, Name);
}

int64_t OpenFileSize(int Fd) {
  struct stat St;
  return ::fstat(Fd, &St) == 0 ? static_cast<int64_t>(St.st_size) : -1;
}

bool ReadOpenFile(int Fd, int64_t Limit, std::string& Bytes) {
  const int64_t Size = OpenFileSize(Fd);
  if (Size < 0 || Size > Limit) return false;
  Bytes.assign(static_cast<size_t>(Size), '\0');
  if (PReadAll(Fd, Bytes.data(), Size, 0) != Size) return false;
  char Extra;  // grown meanwhile
  return PReadAll(Fd, &Extra, 1, Size) == 0;
}

std::string OpenedFilePath(int Fd) { return "/proc/self/fd/" + std::to_string(Fd); }
