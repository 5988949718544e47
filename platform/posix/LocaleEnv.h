#pragma once
// The user's locale as the environment names it (shared by OemCodePage.cpp and Locale.cpp).
#include <string>

namespace quillet_locale {
// The first non-empty of LC_ALL, LC_CTYPE, LANG ("" when none is set).
std::string UserLocaleName();
// Its language part, lower-cased: the letters before "_", "." or "@" ("ru" for
// "ru_RU.UTF-8"); "" for no locale.
std::string UserLanguage();
}  // namespace quillet_locale
