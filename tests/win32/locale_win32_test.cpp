// Windows-only cases of the locale services and code pages: the system's own tables, as
// the case tables and item names use them. (No windows.h here: its GetUserDefaultLCID
// would meet the platform's.)
#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "support/LocaleRun.h"

namespace {

// Every byte from 0x80 on, alone, through OemToAnsi and through the program's own table
// of that code page: Windows' table and the one the Linux build uses must agree.
void ExpectOemTableIs(std::string (*Table)(const std::string&)) {
  for (int B = 0x80; B < 0x100; ++B) {
    const std::string Byte(1, static_cast<char>(B));
    EXPECT_EQ(OemToAnsi(Byte), Table(Byte)) << std::hex << B;
  }
  EXPECT_EQ(OemToAnsi("Manifest-Version"), "Manifest-Version");
}

}  // namespace

TEST(Win32Locale, CollationAndLettersAreTheAnsiCodePages) {
  NEEDS_USER_LOCALE(kLcidEnglishUs);
  EXPECT_EQ(GetUserDefaultLCID(), kLcidEnglishUs);
  // The user's collation, not byte order: "a" before "B" (0x61 is above 0x42).
  EXPECT_EQ(CompareByte('a', 'B'), -1);
  EXPECT_EQ(CompareByte('B', 'a'), 1);
  EXPECT_EQ(CompareByte('x', 'x'), 0);
  // Code page 1252's letters above 0x7F: é and É.
  EXPECT_EQ(CharUpperByte(0xE9), 0xC9);
  EXPECT_EQ(CharUpperByte('q'), 'Q');
  EXPECT_EQ(CharUpperByte('1'), '1');
  EXPECT_TRUE(SameBytesIgnoreCase("\xC9t\xE9", "\xE9T\xC9", 3));
  EXPECT_TRUE(SameBytesIgnoreCase("META-INF/MANIFEST.MF", "meta-inf/manifest.mf", 20));
  EXPECT_FALSE(SameBytesIgnoreCase("abc", "abd", 3));
  EXPECT_TRUE(SameBytesIgnoreCase("x", "y", 0));
  // The names the program looks for stay ASCII-only on every system.
  EXPECT_FALSE(SameAsciiIgnoreCase("\xC9", "\xE9"));
}

TEST(Win32Locale, OemNamesReadThroughTheSystemsCp437) {
  NEEDS_USER_LOCALE(kLcidEnglishUs);
  EXPECT_EQ(OemCodePage(), 437);
  ExpectOemTableIs(&Cp437ToUtf8);
}

TEST(Win32Locale, RussianOemNamesReadThroughTheSystemsCp866) {
  NEEDS_USER_LOCALE(kLcidRussian);
  EXPECT_EQ(OemCodePage(), 866);
  ExpectOemTableIs(&Cp866ToUtf8);
  EXPECT_EQ(OemToAnsi("\x8F\xE0\xA8\xA2\xA5\xE2.jar"), "Привет.jar");
  EXPECT_EQ(OemToAnsi("Привет.jar"), "Привет.jar");  // valid UTF-8 stays
}

TEST(Win32Locale, RussianLettersAreCodePage1251s) {
  NEEDS_USER_LOCALE(kLcidRussian);
  EXPECT_EQ(GetUserDefaultLCID(), kLcidRussian);
  EXPECT_EQ(CharUpperByte(0xE0), 0xC0);  // а А
  EXPECT_EQ(CharUpperByte(0xB8), 0xA8);  // ё Ё
  EXPECT_TRUE(SameBytesIgnoreCase("\xC8\xC3\xD0\xC0", "\xE8\xE3\xF0\xE0", 4));  // ИГРА игра
}
