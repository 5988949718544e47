// Item search over opened archives: masks, attributes, Recurse, the found item's record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "archive/ZCStrFunc.h"
#include "archive/ZipCask.h"
#include "support/LocaleRun.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

// Pins the case tables to one locale for a test; puts the old one back after.
struct ScopedLocale : TScopedEnv {
  explicit ScopedLocale(const char* Value) : TScopedEnv("LC_ALL", Value, InitCaseTables) {}
};

// Exposes the protected attribute rule.
class TTestCask : public TZipCask {
public:
  TTestCask() : TZipCask(nullptr) {}
  using TZCBaseArchiver::AttributesPass;
};

class SearchTest : public ::testing::Test {
protected:
  // Writes the archive to a fresh file and opens it the way the program does.
  TTestCask& Open(ZipBuilder& B) {
    Cask_.FileName = B.BuildTo(Dir_.File("test.jar"));
    Cask_.OpenArchiveFile();
    return Cask_;
  }

  // Indexes of every item the search finds, in order.
  std::vector<int> Found(const std::string& Mask, uint16_t Attr) {
    std::vector<int> Out;
    TZCArchiveItem Item;
    for (bool F = Cask_.FindFirstItem(Mask, Item, "", Attr); F; F = Cask_.FindNextItem(Item))
      Out.push_back(Item.SearchRec.Position);
    return Out;
  }

  ScopedLocale Locale_{"C"};
  TTempDir Dir_;
  TTestCask Cask_;
};

// A JAR-like archive with one of each kind of item.
void AddTypicalItems(ZipBuilder& B) {
  B.Add("META-INF/", "").Directory();                    // 0
  B.Add("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n").Deflate();  // 1
  B.Add("meta-inf/manifest.mf", "x");                    // 2
  B.Add("A.MF", "a");                                    // 3
  B.Add("META-INF/MANIFEST.MF.BAK", "b");                // 4
  B.Add("META-INF/CERT.SF", "c");                        // 5
  B.Add("META-INF/sub/X.MF", "d");                       // 6
  B.Add("res/hidden.txt", "e").Attributes(0x02);         // 7
  B.Add("res/readonly.txt", "f").Attributes(0x01);       // 8
  B.Add("README", "g").Attributes(0x00);                 // 9
}

struct SearchCase {
  const char* Mask;
  uint16_t Attr;
  bool Recurse;
  std::vector<int> Items;
};

TEST_F(SearchTest, MasksAttributesAndRecurse) {
  ZipBuilder B;
  AddTypicalItems(B);
  Open(B);
  const SearchCase Cases[] = {
      // The program's own search, with every attribute allowed.
      {"*.MF", 0x3F, true, {1, 2, 3, 6}},
      {"*/*.MF", 0x3F, true, {1, 2, 6}},
      {"*", 0x3F, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"*.*", 0x3F, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"?", 0x3F, true, {}},
      // A folder item is matched as its name without the "/", and only with 0x10 allowed.
      {"META-INF", 0x3F, true, {0}},
      {"META-INF", 0x10, true, {0}},
      {"META-INF", 0x00, true, {}},
      {"META-INF/", 0x3F, true, {}},
      {"*", 0x10, true, {0, 1, 2, 3, 4, 5, 6, 8, 9}},
      // Hidden and directory items hide from 0x00; read-only, archive and none pass.
      {"*", 0x00, true, {1, 2, 3, 4, 5, 6, 8, 9}},
      {"res/*", 0x00, true, {8}},
      {"res/*", 0x02, true, {7, 8}},
      // Plain masks: the whole stored path, case aside.
      {"meta-inf/manifest.mf", 0x3F, true, {1, 2}},
      {"MANIFEST.MF", 0x3F, true, {}},
      // Drive and share go; backslashes become "/".
      {"D:\\META-INF\\MANIFEST.MF", 0x3F, true, {}},
      {"D:META-INF\\MANIFEST.MF", 0x3F, true, {1, 2}},
      {"META-INF\\*.SF", 0x3F, true, {5}},
      {"\\\\server\\share\\META-INF\\MANIFEST.MF", 0x3F, true, {}},
      {"\\\\server\\share\\*.SF", 0x3F, true, {}},
      {"\\\\server\\share*.SF", 0x3F, true, {}},
      // Recurse off: the mask's folder must be the item's, byte for byte.
      {"*.MF", 0x3F, false, {3}},
      {"*", 0x3F, false, {0, 3, 9}},
      {"*", 0x00, false, {3, 9}},
      {"META-INF/*.MF", 0x3F, false, {1}},
      {"META-INF\\*.MF", 0x3F, false, {1}},
      {"meta-inf/*.MF", 0x3F, false, {2}},
      {"META-INF/sub/*", 0x3F, false, {6}},
      {"C:META-INF/*.SF", 0x3F, false, {5}},
  };
  for (const SearchCase& C : Cases) {
    Cask_.Options().Recurse = C.Recurse;
    EXPECT_EQ(Found(C.Mask, C.Attr), C.Items) << "mask \"" << C.Mask << "\" attributes " << C.Attr
                                              << (C.Recurse ? "" : " recurse off");
  }
}

