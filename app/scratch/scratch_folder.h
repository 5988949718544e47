#pragma once
// The private scratch folder that a JAR's manifest is extracted into: made with mkdtemp
// (mode 0700) so no other process or instance shares it, emptied before each JAR and
// removed when the process ends. The folder's own descriptor holds an flock for its life,
// so another instance can tell it from a dead one's (RemoveStaleScratchFolders), and it
// stays registered for a signal handler to remove (platform/ScratchRegistry.h).
#include <string>
#include <vector>

#include "platform/FileDescriptor.h"

// Where scratch folders go, best first: $XDG_RUNTIME_DIR and /dev/shm (memory file
// systems, where the extraction's fsync costs little), then $TMPDIR, then /tmp.
std::vector<std::string> ScratchRoots();

// A scratch folder's name: "quillet-" and the six characters mkdtemp puts in.
bool IsScratchFolderName(const std::string& Name);

// For a scratch folder made only when it is first used.
struct TScratchOnFirstUse {};

class TScratchFolder {
public:
  // Makes the folder under the first root that takes one; raises Exception when none does.
  explicit TScratchFolder(const std::vector<std::string>& Roots);
  // Makes it only when Path is first asked for (a folder-mode worker, whose manifests stay
  // in memory, never asks).
  TScratchFolder(const std::vector<std::string>& Roots, TScratchOnFirstUse);
  ~TScratchFolder();  // removes the folder and everything in it
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  // Absolute, no trailing "/"; made now if it is not yet (raises Exception as above).
  const std::string& Path() const;
  // The path the outputs kept in memory are named by, as if they were in the folder: its
  // path once made, else the pattern it will be made by (ROOT/quillet-XXXXXX).
  std::string NameForOutputs() const;
  // Removes everything inside, read-only files and folders included, never through a link.
  void Clear();
  // The full path of the file Name in the folder, the exact name first, else the same
  // name in another mix of ASCII case (the lowest in byte order); "" when none is there.
  std::string Find(const std::string& Name) const;

private:
  void Make() const;

  std::vector<std::string> Roots_;
  // Made on first use, from a const member as well: the folder is the object's own state.
  mutable std::string Path_;
  mutable TFd Dir_;        // the folder, locked; closed after the registry lets go of it
  mutable int Slot_ = -1;  // in the registry of live folders
};

// The process's own scratch folder, made on first use and removed at exit.
TScratchFolder& ProcessScratchFolder();
