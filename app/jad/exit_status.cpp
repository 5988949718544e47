#include "app/jad/exit_status.h"

int ExitStatusFor(const std::optional<TJadResult>& Result) {
  if (!Result) return kExitNoSuchFile;
  return *Result == TJadResult::jrCopyFailed ? kExitReported : kExitJadWritten;
}
