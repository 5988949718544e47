#pragma once
// Text at the Windows API: UTF-8 inside the program, UTF-16 there. Internal to
// platform/win32/.
#include <string>
#include <string_view>

// Invalid UTF-8 becomes U+FFFD (the names the program makes are valid UTF-8).
std::wstring Utf8ToWide(std::string_view Text);
std::string WideToUtf8(std::wstring_view Text);
// A path for the wide file API. A short one is handed over as it is ("/" and "\" both
// separate there); from 248 characters on (CreateDirectoryW's limit) it is made absolute
// in the \\?\ form, which lifts MAX_PATH.
std::wstring WidePath(const std::string& Path);
// The system's text for an error code (FormatMessageW, the user's language), without its
// trailing line break and full stop; "Error N" when there is none.
std::string WindowsErrorText(unsigned long Code);
// The errno value nearest to a Windows error code, for the interfaces that speak errno.
int ErrnoOf(unsigned long Code);
