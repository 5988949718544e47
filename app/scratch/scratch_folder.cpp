#include "app/scratch/scratch_folder.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/Environment.h"
#include "platform/Exceptions.h"
#include "platform/FileServices.h"
#include "platform/FolderRoom.h"
#include "platform/Locale.h"
#include "platform/PrivateFolder.h"
#include "platform/ScratchRegistry.h"
#include "platform/SignalsHeld.h"

namespace {

const std::string kPrefix = "quillet-";

std::string EnvPath(const char* Name) {
  std::string Path = EnvValue(Name);
  if (Path.empty() || Path[0] != '/') return "";
  while (Path.size() > 1 && Path.back() == '/') Path.pop_back();
  return Path;
}

bool Writable(const std::string& Folder) {
  return DirectoryExists(Folder) && FolderAccessError(Folder) == 0;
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

TScratchFolder::TScratchFolder(const std::vector<std::string>& Roots) : Roots_(Roots) { Make(); }

TScratchFolder::TScratchFolder(const std::vector<std::string>& Roots, TScratchOnFirstUse) : Roots_(Roots) {}

void TScratchFolder::Make() const {
  int LastError = ENOENT;
  const TSignalsHeld Held;
  for (const std::string& Root : Roots_) {
    std::string Path;
    TFd Dir;
    if (!MakePrivateFolder(Root, kPrefix, Path, Dir, LastError)) continue;
    Path_ = std::move(Path);
    Dir_ = std::move(Dir);
    Slot_ = RegisterScratchFolder(Path_.c_str(), Dir_.Get());
    return;
  }
  throw Exception("Cannot create a scratch folder. " + std::string(std::strerror(LastError)));
}

TScratchFolder::~TScratchFolder() {
  if (Path_.empty()) return;
  Clear();
  RemoveDir(Path_);
  UnregisterScratchFolder(Slot_);
}

const std::string& TScratchFolder::Path() const {
  if (Path_.empty()) Make();
  return Path_;
}

std::string TScratchFolder::NameForOutputs() const {
  if (!Path_.empty() || Roots_.empty()) return Path_;
  return (Roots_.front() == "/" ? std::string() : Roots_.front()) + "/" + kPrefix + "XXXXXX";
}

// Through the folder's own descriptor, as the signal handler and the start-up sweep do it.
void TScratchFolder::Clear() {
  if (Dir_.Valid()) EmptyFolderAt(Dir_.Get());
}

std::string TScratchFolder::Find(const std::string& Name) const {
  if (Path_.empty()) return "";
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
