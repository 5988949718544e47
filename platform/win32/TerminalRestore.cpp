#include "platform/win32/TerminalRestore.h"

#include <atomic>

namespace {

// Written by the one prompt that asks at a time, read by a console control handler on its
// own thread: the handle is published only once the mode is in place.
std::atomic<DWORD> gMode{0};
std::atomic<HANDLE> gIn{nullptr};

}  // namespace

void RememberConsoleMode(HANDLE In, DWORD Mode) {
  gIn.store(nullptr);
  gMode.store(Mode);
  gIn.store(In);
}

void ForgetConsoleMode() { gIn.store(nullptr); }

void RestoreTerminal() {
  const HANDLE In = gIn.load();
  if (In) ::SetConsoleMode(In, gMode.load());
}
