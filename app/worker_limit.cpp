#include "app/worker_limit.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>

namespace {

// A worker holds, while it makes a JAD, the JAR, the JAD's new file and a copy of its
// descriptor, and the folder they are in when the walk could not hold it for the run.
constexpr unsigned long kPerWorker = 4;
// For the rest of the program while the workers run (the report, the streams, libraries).
constexpr unsigned long kMargin = 8;

// The descriptors open now.
unsigned long OpenDescriptors(unsigned long Limit) {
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

}  // namespace

unsigned long OpenFileLimit() {
  rlimit L;
  if (::getrlimit(RLIMIT_NOFILE, &L) != 0 || L.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<unsigned long>(L.rlim_cur);
}

unsigned WorkersThatFit(unsigned Wanted) {
  const unsigned long Limit = OpenFileLimit();
  if (Limit == 0) return Wanted;
  const unsigned long Used = OpenDescriptors(Limit) + kMargin;
  const unsigned long Fit = Limit > Used ? (Limit - Used) / kPerWorker : 0;
  return static_cast<unsigned>(std::clamp<unsigned long>(Fit, 1, std::max(Wanted, 1u)));
}
