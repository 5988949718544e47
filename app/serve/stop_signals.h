#pragma once
// SIGINT, SIGTERM and SIGHUP held for every thread (blocked before any starts) and taken
// by the thread that waits here: the server then stops in order instead of dying.
#include <signal.h>

class TStopSignals {
public:
  TStopSignals();   // blocks them; a signal ignored at start (nohup) stays ignored
  ~TStopSignals();  // the mask as before
  TStopSignals(const TStopSignals&) = delete;
  TStopSignals& operator=(const TStopSignals&) = delete;
  // Waits up to Milliseconds: the signal that came, 0 when none did.
  int Wait(long Milliseconds);

private:
  sigset_t Set_, Old_;
};
