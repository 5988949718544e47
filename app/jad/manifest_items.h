#pragma once
// The *.MF items the JAD step extracts: what they declare together, and which one's bytes
// become the JAD. Phones read the first item stored exactly as META-INF/MANIFEST.MF;
// without one, the extraction's own outcome decides, as before (the file MANIFEST.MF it
// leaves, the exact spelling first).
#include <cstdint>
#include <string>
#include <vector>

class TZCBaseArchiver;

struct TManifestItem {
  int32_t Index = -1;     // in the directory
  std::string Name;       // as stored
  uint64_t Declared = 0;  // its uncompressed size
};

// What "*.MF" (any attributes) finds in the open archive, in directory order.
std::vector<TManifestItem> FindManifestItems(TZCBaseArchiver& Cask);

struct TJadSource {
  int32_t Index = -1;  // the first item stored exactly as META-INF/MANIFEST.MF; -1: none
  // Its bytes cannot be the file MANIFEST.MF that the extraction leaves: a later item is
  // extracted to that file too, or it is a folder item, which writes none.
  bool HeldApart = false;
};
TJadSource FindJadSource(TZCBaseArchiver& Cask, const std::vector<TManifestItem>& Items);

// Without such an item: whether the output at Path may become the JAD (its file name is
// MANIFEST.MF in any ASCII case).
bool MayBecomeJad(const std::string& Path);
