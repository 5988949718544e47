#!/usr/bin/env bash
# Pictures of the window (both pages, the open menus, the About box) in Russian (ru-*) and
# English (en-*) under Xvfb, for a person to look at.
#   scripts/screenshots.sh [OUT_FOLDER]      default /tmp/quillet-screenshots
# Expects a build in ${BUILD_DIR:-build} (scripts/setup.sh makes one). The test stores each
# language in a settings folder of its own, so the user's setting stays as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
out=$(realpath -m -- "${1:-/tmp/quillet-screenshots}")
mkdir -p "$out"
cmake --build "$build" --target app_screenshots_test -j2 -- --no-print-directory -s
QUILLET_SCREENSHOTS=$out QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$build/tests/app_screenshots_test"
echo "Pictures in $out"
