#include "app/scratch_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/Exceptions.h"
#include "platform/FileServices.h"
#include "platform/Locale.h"

namespace {

std::string EnvPath(const char* Name) {
  const char* Value = std::getenv(Name);
  if (!Value || Value[0] != '/') return "";
  std::string Path = Value;
  while (Path.size() > 1 && Path.back() == '/') Path.pop_back();
  return Path;
}

bool Writable(const std::string& Folder) {
  return DirectoryExists(Folder) && ::access(Folder.c_str(), W_OK | X_OK) == 0;
}

// Gives the owner full rights on every folder below, so their entries can go.
int OpenUp(const char* Path, const struct stat* St, int Kind, struct FTW*) {
  if (Kind == FTW_D || Kind == FTW_DNR) ::chmod(Path, (St->st_mode & 07777) | S_IRWXU);
  return 0;
}

int RemoveEntry(const char* Path, const struct stat*, int Kind, struct FTW* Where) {
  if (Where->level == 0) return 0;  // the scratch folder itself stays
  if (Kind == FTW_DP || Kind == FTW_D || Kind == FTW_DNR)
    ::rmdir(Path);
  else
    ::unlink(Path);
  return 0;
}

}  // namespace

std::vector<std::string> ScratchRoots() {
  std::vector<std::string> Roots;
  for (const std::string& Candidate : {EnvPath("XDG_RUNTIME_DIR"), std::string("/dev/shm"), EnvPath("TMPDIR")})
    if (!Candidate.empty() && Writable(Candidate)) Roots.push_back(Candidate);
  Roots.push_back("/tmp");
  return Roots;
}

TScratchFolder::TScratchFolder(const std::vector<std::string>& Roots) {
  int LastError = ENOENT;
  for (const std::string& Root : Roots) {
    std::string Template = (Root == "/" ? std::string() : Root) + "/quillet-XXXXXX";
    if (::mkdtemp(Template.data())) {
      Path_ = Template;
      return;
    }
    LastError = errno;
  }
  throw Exception("Cannot create a scratch folder. " + std::string(std::strerror(LastError)));
}

TScratchFolder::~TScratchFolder() {
  Clear();
  ::rmdir(Path_.c_str());
}

void TScratchFolder::Clear() {
  // With CreateDirs off only plain files land here: one listing and an unlink each. A
  // folder among them, or an unlink refused, takes the walk that opens every level up.
  int Fd = ::open(Path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  bool Deep = Fd < 0;
  std::vector<std::string> Names;
  alignas(struct dirent64) char Buffer[4096];
  while (!Deep) {
    const ssize_t N = ::getdents64(Fd, Buffer, sizeof Buffer);
    if (N <= 0) {
      Deep = N < 0;
      break;
    }
    for (ssize_t At = 0; At < N;) {
      const auto* Entry = reinterpret_cast<const struct dirent64*>(Buffer + At);
      At += Entry->d_reclen;
      const std::string_view Name = Entry->d_name;
      if (Name == "." || Name == "..") continue;
      if (Entry->d_type == DT_DIR) Deep = true;
      else Names.emplace_back(Name);
    }
  }
  // Removed once the listing is complete, so that no entry is missed by a listing that
  // changes under it.
  for (const std::string& Name : Names)
    if (::unlinkat(Fd, Name.c_str(), 0) != 0) Deep = true;
  if (Fd >= 0) ::close(Fd);
  if (!Deep) return;
  ::nftw(Path_.c_str(), OpenUp, 16, FTW_PHYS);
  ::nftw(Path_.c_str(), RemoveEntry, 16, FTW_PHYS | FTW_DEPTH);
}

std::string TScratchFolder::Find(const std::string& Name) const {
  const std::string Exact = Path_ + "/" + Name;
  if (FileExists(Exact)) return Exact;
  std::vector<TFolderEntry> Entries;
  if (!ListFolder(Path_, Entries)) return "";
  std::string Best;
  for (const TFolderEntry& E : Entries) {
    if (E.IsDir || E.Name.size() != Name.size() ||
        !SameBytesIgnoreCase(E.Name.data(), Name.data(), static_cast<int>(Name.size())))
      continue;
    if (!FileExists(Path_ + "/" + E.Name)) continue;
    if (Best.empty() || E.Name < Best) Best = E.Name;
  }
  return Best.empty() ? "" : Path_ + "/" + Best;
}

TScratchFolder& ProcessScratchFolder() {
  // A static, so that it goes at exit however the program ends its run.
  static TScratchFolder Folder(ScratchRoots());
  return Folder;
}