TEST_F(SearchTest, EmptyMaskFindsOnlyEmptyNames) {
  ZipBuilder B;
  B.Add("", "");
  B.Add("/", "");
  B.Add("a", "");
  B.Add("\\", "");
  Open(B);
  EXPECT_EQ(Found("", 0x3F), (std::vector<int>{0, 1, 3}));
  // A share with nothing behind it leaves the empty mask.
  EXPECT_EQ(Found("\\\\server\\share", 0x3F), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(Found("\\\\server", 0x3F), (std::vector<int>{0, 1, 3}));
}

TEST(AttributesPassTest, OnlyHiddenSystemVolumeAndDirectoryFilter) {
  struct {
    uint32_t Attr;
    uint32_t Allowed;
    bool Pass;
  } Cases[] = {
      {0x00, 0x00, true},      {0x01, 0x00, true},  {0x20, 0x00, true},  {0x21, 0x00, true},
      {0xFFFFFFC1, 0x00, true},  // high bits (Unix mode) and read-only never exclude
      {0x02, 0x00, false},     {0x04, 0x00, false}, {0x08, 0x00, false}, {0x10, 0x00, false},
      {0x10, 0x10, true},      {0x12, 0x10, false}, {0x12, 0x12, true},  {0x1E, 0x3F, true},
      {0xFFFFFFFF, 0x3F, true}, {0x10, 0x2F, false},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(TTestCask::AttributesPass(C.Attr, C.Allowed), C.Pass) << std::hex << C.Attr << " / " << C.Allowed;
}

TEST_F(SearchTest, FoundItemRecord) {
  ZipBuilder B;
  B.Add("META-INF/", "").Directory().Time(0x1234, 0x5678);
  B.Add("META-INF/sub/X.MF", "hello").Time(0x6A21, 0x4F8C).Comment("note").Attributes(0x21);
  B.Add("secret.txt", "hidden text").Encrypt("pw");
  Open(B);

  TZCArchiveItem Item;
  ASSERT_TRUE(Cask_.FindFirstItem("META-INF", Item, "", 0x10));
  EXPECT_EQ(Item.NamePart, "META-INF");
  EXPECT_EQ(Item.FolderPart, "");
  EXPECT_EQ(Item.ExternalAttr, 0x10u);
  EXPECT_EQ(Item.ModTime, 0x1234);
  EXPECT_EQ(Item.ModDate, 0x5678);
  EXPECT_FALSE(Item.IsEncrypted);

  ASSERT_TRUE(Cask_.FindFirstItem("*x.mf", Item, "", 0x3F));
  EXPECT_EQ(Item.SearchRec.Position, 1);
  EXPECT_EQ(Item.NamePart, "X.MF");
  EXPECT_EQ(Item.FolderPart, "META-INF/sub/");
  EXPECT_EQ(Item.PackedSize, 5);
  EXPECT_EQ(Item.UnpackedSize, 5);
  EXPECT_EQ(Item.Crc32, ZipBuilder::Crc32(AsBytes("hello")));
  EXPECT_EQ(Item.ModTime, 0x6A21);
  EXPECT_EQ(Item.ModDate, 0x4F8C);
  EXPECT_EQ(Item.ExternalAttr, 0x21u);
  EXPECT_EQ(Item.ItemComment, "note");
  EXPECT_FALSE(Item.IsEncrypted);

  ASSERT_TRUE(Cask_.FindFirstItem("D:SECRET.*", Item, "*.txt", 0x3F));
  EXPECT_EQ(Item.NamePart, "secret.txt");
  EXPECT_TRUE(Item.IsEncrypted);
  EXPECT_EQ(Item.PackedSize, 11 + 12);  // the encryption header counts
  // The record keeps the search: normalised mask, attributes, and the exclusion mask,
  // which no step applies.
  EXPECT_STREQ(Item.SearchRec.Mask, "SECRET.*");
  EXPECT_TRUE(Item.SearchRec.HasWildcards);
  EXPECT_EQ(Item.SearchRec.SearchAttributes, 0x3Fu);
  EXPECT_EQ(Item.SearchRec.ExclusionMask, "*.txt");

  ASSERT_TRUE(Cask_.FindFirstItem("SECRET.TXT", Item, "", 0x3F));
  EXPECT_FALSE(Item.SearchRec.HasWildcards);
}

TEST_F(SearchTest, SizesAndPackRatio) {
  ZipBuilder B;
  B.Add("empty", "");
  B.Add("grown", "x").Encrypt("pw");  // 13 bytes for 1
  B.Add("quarter", std::string(100, 'q')).EditCentral([](TCentralHeader& H) { H.CompressedSize = 25; });
  B.Add("stored", "same");
  B.Add("big", "0123456789").Zip64Sizes();
  B.Add("top", "x").Zip64Sizes();
  B.Add("half", "x").Zip64Sizes();
  Open(B);
  // Make the Zip64 item look large through its directory values.
  TDirItem& Big = Cask_.DirManager()->Items.ItemRef(4);
  ASSERT_EQ(Big.CompressedSize, 0xFFFFFFFFu);
  ASSERT_EQ(Big.UncompressedSize, 0xFFFFFFFFu);
  Big.Zip64CompressedSize = 0x100000000ull;
  Big.Zip64UncompressedSize = 0x400000000ull;

  // Sizes of 2^63 and more stay what the directory says, never negative.
  TDirItem& Top = Cask_.DirManager()->Items.ItemRef(5);
  Top.Zip64CompressedSize = 0x8000000000000000ull;
  Top.Zip64UncompressedSize = 0xFFFFFFFFFFFFFFFFull;
  TDirItem& Half = Cask_.DirManager()->Items.ItemRef(6);
  Half.Zip64CompressedSize = 1;
  Half.Zip64UncompressedSize = 0x8000000000000000ull;

  struct {
    const char* Name;
    uint64_t Packed, Unpacked;
    double Ratio;
  } Cases[] = {
      {"empty", 0, 0, 100},
      {"grown", 13, 1, 0},
      {"quarter", 25, 100, 75},
      {"stored", 4, 4, 0},
      {"big", 0x100000000ull, 0x400000000ull, 75},
      {"top", 0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull, 50},
      {"half", 1, 0x8000000000000000ull, 100},
  };
  for (const auto& C : Cases) {
    TZCArchiveItem Item;
    ASSERT_TRUE(Cask_.FindFirstItem(C.Name, Item, "", 0x3F)) << C.Name;
    EXPECT_EQ(Item.PackedSize, C.Packed) << C.Name;
    EXPECT_EQ(Item.UnpackedSize, C.Unpacked) << C.Name;
    EXPECT_DOUBLE_EQ(Item.PackRatio, C.Ratio) << C.Name;
  }
}

TEST_F(SearchTest, FindNextAfterTheLastMatch) {
  ZipBuilder B;
  B.Add("a.MF", "1");
  B.Add("b.txt", "2");
  B.Add("c.MF", "3");
  B.Add("d.txt", "4");
  Open(B);
  TZCArchiveItem Item;
  ASSERT_TRUE(Cask_.FindFirstItem("*.MF", Item, "", 0x3F));
  EXPECT_EQ(Item.SearchRec.Position, 0);
  ASSERT_TRUE(Cask_.FindNextItem(Item));
  EXPECT_EQ(Item.SearchRec.Position, 2);
  EXPECT_EQ(Item.NamePart, "c.MF");
  EXPECT_FALSE(Cask_.FindNextItem(Item));
  EXPECT_EQ(Item.SearchRec.Position, 3);  // one past the item last found
  EXPECT_EQ(Item.NamePart, "c.MF");
  EXPECT_EQ(Item.UnpackedSize, 1);
  EXPECT_FALSE(Cask_.FindNextItem(Item));
  EXPECT_EQ(Item.NamePart, "c.MF");
}

TEST_F(SearchTest, SearchThatFindsNothingKeepsTheFields) {
  ZipBuilder B;
  B.Add("a.txt", "1").Comment("first");
  Open(B);
  TZCArchiveItem Item;
  ASSERT_TRUE(Cask_.FindFirstItem("a.txt", Item, "", 0x3F));
  const TZCArchiveItem Before = Item;
  EXPECT_FALSE(Cask_.FindFirstItem("*.MF", Item, "", 0x3F));
  EXPECT_EQ(Item.SearchRec.Position, 0);  // the new search starts at 0 and stays there
  EXPECT_EQ(Item.NamePart, Before.NamePart);
  EXPECT_EQ(Item.ItemComment, "first");
  EXPECT_EQ(Item.UnpackedSize, 1);
  EXPECT_STREQ(Item.SearchRec.Mask, "*.MF");
}

TEST_F(SearchTest, MaskLength) {
  const std::string Long(259, 'n');
  ZipBuilder B;
  B.Add(Long, "1");
  B.Add(Long + "n", "2");
  Open(B);
  TZCArchiveItem Item;
  // 259 characters fit the record.
  ASSERT_TRUE(Cask_.FindFirstItem(Long, Item, "", 0x3F));
  EXPECT_EQ(Item.SearchRec.Position, 0);
  EXPECT_EQ(std::strlen(Item.SearchRec.Mask), 259u);
  // The limit counts the mask as kept, after its drive is gone.
  ASSERT_TRUE(Cask_.FindFirstItem("C:" + Long, Item, "", 0x3F));
  // One more is refused: no item is found, the record is left as it was.
  const std::string Before(Item.SearchRec.Mask);
  EXPECT_FALSE(Cask_.FindFirstItem(Long + "n", Item, "", 0x3F));
  EXPECT_FALSE(Cask_.FindFirstItem(std::string(100000, '*'), Item, "", 0x3F));
  EXPECT_EQ(Item.SearchRec.Mask, Before);
  EXPECT_EQ(Item.NamePart, Long);
}

TEST_F(SearchTest, MarkItemsByMask) {
  ZipBuilder B;
  AddTypicalItems(B);
  Open(B);
  TZCDirArray& Items = Cask_.DirManager()->Items;
  auto Selected = [&] {
    std::vector<int> Out;
    for (int I = 0; I < Items.Count(); ++I)
      if (Items.ItemRef(I).Selected) Out.push_back(I);
    return Out;
  };
  Cask_.MarkItemsByMask("*.MF", 0x3F, "");
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 6}));
  // Each run starts from clear marks.
  Cask_.MarkItemsByMask("res/*", 0x3F, "");
  EXPECT_EQ(Selected(), (std::vector<int>{7, 8}));
  Cask_.MarkItemsByMask("nothing", 0x3F, "");
  EXPECT_EQ(Selected(), std::vector<int>{});
  Cask_.MarkItemsByMask("*", 0x00, "");
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9}));
  Cask_.MarkItemsByMask(std::string(300, '*'), 0x3F, "");
  EXPECT_EQ(Selected(), std::vector<int>{});
}

TEST_F(SearchTest, ClosedComponentFindsNothing) {
  TZCArchiveItem Item;
  EXPECT_FALSE(Cask_.FindFirstItem("*", Item, "", 0x3F));
  EXPECT_FALSE(Cask_.FindNextItem(Item));
  Cask_.MarkItemsByMask("*", 0x3F, "");
}

TEST_F(SearchTest, TurkishLocale) {
  NEEDS_USER_LOCALE(LCID_TURKISH);
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", "m");
  B.Add("meta-inf/manifest.mf", "m");
  Open(B);
  ScopedLocale Turkish("tr_TR.UTF-8");
  // The extension has no i: both are found. The plain path's "i" is not "I" in Turkish.
  EXPECT_EQ(Found("*.MF", 0x3F), (std::vector<int>{0, 1}));
  EXPECT_EQ(Found("meta-inf/manifest.mf", 0x3F), (std::vector<int>{1}));
  EXPECT_EQ(Found("META-INF/MANIFEST.MF", 0x3F), (std::vector<int>{0}));
  EXPECT_EQ(Found("MET?-*", 0x3F), (std::vector<int>{0, 1}));
}

}  // namespace
