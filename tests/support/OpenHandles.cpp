#include "support/OpenHandles.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

// The system's handle table (SystemExtendedHandleInformation), which Wine keeps too;
// GetProcessHandleCount is a stub there.
struct THandleEntry {
  void* Object;
  ULONG_PTR UniqueProcessId;
  ULONG_PTR HandleValue;
  ULONG GrantedAccess;
  USHORT CreatorBackTraceIndex;
  USHORT ObjectTypeIndex;
  ULONG HandleAttributes;
  ULONG Reserved;
};
struct THandleTable {
  ULONG_PTR Count;
  ULONG_PTR Reserved;
  THandleEntry Entries[1];
};
using TQuery = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);

}  // namespace

int OpenHandleCount() {
  // The first exception a program throws leaves handles of the unwinder's behind for good:
  // one is thrown before the first count, so that counts differ by files alone.
  static const bool Unwound = [] {
    try {
      throw 0;
    } catch (int) {
    }
    return true;
  }();
  (void)Unwound;
  const auto Query = reinterpret_cast<TQuery>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  if (!Query) return -1;
  constexpr ULONG kExtendedHandleInformation = 64;
  std::vector<unsigned char> Buffer(1 << 16);
  for (;;) {
    ULONG Needed = 0;
    const LONG Status = Query(kExtendedHandleInformation, Buffer.data(), static_cast<ULONG>(Buffer.size()), &Needed);
    if (Status == 0) break;
    if (Status != static_cast<LONG>(0xC0000004) || Buffer.size() > (1u << 28)) return -1;  // STATUS_INFO_LENGTH_MISMATCH
    Buffer.resize(std::max<size_t>(Buffer.size() * 2, Needed + 4096));
  }
  const auto* Table = reinterpret_cast<const THandleTable*>(Buffer.data());
  const ULONG_PTR Self = ::GetCurrentProcessId();
  int N = 0;
  for (ULONG_PTR I = 0; I < Table->Count; ++I) N += Table->Entries[I].UniqueProcessId == Self;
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
