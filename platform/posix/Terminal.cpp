#include "platform/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

int StandardErrorColumns() {
  winsize W{};
  return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &W) == 0 ? W.ws_col : 0;
}
