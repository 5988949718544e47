#include "platform/Prompts.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/TerminalRestore.h"

namespace {

// The text as one line for the terminal: line breaks inside it become blanks, and every
// other control byte is written as an escape (\t, \x1B): a name from an archive or the
// file system may hold one, and the terminal would act on it.
std::string TerminalLine(const std::string& Text) {
  std::string Line;
  Line.reserve(Text.size() + 1);
  for (size_t I = 0; I < Text.size(); ++I) {
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    if (C == '\r' || C == '\n') {
      if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
      Line += ' ';
    } else if (C == '\t') {
      Line += "\\t";
    } else if (C < 0x20 || C == 0x7F) {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", C);
      Line += Hex;
    } else {
      Line += static_cast<char>(C);
    }
  }
  return Line;
}

// One line on standard error.
void ReportLine(const std::string& Text) {
  const std::string Line = TerminalLine(Text) + '\n';
  std::fwrite(Line.data(), 1, Line.size(), stderr);
  std::fflush(stderr);
}

std::atomic<IPromptProvider*> gInstalled{nullptr};

}  // namespace

void TConsolePrompts::ShowMessage(const std::string& Text) { ReportLine(Text); }

void TConsolePrompts::ShowError(const std::string& Text) { ReportLine(Text); }

TOverwriteAnswer TConsolePrompts::ConfirmOverwrite(const std::string& Text) {
  ReportLine(Text);
  return TOverwriteAnswer::No;
}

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

IPromptProvider& Prompts() {
  static TConsolePrompts Console;
  IPromptProvider* P = gInstalled.load();
  return P ? *P : Console;
}

void SetPrompts(IPromptProvider* Provider) { gInstalled.store(Provider); }

IPromptProvider* InstalledPrompts() { return gInstalled.load(); }
