// Item names from the OEM code page on Windows: the system's own table.
#include "platform/CodePage.h"

#include <windows.h>
#undef OemToAnsi  // winuser.h's old name for OemToCharA; ours is the function below

#include "platform/win32/WideText.h"

int OemCodePage() { return static_cast<int>(::GetOEMCP()); }

// The wide twin of OemToCharA: the text inside is UTF-8, not the ANSI code page that
// OemToCharA writes.
std::string OemToAnsi(const std::string& S) {
  if (IsValidUtf8(S)) return S;
  std::wstring Wide(S.size(), L'\0');
  if (!::OemToCharBuffW(S.data(), Wide.data(), static_cast<DWORD>(S.size()))) return Cp437ToUtf8(S);
  return WideToUtf8(Wide);
}
