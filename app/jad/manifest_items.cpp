#include "app/jad/manifest_items.h"

#include <cstring>

#include "archive/ZCExtractPath.h"
#include "archive/ZipCask.h"
#include "platform/FileServices.h"
#include "platform/Locale.h"

namespace {

const std::string kManifestItem = "META-INF/MANIFEST.MF";
const std::string kManifestFile = "MANIFEST.MF";

// The file an item is extracted to, without folders, as a system call sees its name.
std::string OutputFileName(const std::string& ItemName) {
  const std::string Name = ZCFileNamePart(ItemName);
  return Name.substr(0, std::strlen(Name.c_str()));
}

}  // namespace

std::vector<TManifestItem> FindManifestItems(TZCBaseArchiver& Cask) {
  std::vector<TManifestItem> Items;
  TZCArchiveItem Item;
  for (bool Found = Cask.FindFirstItem("*.MF", Item, "", 63); Found; Found = Cask.FindNextItem(Item))
    Items.push_back({Item.SearchRec.Position, Cask.DirManager()->Items.ItemRef(Item.SearchRec.Position).ItemName,
                     Item.UnpackedSize});
  return Items;
}

TJadSource FindJadSource(TZCBaseArchiver& Cask, const std::vector<TManifestItem>& Items) {
  TJadSource Source;
  for (const TManifestItem& Item : Items) {
    const bool Folder = Cask.DirManager()->Items.ItemRef(Item.Index).ExternalAttr & faDirectory;
    if (Source.Index < 0) {
      if (Item.Name != kManifestItem) continue;
      Source.Index = Item.Index;
      Source.HeldApart = Folder;
    } else if (!Folder && OutputFileName(Item.Name) == kManifestFile) {
      Source.HeldApart = true;
    }
  }
  return Source;
}

bool MayBecomeJad(const std::string& Path) { return SameAsciiIgnoreCase(ZCFileNamePart(Path), kManifestFile); }
