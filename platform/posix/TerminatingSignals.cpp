#include "platform/TerminatingSignals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

static_assert(ssHangUp == SIGHUP && ssInterrupt == SIGINT && ssQuit == SIGQUIT && ssTerminate == SIGTERM);

namespace {

constexpr int kEnding[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kWake = SIGUSR1;  // the workers' word to the waiting thread

std::atomic<bool> gEnding{false};
void (*gCleanup)() = nullptr;  // set once, before any handler can run

void OnEndingSignal(int Signal) {
  // A second signal, in another thread, waits for the first to end the program.
  if (gEnding.exchange(true)) {
    for (;;) ::pause();
  }
  if (gCleanup) gCleanup();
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

bool Ignored(int Signal) {
  struct sigaction Old;
  return ::sigaction(Signal, nullptr, &Old) == 0 && Old.sa_handler == SIG_IGN;
}

}  // namespace

void EndOnTerminatingSignals(void (*Cleanup)()) {
  gCleanup = Cleanup;
  struct sigaction Action = {};
  Action.sa_handler = OnEndingSignal;
  ::sigemptyset(&Action.sa_mask);
  for (int S : kEnding) ::sigaddset(&Action.sa_mask, S);
  for (int S : kEnding) {
    if (Ignored(S)) continue;
    ::sigaction(S, &Action, nullptr);
  }
}

void IgnoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

struct TSignalWait::TState {
  sigset_t Set, Old;
  pthread_t Waiter;
  bool Wakeable;
};

TSignalWait::TSignalWait(std::initializer_list<TStopSignal> Signals, bool KeepIgnored, bool Wakeable)
    : State_(std::make_unique<TState>()) {
  State_->Waiter = ::pthread_self();
  State_->Wakeable = Wakeable;
  ::sigemptyset(&State_->Set);
  for (const TStopSignal S : Signals)
    if (!KeepIgnored || !Ignored(S)) ::sigaddset(&State_->Set, S);
  if (Wakeable) ::sigaddset(&State_->Set, kWake);
  ::pthread_sigmask(SIG_BLOCK, &State_->Set, &State_->Old);
}

TSignalWait::~TSignalWait() {
  if (State_->Wakeable) {
    const timespec Zero{0, 0};
    while (::sigtimedwait(&State_->Set, nullptr, &Zero) == kWake) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &State_->Old, nullptr);
}

int TSignalWait::Wait(long Milliseconds) {
  const timespec T{Milliseconds / 1000, (Milliseconds % 1000) * 1000000L};
  const int Got = ::sigtimedwait(&State_->Set, nullptr, &T);
  return Got > 0 && Got != kWake ? Got : 0;
}

void TSignalWait::Wake() {
  if (State_->Wakeable) ::pthread_kill(State_->Waiter, kWake);
}
