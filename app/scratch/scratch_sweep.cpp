#include "app/scratch/scratch_sweep.h"

#include <algorithm>

#include "app/scratch/scratch_folder.h"
#include "platform/PrivateFolder.h"

void RemoveStaleScratchFolders(const std::vector<std::string>& Roots, std::time_t Now) {
  std::vector<std::string> Seen;
  for (const std::string& Root : Roots) {
    if (std::find(Seen.begin(), Seen.end(), Root) != Seen.end()) continue;
    Seen.push_back(Root);
    RemoveAbandonedFolders(Root, IsScratchFolderName, Now - kStaleScratchAge);
  }
}
