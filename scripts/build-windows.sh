#!/usr/bin/env bash
# Cross-builds Quillet for Windows with Debian's mingw-w64 (both architectures:
# build-windows/x86_64 and build-windows/i686) and runs the Windows tests under Wine:
# wine64 for x86_64, wine32 for i686 (through Debian's i386 architecture; where that
# cannot be had, the 32-bit build is made and its tests are left out, with a line that
# says so). Each build runs its tests in a fresh Wine prefix of its own folder, behind one
# Wine server started first with its standard streams on /dev/null: a server started
# inside ctest would keep ctest's pipes open and ctest would wait for it.
#   scripts/build-windows.sh              both architectures
#   scripts/build-windows.sh x86_64       one of them (x86_64 or i686)
#   JOBS=4 scripts/build-windows.sh       fewer parallel jobs (default: one per CPU)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
arches=("$@")
((${#arches[@]})) || arches=(x86_64 i686)
start=$SECONDS

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
scripts/install-packages.sh cmake make python3 openjdk-17-jdk-headless g++-mingw-w64-x86-64-posix \
  g++-mingw-w64-i686-posix libz-mingw-w64-dev googletest wine wine64
# wine32 lives in the i386 architecture, which must be added to dpkg first.
wine32=yes
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386 || wine32=no
fi
if [ "$wine32" = yes ] && ! scripts/install-packages.sh wine32:i386; then
  wine32=no
fi
[ -x /usr/lib/wine/wine ] || wine32=no

wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver32

run_tests() {
  local arch=$1 dir=$2 loader winearch
  case $arch in
    x86_64) loader=/usr/lib/wine/wine64 winearch=win64 ;;
    i686) loader=/usr/lib/wine/wine winearch=win32 ;;
  esac
  export WINEPREFIX=$root/$dir/wineprefix TMPDIR=$root/$dir/winetmp WINEARCH=$winearch WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml="
  # The Windows programs see the C locale's code pages (437, 1252); tests that want
  # another locale set LC_ALL for their own runs.
  export LC_ALL=C.UTF-8
  rm -rf "$WINEPREFIX" "$TMPDIR"
  mkdir -p "$WINEPREFIX" "$TMPDIR"
  "$wineserver" -p </dev/null >/dev/null 2>&1
  local status=0 done=$TMPDIR/tests-done watchdog
  "$loader" wineboot -i </dev/null >/dev/null 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "build-windows.sh: wineboot failed for $arch ($status)" >&2
    "$wineserver" -k >/dev/null 2>&1 || true
    return "$status"
  fi
  # A server that ends meanwhile (it crashed, or someone ended it) is started again at
  # once, with its services, off ctest's pipes, before a test starts one in them. A test
  # that still did is cut off by ctest's time limit (none takes a minute under Wine).
  (
    while :; do
      "$wineserver" -w </dev/null >/dev/null 2>&1 || true
      [ -e "$done" ] && exit 0
      echo "build-windows.sh: the Wine server ended during the tests; starting it again" >&2
      "$wineserver" -p </dev/null >/dev/null 2>&1 || sleep 1
      "$loader" wineboot </dev/null >/dev/null 2>&1 || true
    done
  ) &
  watchdog=$!
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 300) || status=$?
  touch "$done"
  "$wineserver" -k >/dev/null 2>&1 || true
  wait "$watchdog" || true
  unset WINEPREFIX WINEARCH TMPDIR
  return "$status"
}

failed=()
for arch in "${arches[@]}"; do
  case $arch in x86_64 | i686) ;; *) echo "build-windows.sh: no architecture $arch (x86_64, i686)" >&2; exit 2 ;; esac
  dir=build-windows/$arch
  scripts/configure.sh "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLET_SANITIZE=OFF -DQUILLET_BUILD_APP=OFF -DQUILLET_BUILD_TESTS=ON -DQUILLET_BUILD_BENCH=OFF -DQUILLET_FUZZ=OFF
  cmake --build "$dir" -j"$jobs" -- --no-print-directory -s 2>&1 | { grep -vE '^\[ *[0-9]+%\] Built target' || true; }
  if [ "$arch" = i686 ] && [ "$wine32" = no ]; then
    echo "build-windows.sh: no wine32 (the i386 architecture could not be added): the i686 tests do not run" >&2
    continue
  fi
  run_tests "$arch" "$dir" || failed+=("$arch")
  echo "windows $arch: $((SECONDS - start)) s"
done
if ((${#failed[@]})); then
  echo "build-windows.sh: Windows tests failed for ${failed[*]}" >&2
  exit 1
fi
