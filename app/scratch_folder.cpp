#include "app/scratch_folder.h"

#include <fcntl.h>
#include <ftw.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/scratch_registry.h"
#include "platform/Environment.h"
#include "platform/Exceptions.h"
#include "platform/FileServices.h"
#include "platform/Locale.h"

namespace {

const std::string kPrefix = "quillet-";

// Holds back the signals of this thread while a folder is made and registered: a signal
// between the two would find it unregistered and leave it behind.
class TSignalsHeld {
public:
  TSignalsHeld() {
    sigset_t All;
    ::sigfillset(&All);
    ::pthread_sigmask(SIG_BLOCK, &All, &Old_);
  }
  ~TSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &Old_, nullptr); }
  TSignalsHeld(const TSignalsHeld&) = delete;
  TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
  sigset_t Old_;
};

std::string EnvPath(const char* Name) {
  std::string Path = EnvValue(Name);
  if (Path.empty() || Path[0] != '/') return "";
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

bool IsScratchFolderName(const std::string& Name) {
  if (Name.size() != kPrefix.size() + 6 || Name.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  for (size_t I = kPrefix.size(); I < Name.size(); ++I)
    if (!std::isalnum(static_cast<unsigned char>(Name[I]))) return false;
  return true;
}

TScratchFolder::TScratchFolder(const std::vector<std::string>& Roots) {
  int LastError = ENOENT;
  const TSignalsHeld Held;
  for (const std::string& Root : Roots) {
    std::string Template = (Root == "/" ? std::string() : Root) + "/" + kPrefix + "XXXXXX";
    if (!::mkdtemp(Template.data())) {
      LastError = errno;
      continue;
    }
    TFd Dir(::open(Template.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!Dir.Valid()) {
      LastError = errno;
      ::rmdir(Template.c_str());
      continue;
    }
    // Where the file system has no locks, the sweep of another instance cannot take this
    // lock either and leaves the folder alone.
    ::flock(Dir.Get(), LOCK_EX | LOCK_NB);
    Path_ = Template;
    Dir_ = std::move(Dir);
    Slot_ = RegisterScratchFolder(Path_.c_str(), Dir_.Get());
    return;
  }
  throw Exception("Cannot create a scratch folder. " + std::string(std::strerror(LastError)));
}

TScratchFolder::~TScratchFolder() {
  Clear();
  ::rmdir(Path_.c_str());
  UnregisterScratchFolder(Slot_);
}

void TScratchFolder::Clear() {
  // With CreateDirs off only plain files land here: one listing and an unlink each. A
  // folder among them, or an unlink refused, takes the walk that opens every level up.
  // The listing is complete before anything goes, so no entry is missed.
  std::vector<TFolderEntry> Entries;
  bool Deep = !ListFolder(Path_, Entries);
  for (const TFolderEntry& E : Entries) {
    if (E.Name == "." || E.Name == "..") continue;
    if (E.IsDir || ::unlink((Path_ + "/" + E.Name).c_str()) != 0) Deep = true;
  }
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
    if (E.IsDir || !SameAsciiIgnoreCase(E.Name, Name)) continue;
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
