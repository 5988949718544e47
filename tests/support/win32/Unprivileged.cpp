// Windows has no root, but Wine run as root lets a writer through the read-only
// attribute (it asks Linux, which lets root write anything): a permission test then means
// nothing and is skipped. A probe file finds out which world this is.
#include "support/Unprivileged.h"

#include <windows.h>

#include "support/TempDir.h"

namespace {

bool ReadOnlyAttributeHolds() {
  TTempDir Dir;
  const std::string Path = Dir.Write("probe", "x");
  const std::wstring Wide(Path.begin(), Path.end());  // the temporary folder's path is ASCII
  ::SetFileAttributesW(Wide.c_str(), FILE_ATTRIBUTE_READONLY);
  const HANDLE H = ::CreateFileW(Wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (H == INVALID_HANDLE_VALUE) return true;
  ::CloseHandle(H);
  return false;
}

}  // namespace

TUnprivilegedRun RunAsUnprivileged(std::string& Why) {
  static const bool Holds = ReadOnlyAttributeHolds();
  if (Holds) return TUnprivilegedRun::NotRoot;
  Why = "Wine lets it write through the read-only attribute";
  return TUnprivilegedRun::Unavailable;
}
