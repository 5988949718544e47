#include "platform/ScratchRegistry.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstring>

namespace {

enum : int { kFree, kBusy, kLive };

struct TSlot {
  std::atomic<int> State{kFree};
  int Dir = -1;
  char Path[PATH_MAX];
};

// Enough for a worker per core of a big machine; untouched slots cost no memory.
constexpr int kSlots = 256;
TSlot gSlots[kSlots];

bool IsDots(const char* Name) { return Name[0] == '.' && (!Name[1] || (Name[1] == '.' && !Name[2])); }

bool EmptyLevel(int Dir, int Depth) {
  if (Depth > 32) return false;
  // Each pass reads from the start again: entries removed under a listing may hide others.
  for (int Pass = 0; Pass < 64; ++Pass) {
    if (::lseek(Dir, 0, SEEK_SET) < 0) return false;
    bool Removed = false, Left = false;
    alignas(8) char Buf[4096];
    for (;;) {
      // The system call itself: readdir may allocate, which a signal handler must not.
      const ssize_t Got = ::getdents64(Dir, Buf, sizeof Buf);
      if (Got <= 0) break;
      for (ssize_t At = 0; At < Got;) {
        const auto* E = reinterpret_cast<const dirent64*>(Buf + At);
        At += E->d_reclen;
        const char* Name = E->d_name;
        if (IsDots(Name)) continue;
        if (::unlinkat(Dir, Name, 0) == 0) {
          Removed = true;
          continue;
        }
        // A folder: empty it first (owner rights opened up), then remove it.
        int Sub = ::openat(Dir, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat St;
        if (Sub < 0 && ::fstatat(Dir, Name, &St, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(St.st_mode)) {
          ::fchmodat(Dir, Name, S_IRWXU, 0);
          Sub = ::openat(Dir, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (Sub >= 0) {
          ::fchmod(Sub, S_IRWXU);
          EmptyLevel(Sub, Depth + 1);
          ::close(Sub);
        }
        if (::unlinkat(Dir, Name, AT_REMOVEDIR) == 0)
          Removed = true;
        else
          Left = true;
      }
    }
    if (!Left && !Removed) return true;
    if (!Removed) return false;
  }
  return false;
}

}  // namespace

int RegisterScratchFolder(const char* Path, int Dir) {
  const size_t Length = std::strlen(Path);
  if (Length >= PATH_MAX) return -1;
  for (int I = 0; I < kSlots; ++I) {
    int Expected = kFree;
    if (!gSlots[I].State.compare_exchange_strong(Expected, kBusy)) continue;
    gSlots[I].Dir = Dir;
    std::memcpy(gSlots[I].Path, Path, Length + 1);
    gSlots[I].State.store(kLive);
    return I;
  }
  return -1;
}

void UnregisterScratchFolder(int Slot) {
  if (Slot < 0 || Slot >= kSlots) return;
  gSlots[Slot].State.store(kFree);
}

void RemoveRegisteredScratchFolders() {
  for (TSlot& S : gSlots) {
    if (S.State.load() != kLive) continue;
    EmptyFolderAt(S.Dir);
    ::rmdir(S.Path);
  }
}

bool EmptyFolderAt(int Dir) { return EmptyLevel(Dir, 0); }
