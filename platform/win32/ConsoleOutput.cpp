#include "platform/ConsoleOutput.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "platform/FileDescriptor.h"
#include "platform/win32/WideText.h"

void WriteStandardError(std::string_view Text) {
  std::fflush(stderr);
  const HANDLE H = ::GetStdHandle(STD_ERROR_HANDLE);
  if (H == nullptr || H == INVALID_HANDLE_VALUE || Text.empty()) return;
  DWORD Mode;
  if (!::GetConsoleMode(H, &Mode)) {
    WriteAll(HandleToLong(H), Text.data(), static_cast<int64_t>(Text.size()));
    return;
  }
  // A console shows characters: the UTF-8 goes as UTF-16, whatever its code page.
  const std::wstring Wide = Utf8ToWide(Text);
  constexpr size_t kChunk = 8192;
  for (size_t Done = 0; Done < Wide.size();) {
    DWORD Written = 0;
    const auto N = static_cast<DWORD>(std::min(kChunk, Wide.size() - Done));
    if (!::WriteConsoleW(H, Wide.data() + Done, N, &Written, nullptr) || Written == 0) return;
    Done += Written;
  }
}
