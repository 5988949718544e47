#pragma once
// The signals that end the program (Ctrl-C, a terminate request, a closed terminal, a
// quit), in the two ways the program takes them: ended at once after a cleanup, or held
// for every thread and taken, between its steps, by the thread that waits for them.
#include <initializer_list>
#include <memory>

// Their numbers, which an exit status of 128 + the signal reports.
enum TStopSignal : int { ssHangUp = 1, ssInterrupt = 2, ssQuit = 3, ssTerminate = 15 };

// An interrupt, a terminate request, a hang-up or a quit ends the program as it would (the
// parent sees the signal), Cleanup run first; Cleanup must be async-signal-safe. The
// signals are blocked in every thread and taken by one thread of their own, which hands
// them to the calling thread, the one that does the work: the end never comes inside the
// steps that TSignalsHeld keeps together there (a toolkit's threads would take them
// anywhere). A closed pipe is ignored too (IgnoreBrokenPipes). Call it on the main thread
// before any other starts; a signal ignored at start (nohup, a background job) stays
// ignored.
void EndOnTerminatingSignals(void (*Cleanup)());

// A closed pipe or socket is a failed write, not the end of the program.
void IgnoreBrokenPipes();

// The Signals held back in the making thread and every thread it starts afterwards, and
// taken by the making thread when it waits here; from the object's end on they act as
// before.
class TSignalWait {
public:
  // KeepIgnored: a signal ignored at start is not taken. Wakeable: Wake ends a Wait early,
  // and what is still pending when the object goes (a second Ctrl-C, a last wake-up) goes
  // with it.
  TSignalWait(std::initializer_list<TStopSignal> Signals, bool KeepIgnored, bool Wakeable);
  ~TSignalWait();
  TSignalWait(const TSignalWait&) = delete;
  TSignalWait& operator=(const TSignalWait&) = delete;

  // Waits up to Milliseconds: the signal that came, 0 when none did (or Wake ended it).
  int Wait(long Milliseconds);
  // Ends the making thread's Wait at once; from any thread.
  void Wake();

private:
  struct TState;
  std::unique_ptr<TState> State_;
};
