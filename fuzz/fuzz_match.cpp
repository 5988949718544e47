// The wildcard matcher and the item search on fuzzed names and masks.
//
// Input: one byte of search settings (low six bits: the allowed attributes; bit 7: Recurse
// off), then zero-separated fields: the mask, then up to 16 items, each an attribute byte
// followed by the stored name. The items go into an archive that the component opens from
// memory; the search must find exactly what the rules say, and the matcher must agree with
// a naive restatement of them wherever that one is cheap enough to run. Long names with
// many stars must still finish at once (the fuzzer's timeout is the check).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ReferenceSearch.h"
#include "archive/ZCStrFunc.h"
#include "archive/ZipCask.h"
#include "platform/Exceptions.h"
#include "platform/Locale.h"
#include "support/ZipBuilder.h"

namespace {

constexpr size_t kMaxItems = 16;
// The naive matcher costs about (name length) ^ (stars): keep it to a few thousand steps.
constexpr size_t kReferenceName = 12;
constexpr size_t kReferenceMask = 12;
constexpr int kReferenceStars = 4;
constexpr size_t kMaskField = 259;  // the search record's mask holds this many characters

// Opens the archive from memory, without a file in between.
class TMemoryCask : public TZipCask {
public:
  TMemoryCask() : TZipCask(nullptr) {}
  void OpenBytes(const ZipBytes& Bytes) {
    auto Stream = std::make_unique<TMemoryStream>();
    Stream->WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    Stream->SetPosition(0);
    ArchiveStream_ = std::move(Stream);
    DirManager_ = std::make_unique<TZCDirManager>(*ArchiveStream_, false);
    IsOpen_ = true;
  }
};

void Fail(const std::string& What, const std::string& Name, const std::string& Mask) {
  std::fprintf(stderr, "fuzz_match: %s\n  name: \"%s\"\n  mask: \"%s\"\n", What.c_str(), Name.c_str(), Mask.c_str());
  std::abort();
}

std::vector<std::string> SplitAtZeros(const uint8_t* Data, size_t Size) {
  std::vector<std::string> Fields(1);
  for (size_t I = 0; I < Size; ++I) {
    if (Data[I] == 0)
      Fields.emplace_back();
    else
      Fields.back().push_back(static_cast<char>(Data[I]));
  }
  return Fields;
}

void CheckMatcher(const std::string& Name, const std::string& Mask) {
  const bool Got = MatchesMask(Name.c_str(), Mask.c_str());
  if (Name.size() <= kReferenceName && Mask.size() <= kReferenceMask && StarCount(Mask.c_str()) <= kReferenceStars &&
      Got != ReferenceMatch(Name.c_str(), Mask.c_str()))
    Fail(Got ? "MatchesMask matches, the rules say no" : "MatchesMask fails, the rules say match", Name, Mask);
  // The Turkish tables may count a space against the end of a text; elsewhere case is all.
  if (GetUserDefaultLCID() != LCID_TURKISH &&
      SameTextNoCase(Name.c_str(), Mask.c_str()) != ReferenceSameText(Name.c_str(), Mask.c_str()))
    Fail("SameTextNoCase differs from the character rule", Name, Mask);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitCaseTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  const uint16_t SearchAttr = Data[0] & 0x3F;
  const bool Recurse = (Data[0] & 0x80) == 0;
  std::vector<std::string> Fields = SplitAtZeros(Data + 1, Size - 1);
  const std::string Mask = Fields[0];

  // Fixed first and last items keep the fuzzed names away from the records that locating
  // an archive reads: the first item's local header matches at once, so no signature inside
  // a name is ever tried as one, and the 20 bytes in front of the end record are the last
  // item's own, so no name can pass for a Zip64 locator.
  ZipBuilder Builder;
  Builder.Add("first.item", "").Attributes(0x20);
  std::vector<std::string> Names;
  for (size_t I = 1; I < Fields.size() && Names.size() < kMaxItems; ++I) {
    const std::string& F = Fields[I];
    const uint32_t Attr = F.empty() ? 0x20 : static_cast<uint8_t>(F[0]);
    Names.push_back(F.empty() ? std::string() : F.substr(1));
    Builder.Add(Names.back(), "").Attributes(Attr);
    CheckMatcher(Names.back(), Mask);
  }

  Builder.Add("last.item", "").Attributes(0x20);

  TMemoryCask Cask;
  Cask.Options().Recurse = Recurse;
  try {
    Cask.OpenBytes(Builder.Build());
  } catch (const Exception& E) {
    Fail(std::string("a sound archive did not open: ") + E.what(), "", Mask);
  }
  const TZCDirArray& Items = Cask.DirManager()->Items;
  if (Items.Count() != static_cast<int32_t>(Names.size()) + 2) Fail("items lost on loading", "", Mask);

  // What the search finds, in order, against the rules item by item.
  std::vector<int32_t> Found;
  TZCArchiveItem Rec;
  for (bool Hit = Cask.FindFirstItem(Mask, Rec, "", SearchAttr); Hit; Hit = Cask.FindNextItem(Rec)) {
    if (!Found.empty() && Rec.SearchRec.Position <= Found.back()) Fail("the search went back", "", Mask);
    Found.push_back(Rec.SearchRec.Position);
    const TDirItem& Item = Items.ItemRef(Rec.SearchRec.Position);
    // Names keep "/" between folders here, and a folder item shows without its last "/".
    std::string Shown = Item.ItemName;
    if (!Shown.empty() && Shown.back() == '/') Shown.pop_back();
    if (Rec.FolderPart + Rec.NamePart != Shown) Fail("folder and name parts do not add up", Item.ItemName, Mask);
  }
  const std::string Normal = ReferenceMaskOf(Mask);
  if (Normal.size() <= kMaskField) {
    std::vector<int32_t> Expected;
    for (int32_t I = 0; I < Items.Count(); ++I) {
      const TDirItem& Item = Items.ItemRef(I);
      if (ReferenceFinds(Item.ItemName, Item.ExternalAttr, Normal, SearchAttr, Recurse)) Expected.push_back(I);
      CheckMatcher(Item.ItemName, Normal);
    }
    if (Found != Expected) Fail("the search found other items than the rules", "", Mask);
  }

  // Marking selects exactly what the search finds.
  Cask.MarkItemsByMask(Mask, SearchAttr, "");
  size_t Next = 0;
  for (int32_t I = 0; I < Items.Count(); ++I) {
    const bool Want = Next < Found.size() && Found[Next] == I;
    if (Items.ItemRef(I).Selected != Want) Fail("marks differ from the search", Items.ItemRef(I).ItemName, Mask);
    Next += Want;
  }
  return 0;
}
