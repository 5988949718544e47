#!/usr/bin/env bash
# The whole test suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), then every fuzz target over its committed corpus, each input once
# (build-fuzz/). scripts/test.sh runs it after the normal suite.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
jobs=${JOBS:-$(nproc)}

# Qt and the libraries under it keep some allocations until exit: those leaks are
# suppressed by library, ours are still reported. UBSan findings stop the test.
export ASAN_OPTIONS=detect_leaks=1:strict_init_order=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

scripts/configure.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_SANITIZE=ON -DQUILLET_BUILD_APP=ON \
  -DQUILLET_BUILD_TESTS=ON -DQUILLET_BUILD_BENCH=OFF -DQUILLET_FUZZ=OFF
cmake --build build-asan -j"$jobs" -- --no-print-directory -s
(cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" --timeout 900)
echo "sanitized suite: $((SECONDS - start)) s"

scripts/fuzz-build.sh
(cd build-fuzz && ctest --output-on-failure --timeout 900)
echo "sanitized suite and fuzz corpora: $((SECONDS - start)) s"
