#pragma once
// Permission tests mean nothing as root, who may read and write any file, and CI runs as
// root. There the test runs again in a child of the same test program as the throw-away
// user 65534 (setpriv), with a fresh HOME and TMPDIR of its own, and its outcome is the
// test's. Where no such child can be started the test is skipped and says why.
//
//   TEST(Files, UnreadableFileIsNoSource) {
//     RUN_AS_UNPRIVILEGED_USER();
//     ... the test, which now never runs as root ...
//   }
#include <gtest/gtest.h>

#include <string>

enum class TUnprivilegedRun {
  NotRoot,      // the caller goes on with the test itself
  Ran,          // the test ran in the child; its failures are reported here
  Unavailable,  // no child could be started as another user: Why says why
};

TUnprivilegedRun RunAsUnprivileged(std::string& Why);

#define RUN_AS_UNPRIVILEGED_USER()                                                        \
  do {                                                                                    \
    std::string Why_;                                                                     \
    switch (RunAsUnprivileged(Why_)) {                                                    \
      case TUnprivilegedRun::NotRoot: break;                                              \
      case TUnprivilegedRun::Ran: return;                                                 \
      case TUnprivilegedRun::Unavailable: GTEST_SKIP() << "runs as root, and " << Why_;   \
    }                                                                                     \
  } while (0)
