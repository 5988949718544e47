#pragma once
// Cases that need what only the Linux build has at run time (the machine's tools such as
// python3, jar and zip, which a Windows program under Wine cannot start): on Windows they
// say why and are skipped, so ctest lists them. Cases that need Linux's system calls to be
// written at all are left out of the Windows build with #ifndef _WIN32 instead.
#include <gtest/gtest.h>

#ifdef _WIN32
#define LINUX_ONLY(Why) GTEST_SKIP() << "Linux only: " << Why
#else
#define LINUX_ONLY(Why) \
  do {                  \
  } while (0)
#endif
