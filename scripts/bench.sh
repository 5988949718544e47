#!/usr/bin/env bash
# Builds the benchmarks into build-bench/ (Release, -O2) and prints one table: medians of
# several runs, each figure with its peer run in the same run, and the ratios (the
# subject's speed over the other's: above 1 is faster).
#
#   scripts/bench.sh                      all five groups
#   scripts/bench.sh extract jad          only those (extract, directory, jad, startup, read)
#   BENCH_REPEATS=15 scripts/bench.sh     more runs per figure (the machine is shared)
#   BENCH_DISK_DIR=/var/tmp scripts/bench.sh extract
#                                         adds extraction rows with the output on disk
#
# The start-up figure needs Xvfb: it is started on a free display and stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build-bench
GROUPS_WANTED=("$@")
((${#GROUPS_WANTED[@]})) || GROUPS_WANTED=(extract directory jad startup read)

scripts/configure.sh "$BUILD" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DQUILLET_SANITIZE=OFF -DQUILLET_BUILD_APP=ON -DQUILLET_BUILD_TESTS=OFF -DQUILLET_BUILD_BENCH=ON -DQUILLET_FUZZ=OFF
cmake --build "$BUILD" --target quillet extract_bench directory_bench jad_bench startup_bench read_bench -j2 -- \
  --no-print-directory -s >/dev/null

XVFB_PID=""
cleanup() { [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true; }
trap cleanup EXIT
start_xvfb() {
  command -v Xvfb >/dev/null || { echo "bench.sh: no Xvfb, the first paint is not measured" >&2; return; }
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" 2>/dev/null &
  XVFB_PID=$!
  for _ in $(seq 50); do [ -s "$fdfile" ] && break; sleep 0.1; done
  BENCH_DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
}

echo "Quillet benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD 2>/dev/null || echo '?')"
echo "Machine: $(nproc) CPUs ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')), $(uname -sr)," \
  "load $(cut -d' ' -f1-3 /proc/loadavg), zlib $(python3 -c 'import zlib; print(zlib.ZLIB_RUNTIME_VERSION)')"
echo
printf '| Measure | Subject | Median | Unit | Against | Ratio | Goal |\n|---|---|---:|---|---|---:|---|\n'
for group in "${GROUPS_WANTED[@]}"; do
  case "$group" in
    extract) "$BUILD/bench/extract_bench" ;;
    directory) "$BUILD/bench/directory_bench" ;;
    read) "$BUILD/bench/read_bench" ;;
    jad) env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$BUILD/bench/jad_bench" "$BUILD/quillet" ;;
    startup)
      start_xvfb
      if [ -n "${BENCH_DISPLAY:-}" ]; then
        env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$BENCH_DISPLAY" "$BUILD/bench/startup_bench"
      else
        env -u DISPLAY "$BUILD/bench/startup_bench"
      fi
      ;;
    *) echo "bench.sh: no group $group" >&2; exit 2 ;;
  esac
done
