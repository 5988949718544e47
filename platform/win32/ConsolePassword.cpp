// The console face's password prompt on Windows: the console with echo off.
#include <windows.h>

#include <string>

#include "platform/ConsoleOutput.h"
#include "platform/Prompts.h"
#include "platform/TerminalLine.h"
#include "platform/win32/TerminalRestore.h"
#include "platform/win32/WideText.h"

namespace {

// Runs first among the program's handlers (the last one added runs first): the echo comes
// back before anything ends the program; FALSE lets the others go on.
BOOL WINAPI RestoreOnConsoleEvent(DWORD) {
  RestoreTerminal();
  return FALSE;
}

}  // namespace

bool TConsolePrompts::AskPassword(const std::string& Caption, const std::string& Prompt, std::string& Value) {
  const HANDLE In = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD Old;
  if (In == nullptr || In == INVALID_HANDLE_VALUE || !::GetConsoleMode(In, &Old)) return false;
  // Echo goes off (and what was typed before goes) ahead of the prompt: an answer typed
  // once the prompt is seen must not be flushed with the rest.
  RememberConsoleMode(In, Old);
  ::SetConsoleCtrlHandler(RestoreOnConsoleEvent, TRUE);
  ::FlushConsoleInputBuffer(In);
  ::SetConsoleMode(In, (Old & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT);
  WriteStandardError(TerminalLine(Caption.empty() ? Prompt : Caption + ": " + Prompt) + " ");
  // The line comes whole (line input); it ends with CR LF. Ctrl+Z at its start is the
  // console's end of input.
  std::wstring Line;
  bool Got = false;
  for (;;) {
    wchar_t Buffer[256];
    DWORD N = 0;
    if (!::ReadConsoleW(In, Buffer, 256, &N, nullptr) || N == 0) break;
    Line.append(Buffer, N);
    const size_t End = Line.find(L'\n');
    if (End != std::wstring::npos) {
      Line.resize(End);
      Got = Line.empty() || Line[0] != L'\x1A';
      break;
    }
  }
  ::SetConsoleMode(In, Old);
  ForgetConsoleMode();
  ::SetConsoleCtrlHandler(RestoreOnConsoleEvent, FALSE);
  WriteStandardError("\n");  // the Enter was not echoed either
  if (!Got) return false;
  if (!Line.empty() && Line.back() == L'\r') Line.pop_back();
  Value = WideToUtf8(Line);
  return true;
}
