// Code pages (OEM to UTF-8), UTF-8 validation, the locale stand-ins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "support/LinuxOnly.h"
#include "support/LocaleRun.h"
#include "support/ScopedEnv.h"

namespace {

// Sets LC_ALL, LC_CTYPE and LANG for one test and restores them afterwards.
struct LocaleScope : TScopedEnv {
  LocaleScope(const char* All, const char* CType, const char* Lang)
      : TScopedEnv({{"LC_ALL", All}, {"LC_CTYPE", CType}, {"LANG", Lang}}) {}
};

const std::string kPrivetCp866 = "\x8F\xE0\xA8\xA2\xA5\xE2";  // "Привет" in CP866
const std::string kPrivetUtf8 = "Привет";

}  // namespace

TEST(CodePage, OemCodePageFollowsLocale) {
  LINUX_ONLY("the stand-in's code page follows the environment; Windows has its own");
  {
    LocaleScope L(nullptr, nullptr, "ru_RU.UTF-8");
    EXPECT_EQ(OemCodePage(), 866);
  }
  {
    LocaleScope L(nullptr, nullptr, "uk_UA.UTF-8");
    EXPECT_EQ(OemCodePage(), 866);
  }
  {
    LocaleScope L(nullptr, nullptr, "be_BY.UTF-8");
    EXPECT_EQ(OemCodePage(), 866);
  }
  {
    LocaleScope L(nullptr, nullptr, "C");
    EXPECT_EQ(OemCodePage(), 437);
  }
  {
    LocaleScope L(nullptr, nullptr, nullptr);
    EXPECT_EQ(OemCodePage(), 437);
  }
  {
    LocaleScope L(nullptr, nullptr, "en_US.UTF-8");
    EXPECT_EQ(OemCodePage(), 437);
  }
  {
    // The first one set wins: LC_ALL, then LC_CTYPE, then LANG.
    LocaleScope L("C", "ru_RU.UTF-8", "ru_RU.UTF-8");
    EXPECT_EQ(OemCodePage(), 437);
  }
  {
    LocaleScope L(nullptr, "ru_RU.KOI8-R", "en_US.UTF-8");
    EXPECT_EQ(OemCodePage(), 866);
  }
  {
    LocaleScope L("", "", "ru");  // empty counts as not set
    EXPECT_EQ(OemCodePage(), 866);
  }
  {
    LocaleScope L(nullptr, nullptr, "bem_ZM");  // Bemba is not Belarusian
    EXPECT_EQ(OemCodePage(), 437);
  }
}

TEST(CodePage, Cp866CyrillicNameReadsAsSameLettersUnderRussianLocale) {
  NEEDS_USER_LOCALE(kLcidRussian);
  LocaleScope L(nullptr, nullptr, "ru_RU.UTF-8");
  EXPECT_EQ(OemToAnsi(kPrivetCp866 + ".jar"), kPrivetUtf8 + ".jar");
  EXPECT_EQ(OemToAnsi("\x80\x81\x82\x9F\xA0\xAF\xE0\xEF\xF0\xF1"), "АБВЯапряЁё");
  EXPECT_EQ(OemToAnsi("\xF2\xF3\xF4\xF5\xF6\xF7\xFC\xFD\xFF"), "ЄєЇїЎў№¤\u00A0");
  EXPECT_EQ(OemToAnsi("META-INF/\x8C\x80\x8D\x88\x94\x85\x91\x92.MF"), "META-INF/МАНИФЕСТ.MF");
}

TEST(CodePage, Cp866NameReadsAsCp437UnderC) {
  NEEDS_USER_LOCALE(kLcidEnglishUs);
  LocaleScope L("C", nullptr, nullptr);
  EXPECT_EQ(OemToAnsi(kPrivetCp866), "Åα¿óÑΓ");
  // The box-drawing range is the same in both pages.
  EXPECT_EQ(OemToAnsi("\xB0\xB1\xB2\xB3\xC4\xC5\xC9\xCD\xBB\xDB\xDF"), "░▒▓│─┼╔═╗█▀");
  EXPECT_EQ(OemToAnsi("caf\x82 na\x8Bve \x9C"), "café naïve £");
}

