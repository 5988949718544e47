#pragma once
// Cases that need the user's locale to be one language. On Linux the locale stand-ins
// read the environment, so such a case sets LC_ALL or LANG itself (TScopedEnv) and always
// runs. On Windows the locale is the system's, fixed when the process starts (Wine takes
// it from LC_ALL): the case runs in the test program's run for that locale, which
// tests/CMakeLists.txt adds (quillet_locale_run), and is skipped in the others.
#include <gtest/gtest.h>

#include "platform/Locale.h"

constexpr uint32_t kLcidRussian = 0x0419;
constexpr uint32_t kLcidEnglishUs = 0x0409;  // also what Wine makes of the C locale

#ifdef _WIN32
#define NEEDS_USER_LOCALE(Lcid) \
  if (GetUserDefaultLCID() != (Lcid)) GTEST_SKIP() << "runs in this program's run for locale " << std::hex << (Lcid)
#else
#define NEEDS_USER_LOCALE(Lcid) \
  do {                          \
  } while (0)
#endif
