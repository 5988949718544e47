// Case tables, case-insensitive comparison and the wildcard matcher.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/ZCStrFunc.h"
#include "support/LinuxOnly.h"
#include "support/LocaleRun.h"
#include "support/ReferenceMatch.h"
#include "support/ScopedEnv.h"

namespace {

// Sets the locale variables for one test and rebuilds the tables; puts both back after.
struct ScopedLocale : TScopedEnv {
  explicit ScopedLocale(const char* Lang)
      : TScopedEnv({{"LC_ALL", nullptr}, {"LC_CTYPE", nullptr}, {"LANG", Lang}}, InitCaseTables) {}
};

class MatcherTest : public ::testing::Test {
protected:
  ScopedLocale Locale_{"C"};
};

struct MatchCase {
  const char* Name;
  const char* Mask;
  bool Match;
};

TEST_F(MatcherTest, Cases) {
  const MatchCase Cases[] = {
      // The application's mask: ".MF" in any case, in any folder, and only at the end.
      {"META-INF/MANIFEST.MF", "*.MF", true},
      {"meta-inf/Manifest.mf", "*.MF", true},
      {"A.MF", "*.MF", true},
      {"x.mf", "*.MF", true},
      {"META-INF/MANIFEST.MF.BAK", "*.MF", false},
      {"META-INF/CERT.SF", "*.MF", false},
      {".MF", "*.MF", true},
      {"MF", "*.MF", false},
      // "*.*" as the whole mask matches everything, even no dot and the empty name.
      {"README", "*.*", true},
      {"", "*.*", true},
      {"a/b/c", "*.*", true},
      // "*" alone matches everything.
      {"", "*", true},
      {"anything/at/all.txt", "*", true},
      // A rest of exactly "*" matches, even nothing.
      {"a", "a*", true},
      {"abc", "a*", true},
      {"a", "a**", false},
      {"ab", "a**", true},
      {"b", "a*", false},
      // "*.*" counts only where a call begins: at the start and right behind a "*".
      {"a.b", "a*.*", true},
      {"ab", "a*.*", false},
      {"a", "a*.*", false},
      {"ab", "**.*", true},
      {"xab", "x**.*", true},
      {"xab", "x*.*", false},
      {"x.b", "x*.*", true},
      {"ab", "*.*b", false},
      {"a.b", "*.*b", true},
      // "*" is never tried against the empty rest of the name.
      {"ab", "*b**", false},
      {"abc", "*b**", true},
      {"ab", "*b*", true},
      {"a", "*?", true},
      {"", "*?", false},
      {"", "**", false},
      // "?" is exactly one byte; "/", "\" and "." are ordinary.
      {"", "?", false},
      {"a", "?", true},
      {"ab", "?", false},
      {"axb", "a?b", true},
      {"a/b", "a?b", true},
      {"ab", "a?b", false},
      {"a\\b", "a\\b", true},
      {"a/b", "a\\b", false},
      {"a.b", "a?b", true},
      {"axb", "a.b", false},
      {"dir/sub/x.txt", "dir*x.txt", true},
      // Plain masks compare the whole name, case aside.
      {"META-INF/MANIFEST.MF", "meta-inf/manifest.mf", true},
      {"META-INF/MANIFEST.MF", "MANIFEST.MF", false},
      {"MANIFEST.MF", "META-INF/MANIFEST.MF", false},
      {"", "", true},
      {"a", "", false},
      {"", "a", false},
      // A drive mask that the search left with a leading "/" finds no JAR path.
      {"META-INF/MANIFEST.MF", "/META-INF/MANIFEST.MF", false},
      {"META-INF/MANIFEST.MF", "D:\\META-INF\\MANIFEST.MF", false},
      // Bytes above 0x7F compare as themselves: UTF-8 is not folded byte by byte.
      {"\xC3\xA9.txt", "\xC3\x89.txt", false},
      {"\xC3\xA9.txt", "*.TXT", true},
  };
  for (const MatchCase& C : Cases) {
    EXPECT_EQ(MatchesMask(C.Name, C.Mask), C.Match) << "name \"" << C.Name << "\" mask \"" << C.Mask << "\"";
    EXPECT_EQ(ReferenceMatch(C.Name, C.Mask), C.Match) << "recursion: name \"" << C.Name << "\" mask \"" << C.Mask << "\"";
  }
}

std::string RandomText(std::mt19937& Rng, const std::string& Alphabet, size_t MaxLength) {
  std::uniform_int_distribution<size_t> Length(0, MaxLength), Pick(0, Alphabet.size() - 1);
  std::string Out(Length(Rng), ' ');
  for (char& C : Out) C = Alphabet[Pick(Rng)];
  return Out;
}

// Many short names and masks, the fast matcher against the recursion.
void ExpectSameAsRecursion(uint32_t Key, int Rounds) {
  std::mt19937 Rng(Key);
  const std::string NameBytes = "aAbBiI./";
  const std::string MaskBytes = "aAbBiI./**?";
  int Matches = 0;
  for (int R = 0; R < Rounds; ++R) {
    const std::string Name = RandomText(Rng, NameBytes, 9);
    std::string Mask = RandomText(Rng, MaskBytes, 7);
    // Now and then a mask built around "*.*", so that rule is met in every place.
    if (R % 5 == 0) Mask.insert(std::uniform_int_distribution<size_t>(0, Mask.size())(Rng), "*.*");
    const bool Want = ReferenceMatch(Name.c_str(), Mask.c_str());
    Matches += Want;
    ASSERT_EQ(MatchesMask(Name.c_str(), Mask.c_str()), Want) << "name \"" << Name << "\" mask \"" << Mask << "\"";
  }
  // Both answers must be well represented for the comparison to mean something.
  EXPECT_GT(Matches, Rounds / 20);
  EXPECT_LT(Matches, Rounds - Rounds / 20);
}

TEST_F(MatcherTest, SameAnswersAsTheRecursion) { ExpectSameAsRecursion(20240601, 200000); }

TEST(MatcherTurkishTest, SameAnswersAsTheRecursion) {
  ScopedLocale Turkish("tr_TR.UTF-8");
  ExpectSameAsRecursion(777, 100000);
}

// A star and a plain tail, as "*.MF" is: every tail against names around its length.
TEST_F(MatcherTest, StarAndPlainTailSameAsTheRecursion) {
  std::mt19937 Rng(5);
  for (int R = 0; R < 50000; ++R) {
    const std::string Name = RandomText(Rng, "aAbBiI./", 6);
    const std::string Mask = "*" + RandomText(Rng, "aAbBiI./", 3);
    ASSERT_EQ(MatchesMask(Name.c_str(), Mask.c_str()), ReferenceMatch(Name.c_str(), Mask.c_str()))
        << "name \"" << Name << "\" mask \"" << Mask << "\"";
  }
}

// Many stars against a long name: the answers, in a time a test can wait for.
TEST_F(MatcherTest, ManyStarsLongName) {
  const std::string Name(250, 'a');
  std::string NoMatch, Match;
  for (int I = 0; I < 30; ++I) NoMatch += "*a";
  Match = NoMatch;
  NoMatch += "b";
  EXPECT_FALSE(MatchesMask(Name.c_str(), NoMatch.c_str()));
  EXPECT_TRUE(MatchesMask(Name.c_str(), Match.c_str()));
  EXPECT_TRUE(MatchesMask((Name + "b").c_str(), NoMatch.c_str()));
  // The mask's letters need as many bytes of the name; the stars may take none.
  std::string Letters;
  for (int I = 0; I < 126; ++I) Letters += "*a";
  EXPECT_FALSE(MatchesMask(std::string(125, 'a').c_str(), Letters.c_str()));
  EXPECT_TRUE(MatchesMask(std::string(126, 'a').c_str(), Letters.c_str()));
  EXPECT_TRUE(MatchesMask(Name.c_str(), Letters.c_str()));
}

// Names longer than the matcher keeps on its stack, with masks the recursion can still afford.
TEST_F(MatcherTest, LongNamesSameAsTheRecursion) {
  std::mt19937 Rng(99);
  const std::string Masks[] = {"*.MF", "*b*", "a*b*.*", "*/*a", "?*?", "*a?b", "b*", "*", "*.*", "a**"};
  for (int R = 0; R < 40; ++R) {
    std::string Name(520 + static_cast<size_t>(R) * 7, ' ');
    for (char& C : Name) C = "aAbB./"[std::uniform_int_distribution<int>(0, 5)(Rng)];
    if (R % 2) Name += ".mf";
    for (const std::string& Mask : Masks)
      ASSERT_EQ(MatchesMask(Name.c_str(), Mask.c_str()), ReferenceMatch(Name.c_str(), Mask.c_str()))
          << "mask \"" << Mask << "\" name of " << Name.size();
  }
  const std::string Long(1000, 'a');
  std::string Mask;
  for (int I = 0; I < 30; ++I) Mask += "*a";
  EXPECT_TRUE(MatchesMask(Long.c_str(), Mask.c_str()));
  EXPECT_FALSE(MatchesMask(Long.c_str(), (Mask + "b").c_str()));
}

TEST_F(MatcherTest, ByteOrderTables) {
  LINUX_ONLY("the stand-ins' tables; Windows builds them from its collation");
  EXPECT_TRUE(TableMode);
  for (int V = 0; V < 256; ++V) EXPECT_EQ(RankTable[V], V);
  for (int V = 0; V < 256; ++V) {
    const int Upper = (V >= 'a' && V <= 'z') ? V - 32 : V;
    EXPECT_EQ(UpperRankTable[V], Upper) << V;
  }
}

TEST_F(MatcherTest, SameCharNoCase) {
  for (int V = 'a'; V <= 'z'; ++V) {
    EXPECT_TRUE(SameCharNoCase(static_cast<uint8_t>(V), static_cast<uint8_t>(V - 32))) << char(V);
    EXPECT_TRUE(SameCharNoCase(static_cast<uint8_t>(V - 32), static_cast<uint8_t>(V))) << char(V);
  }
  EXPECT_TRUE(SameCharNoCase('.', '.'));
  EXPECT_FALSE(SameCharNoCase('a', 'b'));
  EXPECT_FALSE(SameCharNoCase('@', '`'));  // 0x40 and 0x60 are not a letter pair
  EXPECT_FALSE(SameCharNoCase('[', '{'));
#ifndef _WIN32  // in Windows' ANSI code page (1252 here) these are é and É
  EXPECT_FALSE(SameCharNoCase(0xE9, 0xC9));
#endif
  EXPECT_FALSE(SameCharNoCase(0, 'a'));
  EXPECT_FALSE(SameCharNoCase(' ', 0));
}

TEST_F(MatcherTest, SameTextNoCase) {
  const MatchCase Cases[] = {
      {"META-INF/MANIFEST.MF", "meta-inf/manifest.mf", true},
      {"", "", true},
      {"a", "", false},
      {"", "a", false},
      {"ab", "a", false},
      {"a", "ab", false},
      {"A B", "A", false},
      {"abc", "abd", false},
      {"a*", "A*", true},
  };
  for (const MatchCase& C : Cases) EXPECT_EQ(SameTextNoCase(C.Name, C.Mask), C.Match) << C.Name << " / " << C.Mask;
}

// Without table mode every comparison goes to the locale's own; it must still fold case.
TEST_F(MatcherTest, LocaleModeStillFoldsCase) {
  TableMode = false;
  EXPECT_TRUE(SameCharNoCase('a', 'A'));
  EXPECT_FALSE(SameCharNoCase('a', 'b'));
  EXPECT_FALSE(SameCharNoCase(0, 'a'));
  EXPECT_TRUE(SameTextNoCase("Meta-Inf", "META-INF"));
  EXPECT_FALSE(SameTextNoCase("META", "META-INF"));
  EXPECT_TRUE(MatchesMask("meta-inf/manifest.mf", "*.MF"));
  InitCaseTables();
#ifndef _WIN32  // Windows' collation ties some bytes (Wine's does): it stays in locale mode
  EXPECT_TRUE(TableMode);
#endif
}

class TurkishTest : public ::testing::Test {
protected:
  void SetUp() override { NEEDS_USER_LOCALE(LCID_TURKISH); }
  ScopedLocale Locale_{"tr_TR.UTF-8"};
};

TEST_F(TurkishTest, FixedOrderIsAPermutation) {
  EXPECT_TRUE(TableMode);
  bool Seen[256] = {};
  for (int V = 0; V < 256; ++V) {
    EXPECT_FALSE(Seen[RankTable[V]]) << V;
    Seen[RankTable[V]] = true;
  }
  // Alphabetical, each lower-case letter just before its capital, dotless i before I.
  EXPECT_EQ(RankTable['A'], RankTable['a'] + 1);
  EXPECT_EQ(RankTable['Z'], RankTable['z'] + 1);
  EXPECT_LT(RankTable['A'], RankTable['b']);
  EXPECT_EQ(RankTable[0xC7], RankTable[0xE7] + 1);  // ç Ç
  EXPECT_LT(RankTable['C'], RankTable[0xE7]);
  EXPECT_LT(RankTable[0xC7], RankTable['d']);
  EXPECT_EQ(RankTable['I'], RankTable[0xFD] + 1);  // ı I
  EXPECT_EQ(RankTable['i'], RankTable['I'] + 1);   // then i İ
  EXPECT_EQ(RankTable[0xDD], RankTable['i'] + 1);
  EXPECT_LT(RankTable['H'], RankTable[0xFD]);
  EXPECT_LT(RankTable['9'], RankTable['a']);
}

TEST_F(TurkishTest, LetterCase) {
  EXPECT_FALSE(SameCharNoCase('i', 'I'));
  EXPECT_TRUE(SameCharNoCase('i', 0xDD));   // i and İ
  EXPECT_TRUE(SameCharNoCase(0xFD, 'I'));   // ı and I
  EXPECT_FALSE(SameCharNoCase(0xFD, 'i'));
  EXPECT_TRUE(SameCharNoCase('a', 'A'));
  for (int V = 'a'; V <= 'z'; ++V) {
    if (V == 'i') continue;
    EXPECT_TRUE(SameCharNoCase(static_cast<uint8_t>(V), static_cast<uint8_t>(V - 32))) << char(V);
  }
  // The code page's own letters: ş Ş, ğ Ğ, ü Ü, ö Ö, ç Ç; division sign and ø stay themselves.
  for (int Lower : {0xFE, 0xF0, 0xFC, 0xF6, 0xE7, 0xE0}) EXPECT_TRUE(SameCharNoCase(Lower, Lower - 0x20)) << Lower;
  EXPECT_FALSE(SameCharNoCase(0xF7, 0xD7));
  EXPECT_FALSE(SameCharNoCase(0xF8, 0xD8));
  EXPECT_FALSE(SameCharNoCase(0xFF, 0xDF));
}

TEST_F(TurkishTest, MatchingFollowsTheTurkishI) {
  EXPECT_TRUE(MatchesMask("META-INF/MANIFEST.MF", "*.mf"));
  EXPECT_TRUE(MatchesMask("meta-inf/manifest.mf", "*.MF"));
  EXPECT_FALSE(MatchesMask("META-INF/MANIFEST.MF", "meta-inf/manifest.mf"));
  EXPECT_FALSE(SameTextNoCase("META-INF/MANIFEST.MF", "meta-inf/manifest.mf"));
  EXPECT_TRUE(SameTextNoCase("META-\xDDNF/MAN\xDD" "FEST.MF", "meta-inf/manifest.mf"));
}

// The table maps the space to 0x00, as the original did: a space opposite the end of the
// other text counts as the end of both. Nothing past either end is read.
TEST_F(TurkishTest, SpaceAgainstTheEnd) {
  EXPECT_TRUE(SameTextNoCase("A B", "A"));
  EXPECT_TRUE(SameTextNoCase("A", "A "));
  EXPECT_TRUE(SameTextNoCase("x.mf", "X.MF "));
  EXPECT_TRUE(SameTextNoCase("A B", "a b"));
  EXPECT_FALSE(SameTextNoCase("A B", "A C"));
  EXPECT_FALSE(SameTextNoCase("AB", "A"));
  // Characters never count a space as the end.
  EXPECT_FALSE(SameCharNoCase(' ', 0));
  EXPECT_FALSE(MatchesMask("A", "A "));
  EXPECT_FALSE(MatchesMask("A B", "A?"));
}

#ifndef _WIN32  // Windows' user locale is the system's, not the environment's
TEST(CaseTablesTest, RebuiltTablesFollowTheLocale) {
  {
    ScopedLocale Turkish("tr_TR.UTF-8");
    EXPECT_FALSE(SameCharNoCase('i', 'I'));
  }
  {
    ScopedLocale English("en_US.UTF-8");
    EXPECT_TRUE(SameCharNoCase('i', 'I'));
  }
  {
    // LC_ALL wins over LANG.
    ScopedLocale None(nullptr);
    setenv("LANG", "en_US.UTF-8", 1);
    setenv("LC_ALL", "tr_TR.UTF-8", 1);
    InitCaseTables();
    EXPECT_FALSE(SameCharNoCase('i', 'I'));
  }
}
#endif

}  // namespace
