#include "app/scratch/exit_signals.h"

#include "platform/ScratchRegistry.h"
#include "platform/TerminalRestore.h"
#include "platform/TerminatingSignals.h"

namespace {

// Async-signal-safe: the handler runs it before the signal ends the program.
void CleanUp() {
  RestoreTerminal();
  RemoveRegisteredScratchFolders();
}

}  // namespace

void InstallExitSignals() { EndOnTerminatingSignals(CleanUp); }
