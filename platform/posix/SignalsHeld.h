#pragma once
// Holds back every signal of the calling thread for a scope (see platform/SignalsHeld.h).
// The terminating signals reach the cleaning handler only on the main thread
// (EndOnTerminatingSignals), so a scope there holds them for the process.
#include <pthread.h>
#include <signal.h>

class TSignalsHeld {
public:
  TSignalsHeld() {
    sigset_t All;
    ::sigfillset(&All);
    ::pthread_sigmask(SIG_BLOCK, &All, &Old_);
  }
  ~TSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &Old_, nullptr); }
  TSignalsHeld(const TSignalsHeld&) = delete;
  TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
  sigset_t Old_;
};
