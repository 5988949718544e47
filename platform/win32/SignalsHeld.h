#pragma once
// Windows runs a console control handler (Ctrl+C, Ctrl+Break, console closed) on a thread
// of its own while the others go on, so there is no signal to block: TSignalsHeld takes
// one process-wide recursive lock instead, and the program's handler takes it too before
// it cleans up (it never lets go: it ends the process). A scope that holds it runs whole;
// the handler then finds what that scope registered.
#include <mutex>

inline std::recursive_mutex& SignalsHeldLock() {
  static std::recursive_mutex Lock;
  return Lock;
}

class TSignalsHeld {
public:
  TSignalsHeld() { SignalsHeldLock().lock(); }
  ~TSignalsHeld() { SignalsHeldLock().unlock(); }
  TSignalsHeld(const TSignalsHeld&) = delete;
  TSignalsHeld& operator=(const TSignalsHeld&) = delete;
};
