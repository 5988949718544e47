#include "platform/Environment.h"

#include <windows.h>

#include "platform/win32/WideText.h"

// The wide environment: getenv would answer in the ANSI code page.
std::string EnvValue(const char* Name) {
  const std::wstring WideName = Utf8ToWide(Name);
  const DWORD N = ::GetEnvironmentVariableW(WideName.c_str(), nullptr, 0);
  if (N == 0) return std::string();
  std::wstring Value(N, L'\0');
  const DWORD Got = ::GetEnvironmentVariableW(WideName.c_str(), Value.data(), N);
  if (Got == 0 || Got >= N) return std::string();
  Value.resize(Got);
  return WideToUtf8(Value);
}
