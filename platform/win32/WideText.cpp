#include "platform/win32/WideText.h"

#include <windows.h>

#include <cerrno>

std::wstring Utf8ToWide(std::string_view Text) {
  if (Text.empty()) return std::wstring();
  const int Size = static_cast<int>(Text.size());
  const int N = ::MultiByteToWideChar(CP_UTF8, 0, Text.data(), Size, nullptr, 0);
  std::wstring Out(static_cast<size_t>(N), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, Text.data(), Size, Out.data(), N);
  return Out;
}

std::string WideToUtf8(std::wstring_view Text) {
  if (Text.empty()) return std::string();
  const int Size = static_cast<int>(Text.size());
  const int N = ::WideCharToMultiByte(CP_UTF8, 0, Text.data(), Size, nullptr, 0, nullptr, nullptr);
  std::string Out(static_cast<size_t>(N), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, Text.data(), Size, Out.data(), N, nullptr, nullptr);
  return Out;
}

std::wstring WidePath(const std::string& Path) {
  std::wstring W = Utf8ToWide(Path);
  constexpr size_t kShortLimit = 248;
  if (W.size() < kShortLimit || W.rfind(L"\\\\?\\", 0) == 0 || W.rfind(L"\\\\.\\", 0) == 0) return W;
  // GetFullPathNameW takes long paths; it also turns "/" into "\" and resolves "." and
  // "..", which the \\?\ form would take literally.
  const DWORD N = ::GetFullPathNameW(W.c_str(), 0, nullptr, nullptr);
  if (N == 0) return W;
  std::wstring Full(N, L'\0');
  const DWORD Got = ::GetFullPathNameW(W.c_str(), N, Full.data(), nullptr);
  if (Got == 0 || Got >= N) return W;
  Full.resize(Got);
  if (Full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + Full.substr(2);
  return L"\\\\?\\" + Full;
}

std::string WindowsErrorText(unsigned long Code) {
  wchar_t* Buffer = nullptr;
  const DWORD N = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, Code, 0, reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
  std::wstring Text(Buffer ? Buffer : L"", N);
  if (Buffer) ::LocalFree(Buffer);
  while (!Text.empty() && (Text.back() <= L' ' || Text.back() == L'.')) Text.pop_back();
  if (Text.empty()) return "Error " + std::to_string(Code);
  return WideToUtf8(Text);
}

int ErrnoOf(unsigned long Code) {
  switch (Code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
    case ERROR_NEGATIVE_SEEK: return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return EPIPE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_DIRECTORY: return ENOTDIR;
    default: return EIO;
  }
}