TEST(CodePage, Utf8NameStays) {
  for (const char* Lang : {"ru_RU.UTF-8", "C"}) {
    LocaleScope L(nullptr, nullptr, Lang);
    EXPECT_EQ(OemToAnsi(kPrivetUtf8 + "/игра.jar"), kPrivetUtf8 + "/игра.jar");
    EXPECT_EQ(OemToAnsi("plain/ascii.txt"), "plain/ascii.txt");
    EXPECT_EQ(OemToAnsi(""), "");
    EXPECT_EQ(OemToAnsi("日本語 😀"), "日本語 😀");
  }
}

TEST(CodePage, LongNameConvertsWhole) {
  NEEDS_USER_LOCALE(kLcidRussian);
  LocaleScope L(nullptr, nullptr, "ru_RU.UTF-8");
  std::string Oem, Want;
  for (int I = 0; I < 300; ++I) {
    Oem += kPrivetCp866;
    Want += kPrivetUtf8;
  }
  ASSERT_GT(Oem.size(), 256u);
  std::string Got = OemToAnsi(Oem);
  EXPECT_EQ(Got.size(), Want.size());
  EXPECT_EQ(Got, Want);
  // A long UTF-8 name stays whole, too.
  EXPECT_EQ(OemToAnsi(Want), Want);
}

TEST(CodePage, ControlBytesPassAsThemselves) {
  std::string All;
  for (int B = 0; B < 0x80; ++B) All += static_cast<char>(B);
  EXPECT_EQ(Cp437ToUtf8(All), All);
  EXPECT_EQ(Cp866ToUtf8(All), All);
}

TEST(CodePage, FullTablesGiveValidUtf8AndDistinctCharacters) {
  for (auto* Conv : {&Cp437ToUtf8, &Cp866ToUtf8}) {
    std::set<std::string> Seen;
    for (int B = 0x80; B < 0x100; ++B) {
      std::string C = Conv(std::string(1, static_cast<char>(B)));
      EXPECT_TRUE(IsValidUtf8(C)) << B;
      EXPECT_GE(C.size(), 2u) << B;
      Seen.insert(C);
    }
    EXPECT_EQ(Seen.size(), 128u);
  }
  // Spot checks of both tables.
  EXPECT_EQ(Cp437ToUtf8("\x80\x9E\x9F\xA9\xE0\xE1\xEC\xF0\xF9\xFA\xFB\xFC\xFD\xFE\xFF"),
            "Ç₧ƒ⌐αß∞≡∙·√ⁿ²■\u00A0");
  EXPECT_EQ(Cp866ToUtf8("\x80\x9F\xA0\xAF\xB0\xDF\xE0\xEF\xF0\xF8\xFC"), "АЯап░▀ряЁ°№");
}

TEST(CodePage, StrictUtf8) {
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("ascii"));
  EXPECT_TRUE(IsValidUtf8("\xC2\x80"));              // U+0080
  EXPECT_TRUE(IsValidUtf8("\xDF\xBF"));              // U+07FF
  EXPECT_TRUE(IsValidUtf8("\xE0\xA0\x80"));          // U+0800
  EXPECT_TRUE(IsValidUtf8("\xED\x9F\xBF"));          // U+D7FF
  EXPECT_TRUE(IsValidUtf8("\xEE\x80\x80"));          // U+E000
  EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBF"));          // U+FFFF
  EXPECT_TRUE(IsValidUtf8("\xF0\x90\x80\x80"));      // U+10000
  EXPECT_TRUE(IsValidUtf8("\xF4\x8F\xBF\xBF"));      // U+10FFFF
  EXPECT_TRUE(IsValidUtf8(std::string("a\0b", 3)));  // a zero byte is a character
  EXPECT_FALSE(IsValidUtf8("\x80"));                 // lone continuation
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));             // overlong zero
  EXPECT_FALSE(IsValidUtf8("\xC1\xBF"));             // overlong
  EXPECT_FALSE(IsValidUtf8("\xE0\x9F\xBF"));         // overlong 3-byte
  EXPECT_FALSE(IsValidUtf8("\xF0\x8F\xBF\xBF"));     // overlong 4-byte
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));         // surrogate U+D800
  EXPECT_FALSE(IsValidUtf8("\xED\xBF\xBF"));         // surrogate U+DFFF
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));     // U+110000
  EXPECT_FALSE(IsValidUtf8("\xF5\x80\x80\x80"));
  EXPECT_FALSE(IsValidUtf8("\xFF"));
  EXPECT_FALSE(IsValidUtf8("\xC3"));                 // cut short
  EXPECT_FALSE(IsValidUtf8("\xE2\x82"));
  EXPECT_FALSE(IsValidUtf8("\xF0\x9F\x98"));
  EXPECT_FALSE(IsValidUtf8("\xC3\x28"));             // bad continuation
  EXPECT_FALSE(IsValidUtf8(kPrivetCp866));
}

