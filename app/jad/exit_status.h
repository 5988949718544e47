#pragma once
// The exit statuses of command-line mode, which the window's creation step answers too.
#include <optional>

#include "app/jad/jad_maker.h"

constexpr int kExitJadWritten = 0;
constexpr int kExitReported = 1;    // an error report, or the JAD was not written
constexpr int kExitNotAFile = 2;    // the argument names no regular file (nothing, a folder, a FIFO...)

// The exit status for the result of Button3's action (none: no such file).
int ExitStatusFor(const std::optional<TJadResult>& Result);
