// Windows has no root who passes every permission check: the test runs itself.
#include "support/Unprivileged.h"

TUnprivilegedRun RunAsUnprivileged(std::string&) { return TUnprivilegedRun::NotRoot; }
