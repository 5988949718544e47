#include "platform/TerminatingSignals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

static_assert(ssHangUp == SIGHUP && ssInterrupt == SIGINT && ssQuit == SIGQUIT && ssTerminate == SIGTERM);

namespace {

constexpr int kEnding[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kWake = SIGUSR1;  // the workers' word to the waiting thread

// Written once in EndOnTerminatingSignals, before the signal thread starts.
void (*gCleanup)() = nullptr;
sigset_t gTaken;  // blocked in every thread, taken by the signal thread
pthread_t gMain;
pid_t gMainTid = 0;
int gRelay = 0;  // the signal that carries a taken one to the main thread

std::atomic<int> gTakenSignal{0};

[[noreturn]] void EndBy(int Signal) {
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

bool Ignored(int Signal) {
  struct sigaction Old;
  return ::sigaction(Signal, nullptr, &Old) == 0 && Old.sa_handler == SIG_IGN;
}

}  // namespace

void EndOnTerminatingSignals(void (*Cleanup)()) {
  gCleanup = Cleanup;
  gMain = ::pthread_self();
  gMainTid = static_cast<pid_t>(::syscall(SYS_gettid));
  gRelay = SIGRTMIN;

  ::sigemptyset(&gTaken);
  for (int S : kEnding)
    if (!Ignored(S)) ::sigaddset(&gTaken, S);
  sigset_t Before;
  ::pthread_sigmask(SIG_BLOCK, &gTaken, &Before);

  struct sigaction Relay = {};
  Relay.sa_handler = OnRelay;
  Relay.sa_flags = SA_RESTART;
  ::sigfillset(&Relay.sa_mask);
  ::sigaction(gRelay, &Relay, nullptr);

  IgnoreBrokenPipes();

  pthread_t Taker;
  if (::pthread_create(&Taker, nullptr, TakeSignals, nullptr) == 0) {
    ::pthread_detach(Taker);
    return;
  }
  struct sigaction Direct = {};
  Direct.sa_handler = OnSignal;
  Direct.sa_mask = gTaken;
  for (int S : kEnding)
    if (::sigismember(&gTaken, S)) ::sigaction(S, &Direct, nullptr);
  ::pthread_sigmask(SIG_SETMASK, &Before, nullptr);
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
    // A second Ctrl-C, or the workers' last word, must not act once the mask is back.
    const timespec Zero{0, 0};
    while (::sigtimedwait(&State_->Set, nullptr, &Zero) > 0) {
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
