#include "platform/ProcessLimits.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>

unsigned UsableCpuCount() {
  cpu_set_t Set;
  if (::sched_getaffinity(0, sizeof Set, &Set) == 0) {
    const int N = CPU_COUNT(&Set);
    if (N > 0) return static_cast<unsigned>(N);
  }
  return 1;
}

unsigned long OpenFileLimitOfProcess() {
  rlimit L;
  if (::getrlimit(RLIMIT_NOFILE, &L) != 0 || L.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<unsigned long>(L.rlim_cur);
}

unsigned long OpenFileCount(unsigned long Limit) {
  if (DIR* D = ::opendir("/proc/self/fd")) {
    unsigned long N = 0;
    while (const dirent* E = ::readdir(D))
      if (E->d_name[0] != '.') ++N;
    ::closedir(D);
    return N > 0 ? N - 1 : 0;  // the listing's own
  }
  unsigned long N = 0;
  for (unsigned long Fd = 0; Fd < std::min(Limit, 65536UL); ++Fd)
    if (::fcntl(static_cast<int>(Fd), F_GETFD) != -1) ++N;
  return N;
}

void RaiseOpenFileLimit() {
  rlimit L;
  if (::getrlimit(RLIMIT_NOFILE, &L) == 0 && L.rlim_cur < L.rlim_max) {
    L.rlim_cur = L.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &L);
  }
}
