#!/usr/bin/env bash
# Set up, build, and make the JAD of the bundled sample JAR.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cp examples/HelloMidlet.jar "$out/"
# No window system: the program runs its command-line mode and reports on standard error.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM build/quillet "$out/HelloMidlet.jar"
echo "--- $out/HelloMidlet.jad"
cat "$out/HelloMidlet.jad"
