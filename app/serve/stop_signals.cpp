#include "app/serve/stop_signals.h"

#include <pthread.h>

#include <initializer_list>

TStopSignals::TStopSignals() {
  sigemptyset(&Set_);
  for (const int S : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction Old;
    if (::sigaction(S, nullptr, &Old) == 0 && Old.sa_handler == SIG_IGN) continue;
    sigaddset(&Set_, S);
  }
  pthread_sigmask(SIG_BLOCK, &Set_, &Old_);
}

TStopSignals::~TStopSignals() { pthread_sigmask(SIG_SETMASK, &Old_, nullptr); }

int TStopSignals::Wait(long Milliseconds) {
  const timespec T{Milliseconds / 1000, (Milliseconds % 1000) * 1000000L};
  const int Got = sigtimedwait(&Set_, nullptr, &T);
  return Got > 0 ? Got : 0;
}
