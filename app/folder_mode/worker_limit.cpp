#include "app/folder_mode/worker_limit.h"

#include <algorithm>

#include "platform/ProcessLimits.h"

namespace {

// A worker holds, while it makes a JAD, the JAR, the JAD's new file and a copy of its
// descriptor, and the folder they are in when the walk could not hold it for the run.
constexpr unsigned long kPerWorker = 4;
// For the rest of the program while the workers run (the report, the streams, libraries).
constexpr unsigned long kMargin = 8;

}  // namespace

unsigned long OpenFileLimit() { return OpenFileLimitOfProcess(); }

unsigned WorkersThatFit(unsigned Wanted) {
  const unsigned long Limit = OpenFileLimit();
  if (Limit == 0) return Wanted;
  const unsigned long Used = OpenFileCount(Limit) + kMargin;
  const unsigned long Fit = Limit > Used ? (Limit - Used) / kPerWorker : 0;
  return static_cast<unsigned>(std::clamp<unsigned long>(Fit, 1, std::max(Wanted, 1u)));
}
