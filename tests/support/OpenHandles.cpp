#include "support/OpenHandles.h"

#ifdef _WIN32
#include <windows.h>

// Every handle value that names an open disk file or folder. Handle values are multiples
// of four, the lowest free one is given first, and a test holds a few dozen (so the
// first 4096 values hold them all); GetProcessHandleCount is a stub in Wine, and its
// system handle table (NtQuerySystemInformation) crashes Wine 8's server.
int OpenHandleCount() {
  int N = 0;
  for (ULONG_PTR Value = 4; Value < 4 * 4096; Value += 4) {
    const HANDLE H = reinterpret_cast<HANDLE>(Value);
    DWORD Flags;
    if (::GetHandleInformation(H, &Flags) && ::GetFileType(H) == FILE_TYPE_DISK) ++N;
  }
  return N;
}
#else
#include <dirent.h>

int OpenHandleCount() {
  int N = 0;
  if (DIR* D = ::opendir("/proc/self/fd")) {
    while (::readdir(D)) ++N;
    ::closedir(D);
  }
  return N;
}
#endif
