// The directory manager's own operations and the item array, apart from loading.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "archive/ZCDirectory.h"
#include "archive/ZCExcept.h"
#include "support/ZipBuilder.h"

namespace {

std::string Names(const TZCDirArray& Items) {
  std::string Out;
  for (int32_t I = 0; I < Items.Count(); ++I) Out += (I ? "|" : "") + Items.ItemRef(I).ItemName;
  return Out;
}

// ---------------------------------------------------------------- reading economy

// Counts the bytes read from the stream underneath.
class TCountingStream : public TMemoryStream {
public:
  int64_t Read(void* Buffer, int64_t Count) override {
    int64_t N = TMemoryStream::Read(Buffer, Count);
    BytesRead += N;
    return N;
  }
  int64_t BytesRead = 0;
};

TEST(DirectoryReading, OrdinaryArchiveIsNotReadWhole) {
  ZipBuilder B;
  B.Add("a.bin", std::string(2 << 20, 'a'));
  B.Add("b.bin", std::string(1 << 20, 'b'));
  ZipBytes Bytes = B.Build();
  TCountingStream S;
  S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  S.BytesRead = 0;
  TZCDirManager D(S, false);
  EXPECT_EQ(D.Items.Count(), 2);
  // The end window, the directory and the first chunk from the first local header.
  EXPECT_LE(S.BytesRead, 65600 + 200 + 65535 + 100);
}

// ---------------------------------------------------------------- the manager's own state

TEST(DirectoryManager, NewDirectoryIsEmptyAndWritesTheEmptyArchive) {
  TMemoryStream S;
  TZCDirManager D(S, true);
  EXPECT_EQ(D.Items.Count(), 0);
  EXPECT_EQ(D.EndRecord.Signature, END_RECORD_SIGNATURE);
  EXPECT_EQ(D.EndRecord.TotalEntries, 0);
  EXPECT_EQ(S.Size(), 0);  // nothing is read or written until asked
  D.WriteDirectory();
  ASSERT_EQ(S.Size(), 22);
  EXPECT_EQ(std::vector<uint8_t>(S.Memory(), S.Memory() + 22), EmptyArchiveBytes());
}

TEST(DirectoryManager, ApplyDataOffsetWrapsAndSkipsFolders) {
  TMemoryStream S;
  TZCDirManager D(S, true);
  D.Items.SetCount(3);
  D.Items.ItemRef(0).LocalHeaderOffset = 0xFFFFFF00;
  D.Items.ItemRef(1).LocalHeaderOffset = 5;
  D.Items.ItemRef(1).ExternalAttr = 0x30;  // a folder
  D.Items.ItemRef(2).LocalHeaderOffset = 0x10;
  D.Items.ItemRef(2).Zip64LocalHeaderOffset = 0x10;
  D.DataOffset = 0x100000200;  // only the low 32 bits count
  D.ApplyDataOffset();
  EXPECT_EQ(D.Items.ItemRef(0).LocalHeaderOffset, 0x100u);
  EXPECT_EQ(D.Items.ItemRef(1).LocalHeaderOffset, 5u);
  EXPECT_EQ(D.Items.ItemRef(2).LocalHeaderOffset, 0x210u);
  EXPECT_EQ(D.Items.ItemRef(2).Zip64LocalHeaderOffset, 0x10u);
}

TEST(DirectoryManager, SearchesLeaveTheStreamWhereItWas) {
  ZipBuilder B;
  B.Add("a.txt", "hello");
  B.Add("b.txt", "world");
  ZipBytes Bytes = B.Build();
  TMemoryStream S;
  S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  TZCDirManager D(S, false);
  S.SetPosition(7);
  EXPECT_EQ(D.FindLocalHeader(1), static_cast<int64_t>(B.Offsets().Entries[1].Local));
  EXPECT_EQ(D.FindLocalHeader(static_cast<int64_t>(Bytes.size())), -1);
  EXPECT_TRUE(D.MatchesFirstItem(0));
  EXPECT_FALSE(D.MatchesFirstItem(static_cast<int64_t>(B.Offsets().Entries[1].Local)));
  EXPECT_EQ(S.Position(), 7);
}

// The signature is found wherever it lies: at every offset, across the chunks' ends and
// among look-alikes ("P" everywhere, "PK" pairs, "PK\3" without the 4), and never one that
// starts before the search or leaves no room for a header.
TEST(DirectoryManager, LocalSignatureSearchFindsEveryPlacement) {
  const struct {
    const char* Name;
    std::string Unit;
  } Fillers[] = {{"zeros", std::string(1, '\0')}, {"P", "P"}, {"PK", "PK"}, {"PK3", std::string("PK\x03", 3)},
                 {"PK4 shifted", std::string("KP\x04", 3)}};
  const int64_t Size = 3000;
  for (const auto& F : Fillers) {
    SCOPED_TRACE(F.Name);
    std::string Background;
    while (static_cast<int64_t>(Background.size()) < Size) Background += F.Unit;
    Background.resize(static_cast<size_t>(Size));
    for (int64_t At = 0; At + 4 <= Size; ++At) {
      std::string Bytes = Background;
      Bytes.replace(static_cast<size_t>(At), 4, std::string("PK\x03\x04", 4));
      TMemoryStream S;
      S.WriteBuffer(Bytes.data(), Size);
      TZCDirManager D(S, true);
      const int64_t Room = At + static_cast<int64_t>(TLocalHeader::Size) <= Size ? At : -1;
      ASSERT_EQ(D.FindLocalHeader(0), Room) << "at " << At;
      ASSERT_EQ(D.FindLocalHeader(At), Room) << "at " << At;
      ASSERT_EQ(D.FindLocalHeader(At + 1), -1) << "at " << At;
    }
  }
}

// ---------------------------------------------------------------- the item array

TDirItem Named(const std::string& Name) {
  TDirItem Item;
  Item.ItemName = Name;
  Item.ExtraFields.push_back({0x5455, 2, {1, 2}});
  return Item;
}

TEST(DirArray, OutOfRangeIndexesRaiseTheirCodes) {
  TZCDirArray A;
  A.SetCount(2);
  const TDirItem Item;
  struct TCase {
    const char* Operation;
    int Code;
    std::function<void(int32_t)> Call;
  } Cases[] = {
      {"SetItem", 1, [&](int32_t I) { A.SetItem(I, Item); }},
      {"GetItem", 2, [&](int32_t I) { A.GetItem(I); }},
      {"ItemRef", 3, [&](int32_t I) { A.ItemRef(I); }},
      {"Delete", 4, [&](int32_t I) { A.Delete(I); }},
  };
  for (const TCase& C : Cases) {
    for (int32_t I : {-1, 2, 1000}) {
      try {
        C.Call(I);
        ADD_FAILURE() << C.Operation << "(" << I << ") did not raise";
      } catch (const EZCException& E) {
        EXPECT_EQ(E.NativeError, C.Code) << C.Operation;
        EXPECT_EQ(E.ErrorCode, 1) << C.Operation;
        EXPECT_EQ(E.Message, "Index out of bounds - Native error: 0000" + std::to_string(C.Code));
      }
    }
  }
  EXPECT_EQ(A.Count(), 2);
}

TEST(DirArray, GrowsBlankShrinksAndDeletes) {
  TZCDirArray A;
  A.SetCount(3);
  for (int32_t I = 0; I < 3; ++I) A.SetItem(I, Named(std::string(1, char('a' + I))));
  A.SetCount(5);
  EXPECT_EQ(A.GetItem(4).ItemName, "");
  EXPECT_TRUE(A.GetItem(4).ExtraFields.empty());
  A.Delete(1);
  EXPECT_EQ(A.Count(), 4);
  EXPECT_EQ(Names(A), "a|c||");
  A.SetCount(1);
  EXPECT_EQ(Names(A), "a");
  A.SetCount(-3);
  EXPECT_EQ(A.Count(), 0);
}

TEST(DirArray, CopiesAreIndependentAndMarksClear) {
  TZCDirArray A;
  A.SetCount(2);
  A.SetItem(0, Named("x"));
  A.SetItem(1, Named("y"));
  A.ItemRef(0).Selected = A.ItemRef(1).Selected = true;
  TZCDirArray B;
  B.SetCount(7);
  B.CopyItemsFrom(A);
  ASSERT_EQ(B.Count(), 2);
  B.ItemRef(0).ExtraFields[0].Data[0] = 99;
  EXPECT_EQ(A.ItemRef(0).ExtraFields[0].Data[0], 1);
  EXPECT_TRUE(B.ItemRef(1).Selected);
  A.ClearMarks();
  EXPECT_FALSE(A.ItemRef(0).Selected);
  EXPECT_FALSE(A.ItemRef(1).Selected);
  EXPECT_TRUE(B.ItemRef(0).Selected);
}

}  // namespace
