#!/usr/bin/env bash
# Installs clang and its sanitizer and fuzzer runtimes (Debian 12) and builds the fuzz
# targets into build-fuzz/ (FUZZ_BUILD_DIR to change it; JOBS for the parallel build).
# Arguments, when given, name the targets to build; otherwise all are built.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(clang-14 libclang-rt-14-dev)
scripts/install-packages.sh "${PACKAGES[@]}"

BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
scripts/configure.sh "$BUILD_DIR" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLET_SANITIZE=OFF -DQUILLET_FUZZ=ON -DQUILLET_BUILD_APP=OFF -DQUILLET_BUILD_TESTS=OFF -DQUILLET_BUILD_BENCH=OFF
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" "${targets[@]}" -j"${JOBS:-$(nproc)}" -- --no-print-directory -s
