#include "app/exit_signals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include "app/scratch_registry.h"
#include "platform/TerminalRestore.h"

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Written once in InstallExitSignals, before the signal thread starts.
sigset_t gTaken;  // blocked in every thread, taken by the signal thread
pthread_t gMain;
pid_t gMainTid = 0;
int gRelay = 0;   // the signal that carries a taken one to the main thread

std::atomic<int> gTakenSignal{0};

[[noreturn]] void EndBy(int Signal) {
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

// On the main thread, between any two of its steps that TSignalsHeld does not hold
// together (it holds back this signal too).
void OnRelay(int) {
  const int Signal = gTakenSignal.load();
  if (Signal == 0 || ::syscall(SYS_gettid) != gMainTid) return;  // not one of ours
  EndBy(Signal);
}

void* TakeSignals(void*) {
  for (;;) {
    int Signal = 0;
    if (::sigwait(&gTaken, &Signal) != 0) continue;
    // Later signals find the first one under way.
    int None = 0;
    if (gTakenSignal.compare_exchange_strong(None, Signal)) ::pthread_kill(gMain, gRelay);
  }
  return nullptr;
}

// Without the signal thread the signals come straight here, on whichever thread.
void OnSignal(int Signal) {
  int None = 0;
  if (!gTakenSignal.compare_exchange_strong(None, Signal))
    for (;;) ::pause();  // the first one is under way
  EndBy(Signal);
}

}  // namespace

void InstallExitSignals() {
  gMain = ::pthread_self();
  gMainTid = static_cast<pid_t>(::syscall(SYS_gettid));
  gRelay = SIGRTMIN;

  ::sigemptyset(&gTaken);
  for (int S : kSignals) {
    struct sigaction Old;
    if (::sigaction(S, nullptr, &Old) == 0 && Old.sa_handler == SIG_IGN) continue;
    ::sigaddset(&gTaken, S);
  }
  sigset_t Before;
  ::pthread_sigmask(SIG_BLOCK, &gTaken, &Before);

  struct sigaction Relay = {};
  Relay.sa_handler = OnRelay;
  Relay.sa_flags = SA_RESTART;
  ::sigfillset(&Relay.sa_mask);
  ::sigaction(gRelay, &Relay, nullptr);

  struct sigaction Ignore = {};
  Ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &Ignore, nullptr);

  pthread_t Taker;
  if (::pthread_create(&Taker, nullptr, TakeSignals, nullptr) == 0) {
    ::pthread_detach(Taker);
    return;
  }
  struct sigaction Direct = {};
  Direct.sa_handler = OnSignal;
  Direct.sa_mask = gTaken;
  for (int S : kSignals)
    if (::sigismember(&gTaken, S)) ::sigaction(S, &Direct, nullptr);
  ::pthread_sigmask(SIG_SETMASK, &Before, nullptr);
}
