// A Windows program for the console cases, which need a real console: console_test.py
// runs it under Wine on a terminal of its own, types at it and reads what it says.
//   console_probe password      asks for a password; says "answer HEX" or "cancel", and
//                               "mode restored" when the console's mode is the old one
//   console_probe write         writes a Cyrillic line to standard error
// A Ctrl+C at the prompt reaches the probe's own handler, which the prompt's runs before:
// it says "echo back" when the prompt's handler had put the echo back, and ends with 130.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ConsoleOutput.h"
#include "platform/Prompts.h"

namespace {

DWORD gOldMode = 0;

void Say(const std::string& Text) {
  std::fwrite(Text.data(), 1, Text.size(), stdout);
  std::fflush(stdout);
}

BOOL WINAPI OnCtrlC(DWORD) {
  DWORD Mode = 0;
  ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &Mode);
  Say(Mode == gOldMode ? "echo back\n" : "echo still off\n");
  ::ExitProcess(130);
}

std::string Hex(const std::string& Bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string Out;
  for (unsigned char C : Bytes) {
    Out += kDigits[C >> 4];
    Out += kDigits[C & 15];
  }
  return Out;
}

}  // namespace

int main(int argc, char** argv) {
  ::_setmode(::_fileno(stdout), _O_BINARY);  // the probe's own lines end in "\n" alone
  const std::string What = argc > 1 ? argv[1] : "";
  if (What == "write") {
    WriteStandardError("Привет, мир: ёж\n");
    return 0;
  }
  if (What != "password") return 2;
  const HANDLE In = ::GetStdHandle(STD_INPUT_HANDLE);
  if (!::GetConsoleMode(In, &gOldMode)) Say("no console\n");
  ::SetConsoleCtrlHandler(OnCtrlC, TRUE);
  TConsolePrompts Console;
  std::string Value;
  const bool Got = Console.AskPassword("Quillet", "Пароль для Игра.jar:", Value);
  DWORD Mode = 0;
  ::GetConsoleMode(In, &Mode);
  Say(Got ? "answer " + Hex(Value) + "\n" : "cancel\n");
  if (Mode == gOldMode) Say("mode restored\n");
  return 0;
}