TEST(CodePage, MixedNameIsConvertedByteByByte) {
  // One invalid byte makes the whole name OEM text, even its UTF-8-looking parts.
  NEEDS_USER_LOCALE(kLcidRussian);
  LocaleScope L(nullptr, nullptr, "ru_RU.UTF-8");
  EXPECT_EQ(OemToAnsi("\xD0\x9F\x8F"), "╨Я" "П");
}

TEST(Locale, UserDefaultLcid) {
  LINUX_ONLY("the stand-in reads the environment; Windows answers for itself");
  struct Case {
    const char* Lang;
    uint32_t Want;
  } Cases[] = {{"tr_TR.UTF-8", 0x041F}, {"ru_RU.UTF-8", 0x0419}, {"uk_UA", 0x0422}, {"be_BY.UTF-8", 0x0423},
               {"en_US.UTF-8", 0x0409}, {"C", 0x0409},           {"POSIX", 0x0409}, {"de_DE", 0x0409}};
  for (const auto& C : Cases) {
    LocaleScope L(nullptr, nullptr, C.Lang);
    EXPECT_EQ(GetUserDefaultLCID(), C.Want) << C.Lang;
  }
  {
    LocaleScope L(nullptr, nullptr, nullptr);
    EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);
  }
  {
    LocaleScope L("tr_TR.UTF-8", "ru_RU.UTF-8", "en_US");
    EXPECT_EQ(GetUserDefaultLCID(), LCID_TURKISH);
  }
}

TEST(Locale, ByteCollationAndCase) {
  LINUX_ONLY("the stand-ins' byte order and ASCII letters; Windows has its code page's");
  EXPECT_EQ(CompareByte('a', 'b'), -1);
  EXPECT_EQ(CompareByte('b', 'a'), 1);
  EXPECT_EQ(CompareByte(0x41, 0x41), 0);
  EXPECT_EQ(CompareByte(0x7F, 0x80), -1);  // unsigned order
  EXPECT_EQ(CompareByte(0xFF, 0x00), 1);
  for (int C = 0; C < 256; ++C) {
    unsigned char U = CharUpperByte(static_cast<unsigned char>(C));
    if (C >= 'a' && C <= 'z') EXPECT_EQ(U, C - 32);
    else EXPECT_EQ(U, C);
  }
  EXPECT_TRUE(SameBytesIgnoreCase("MANIFEST.MF", "manifest.mf", 11));
  EXPECT_TRUE(SameBytesIgnoreCase("Meta-Inf/", "mETA-iNF/", 9));
  EXPECT_FALSE(SameBytesIgnoreCase("abc", "abd", 3));
  EXPECT_TRUE(SameBytesIgnoreCase("abc", "abd", 2));
  EXPECT_TRUE(SameBytesIgnoreCase("x", "y", 0));
  EXPECT_FALSE(SameBytesIgnoreCase("\xC3\xA9", "\xC3\x89", 2));  // é and É: no letters above 0x7F
  EXPECT_FALSE(SameBytesIgnoreCase("[", "{", 1));
}

TEST(Locale, AsciiCaseOnlyOnEverySystem) {
  EXPECT_TRUE(SameAsciiIgnoreCase("MIDlet-Jar-URL", "midLET-jar-url"));
  EXPECT_TRUE(SameAsciiIgnoreCase("", ""));
  EXPECT_FALSE(SameAsciiIgnoreCase("abc", "ABCD"));  // a prefix is not the same text
  EXPECT_FALSE(SameAsciiIgnoreCase("ABCD", "abc"));
  EXPECT_FALSE(SameAsciiIgnoreCase("\xC3\xA9", "\xC3\x89"));
}
