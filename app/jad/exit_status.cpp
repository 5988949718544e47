#include "app/jad/exit_status.h"

int ExitStatusFor(const std::optional<TJadResult>& Result) {
  if (!Result) return kExitNotAFile;
  return *Result == TJadResult::jrNotWritten ? kExitReported : kExitJadWritten;
}
