#include "app/scratch/exit_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/ScratchRegistry.h"
#include "platform/TerminalRestore.h"

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<bool> gEnding{false};

void OnExitSignal(int Signal) {
  // A second signal, in another thread, waits for the first to end the program.
  if (gEnding.exchange(true)) {
    for (;;) ::pause();
  }
  RestoreTerminal();
  RemoveRegisteredScratchFolders();
  // Ended by the signal itself, so the parent sees what ended it (status 128 + signal).
  struct sigaction Default = {};
  Default.sa_handler = SIG_DFL;
  ::sigaction(Signal, &Default, nullptr);
  sigset_t Set;
  ::sigemptyset(&Set);
  ::sigaddset(&Set, Signal);
  ::pthread_sigmask(SIG_UNBLOCK, &Set, nullptr);
  ::raise(Signal);
  ::_exit(128 + Signal);
}

}  // namespace

void InstallExitSignals() {
  struct sigaction Action = {};
  Action.sa_handler = OnExitSignal;
  ::sigemptyset(&Action.sa_mask);
  for (int S : kSignals) ::sigaddset(&Action.sa_mask, S);
  for (int S : kSignals) {
    struct sigaction Old;
    if (::sigaction(S, nullptr, &Old) == 0 && Old.sa_handler == SIG_IGN) continue;
    ::sigaction(S, &Action, nullptr);
  }
}
