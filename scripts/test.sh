#!/usr/bin/env bash
# Set up, build, and run the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 600
# Then the suite under the sanitizers and the fuzz targets over their corpora, and the
# Windows builds under Wine.
cd "$(git rev-parse --show-toplevel 2>/dev/null || echo ..)"
scripts/test-sanitized.sh
windows_start=$SECONDS
scripts/build-windows.sh
echo "Windows builds and tests: $((SECONDS - windows_start)) s"
