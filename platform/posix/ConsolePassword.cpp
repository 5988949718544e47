// The console face's password prompt on Linux: the terminal with echo off.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/Prompts.h"
#include "platform/TerminalLine.h"
#include "platform/posix/TerminalRestore.h"

bool TConsolePrompts::AskPassword(const std::string& Caption, const std::string& Prompt, std::string& Value) {
  if (!::isatty(STDIN_FILENO)) return false;
  // Echo goes off (and what was typed before goes) ahead of the prompt: an answer typed
  // once the prompt is seen must not be flushed with the rest.
  struct termios Old;
  bool Restore = ::tcgetattr(STDIN_FILENO, &Old) == 0;
  if (Restore) {
    RememberTerminal(STDIN_FILENO, Old);  // for a signal that ends the program at the prompt
    struct termios Quiet = Old;
    Quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    Quiet.c_lflag |= ECHONL;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &Quiet);
  }
  const std::string Head = TerminalLine(Caption.empty() ? Prompt : Caption + ": " + Prompt);
  std::fputs(Head.c_str(), stderr);
  std::fputc(' ', stderr);
  std::fflush(stderr);
  // Read byte by byte from the descriptor, so that nothing after the line is consumed.
  std::string Line;
  bool Got = false;
  for (;;) {
    char C;
    ssize_t N = ::read(STDIN_FILENO, &C, 1);
    if (N < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (N == 0) break;  // end of input: Cancel, unless a line was typed
    if (C == '\n') {
      Got = true;
      break;
    }
    Line += C;
  }
  if (Restore) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &Old);
    ForgetTerminal();
  }
  if (!Got) {
    std::fputc('\n', stderr);
    std::fflush(stderr);
    return false;
  }
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  Value = Line;
  return true;
}
