#include "platform/posix/TerminalRestore.h"

#include <atomic>
#include <csignal>

namespace {

// Written by the one prompt that asks at a time, read by a signal handler: the descriptor
// is published only once the settings are in place.
termios gSaved;
volatile sig_atomic_t gFd = -1;

}  // namespace

void RememberTerminal(int Fd, const termios& Saved) {
  gFd = -1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gSaved = Saved;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gFd = Fd;
}

void ForgetTerminal() { gFd = -1; }

void RestoreTerminal() {
  const int Fd = gFd;
  if (Fd >= 0) ::tcsetattr(Fd, TCSANOW, &gSaved);
}
