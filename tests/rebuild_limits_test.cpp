// The directory rebuilt from local headers stays within what the file holds: every local
// signature is an item, but a name that starts inside a name already read stays empty, so
// names never share bytes and their total never passes the file's size.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "archive/ZCDirectory.h"
#include "support/ZipBuilder.h"

namespace {

const std::string kSignature("PK\x03\x04", 4);

// A local header with this name length and 26 - 4 further zero bytes: 30 bytes in all.
std::string LocalHeaderBytes(uint16_t NameLength) {
  std::string H = kSignature + std::string(22, '\0');
  H += static_cast<char>(NameLength & 0xFF);
  H += static_cast<char>(NameLength >> 8);
  H += std::string(2, '\0');
  return H;
}

struct TCase {
  const char* Name;
  std::function<std::string()> Bytes;
  int Items;          // expected count, or -1 to check only the bounds
  std::string Names;  // the names joined with "|", when Items is given
};

std::string JoinedNames(const TZCDirArray& Items) {
  std::string S;
  for (int32_t I = 0; I < Items.Count(); ++I) S += (I ? "|" : "") + Items.ItemRef(I).ItemName;
  return S;
}

size_t NameBytes(const TZCDirArray& Items) {
  size_t N = 0;
  for (int32_t I = 0; I < Items.Count(); ++I) N += Items.ItemRef(I).ItemName.size();
  return N;
}

TEST(RebuildLimitsTest, ItemsAndNamesStayWithinTheFile) {
  const TCase Cases[] = {
      // The inner header's name would be "tail": it starts inside "outer...tail".
      {"HeaderInsideANameGetsNoName",
       [] {
         ZipBuilder B;
         B.Add("outer" + LocalHeaderBytes(4) + "tail", "data").NoCentral();
         B.NoEndRecord();
         return B.BuildString();
       },
       2, "outer" + kSignature + "|"},  // a stored name ends at its first zero byte
      {"SignatureInStoredDataStillMakesAnItem",
       [] {
         ZipBuilder B;
         B.Add("a.txt", "ab" + LocalHeaderBytes(0)).NoCentral();
         B.NoEndRecord();
         return B.BuildString();
       },
       2, "a.txt|"},
      {"SignaturesEveryFourBytes",
       [] {
         std::string S;
         for (int I = 0; I < 4096; ++I) S += kSignature;
         return S;
       },
       -1, ""},
      {"LongNamesBackToBack",
       [] {
         std::string S;
         for (int I = 0; I < 64; ++I) S += LocalHeaderBytes(0xFFFF).substr(0, 28) + "\xFF\xFF";
         return S + std::string(70000, 'n');
       },
       -1, ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Bytes = C.Bytes();
    TMemoryStream Stream;
    Stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    TZCDirManager Dir(Stream, false);
    if (C.Items >= 0) {
      EXPECT_EQ(Dir.Items.Count(), C.Items);
      EXPECT_EQ(JoinedNames(Dir.Items), C.Names);
    }
    EXPECT_LE(static_cast<size_t>(Dir.Items.Count()) * kSignature.size(), Bytes.size());
    EXPECT_LE(NameBytes(Dir.Items), Bytes.size());
  }
}

}  // namespace
