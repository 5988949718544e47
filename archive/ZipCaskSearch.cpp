// Item search: masks, attribute filter and the record that carries a search between calls.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "archive/ZCStrFunc.h"
#include "archive/ZipCask.h"

namespace {

constexpr uint32_t kFilteredAttributes = 0x1E;  // hidden, system, volume label, directory

// The mask as the search keeps it: no drive ("X:") or share ("\\server\share") in front,
// "/" between folders.
std::string NormalMask(const std::string& Mask) {
  std::string Rest;
  if (Mask.size() >= 2 && Mask[1] == ':') {
    Rest = Mask.substr(2);
  } else if (Mask.compare(0, 2, "\\\\") == 0) {
    const size_t EndOfServer = Mask.find('\\', 2);
    const size_t EndOfShare = EndOfServer == std::string::npos ? std::string::npos : Mask.find('\\', EndOfServer + 1);
    if (EndOfShare != std::string::npos) Rest = Mask.substr(EndOfShare);
  } else {
    Rest = Mask;
  }
  for (char& C : Rest)
    if (C == '\\') C = '/';
  return Rest;
}

std::string Backslashed(std::string Text) {
  for (char& C : Text)
    if (C == '/') C = '\\';
  return Text;
}

// Up to and including the last backslash or ":"; empty when there is none.
std::string FolderOf(const std::string& Path) {
  const size_t Last = Path.find_last_of("\\:");
  return Last == std::string::npos ? std::string() : Path.substr(0, Last + 1);
}

// The stored name without one trailing folder mark: a folder item matches as its name.
std::string WithoutTrailingSlash(const std::string& Name) {
  if (!Name.empty() && (Name.back() == '/' || Name.back() == '\\')) return Name.substr(0, Name.size() - 1);
  return Name;
}

}  // namespace

bool TZCBaseArchiver::FindFirstItem(const std::string& Mask, TZCArchiveItem& Item, const std::string& ExclusionMask,
                                    uint16_t SearchAttr) {
  const std::string Normal = NormalMask(Mask);
  // The record holds 259 characters; a longer mask is refused, the record left as it was.
  if (Normal.size() >= sizeof Item.SearchRec.Mask) return false;
  TInternalSearchRec& Rec = Item.SearchRec;
  std::memset(Rec.Mask, 0, sizeof Rec.Mask);
  std::memcpy(Rec.Mask, Normal.data(), Normal.size());
  Rec.ExclusionMask = ExclusionMask;
  Rec.HasWildcards = Normal.find_first_of("*?") != std::string::npos;
  Rec.SearchAttributes = SearchAttr;
  Rec.Position = 0;
  return SearchFrom(Item);
}

bool TZCBaseArchiver::FindNextItem(TZCArchiveItem& Item) {
  if (Item.SearchRec.Position < std::numeric_limits<int32_t>::max()) ++Item.SearchRec.Position;
  return SearchFrom(Item);
}

void TZCBaseArchiver::MarkItemsByMask(const std::string& Mask, uint16_t SearchAttr, const std::string& ExclusionMask) {
  if (!DirManager_) return;
  TZCDirArray& Items = DirManager_->Items;
  Items.ClearMarks();
  TZCArchiveItem Item;
  for (bool Found = FindFirstItem(Mask, Item, ExclusionMask, SearchAttr); Found; Found = FindNextItem(Item))
    Items.ItemRef(Item.SearchRec.Position).Selected = true;
}

bool TZCBaseArchiver::SearchFrom(TZCArchiveItem& Item) {
  // Not open: an empty directory.
  if (!DirManager_) return false;
  const TZCDirArray& Items = DirManager_->Items;
  const TInternalSearchRec& Rec = Item.SearchRec;
  const bool SameFolderOnly = !Options_->Recurse;
  const std::string MaskFolder = SameFolderOnly ? FolderOf(Backslashed(std::string(Rec.Mask, strnlen(Rec.Mask, sizeof Rec.Mask)))) : std::string();

  int32_t Found = -1;
  for (int32_t I = Rec.Position < 0 ? 0 : Rec.Position; I < Items.Count(); ++I) {
    const TDirItem& Dir = Items.ItemRef(I);
    if (SameFolderOnly) {
      std::string Name = Backslashed(Dir.ItemName);
      if (!Name.empty() && Name.back() == '\\') Name.pop_back();
      if (FolderOf(Name) != MaskFolder) continue;
    }
    if (ItemMatches(I, Rec) && AttributesPass(Dir.ExternalAttr, Rec.SearchAttributes)) {
      Found = I;
      break;
    }
  }
  if (Found < 0) return false;

  const TDirItem& Dir = Items.ItemRef(Found);
  Item.SearchRec.Position = Found;
  // Item names keep "/" between folders, so the folder part ends in "/".
  const std::string Name = WithoutTrailingSlash(Dir.ItemName);
  const size_t Last = Name.rfind('/');
  Item.NamePart = Last == std::string::npos ? Name : Name.substr(Last + 1);
  Item.FolderPart = Last == std::string::npos ? std::string() : Name.substr(0, Last + 1);
  Item.PackedSize = Dir.PackedSize();
  Item.UnpackedSize = Dir.UnpackedSize();
  double Ratio = 100;
  if (Item.UnpackedSize > 0)
    Ratio = (1.0 - static_cast<double>(Item.PackedSize) / static_cast<double>(Item.UnpackedSize)) * 100.0;
  Item.PackRatio = Ratio < 0 ? 0 : Ratio;
  Item.IsEncrypted = (Dir.Flags & 1) != 0;
  Item.ModDate = Dir.ModDate;
  Item.ModTime = Dir.ModTime;
  Item.Crc32 = Dir.Crc32;
  Item.ExternalAttr = Dir.ExternalAttr;
  Item.ItemComment = Dir.ItemComment;
  return true;
}

bool TZCBaseArchiver::ItemMatches(int32_t Index, const TInternalSearchRec& Rec) const {
  const std::string Name = WithoutTrailingSlash(DirManager_->Items.ItemRef(Index).ItemName);
  return Rec.HasWildcards ? MatchesMask(Name.c_str(), Rec.Mask) : SameTextNoCase(Name.c_str(), Rec.Mask);
}

bool TZCBaseArchiver::AttributesPass(uint32_t ExternalAttr, uint32_t SearchAttributes) {
  return (ExternalAttr & kFilteredAttributes & ~SearchAttributes) == 0;
}
