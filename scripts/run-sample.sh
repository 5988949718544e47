#!/usr/bin/env bash
# Set up, build, and make a JAD without opening the window.
#   scripts/run-sample.sh             the JAD of the bundled sample (examples/HelloMidlet.jar)
#   scripts/run-sample.sh FILE.jar    the JAD of FILE.jar, written beside it
set -euo pipefail
jar=""
if (($#)); then jar=$(realpath -m -- "$1"); fi
cd "$(dirname "$0")/.."
scripts/setup.sh
build=${BUILD_DIR:-build}

if [ -z "$jar" ]; then
  mkdir -p "$build/sample"
  cp examples/HelloMidlet.jar "$build/sample/"
  jar=$PWD/$build/sample/HelloMidlet.jar
fi

# The JAD's name: the JAR's name less its last four characters, then ".jad".
jad=$(python3 -c 'import os,sys; d,n=os.path.split(sys.argv[1]); print(os.path.join(d, n[:-4] if len(n) > 4 else "") + ".jad")' "$jar")

# Without a window system the program runs its command-line mode and reports on standard
# error; its exit status says how it went (0 written, 1 reported, 2 no such file).
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$build/quillet" "$jar" || status=$?
if [ "$status" -eq 0 ]; then
  echo "JAD written: $jad"
  echo "---"
  cat "$jad"
  [ -z "$(tail -c1 "$jad")" ] || echo   # a JAD may end without a line break
  echo "---"
else
  echo "No JAD written for $jar (exit status $status)" >&2
fi

if [ $# -eq 0 ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "To open the window: $build/quillet"
  else
    echo "To open the window, run $build/quillet in a desktop session (it needs a display;"
    echo "none is set here). Without one, $build/quillet FILE.jar makes FILE.jad as above."
  fi
fi
exit "$status"
