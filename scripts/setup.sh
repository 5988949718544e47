#!/usr/bin/env bash
# Installs what the build needs (Debian 12) and builds into build/.
# Quiet and quick when everything is already in place.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(g++ cmake make pkg-config zlib1g-dev libgtest-dev libgmock-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev libxcb1-dev libwayland-dev
  xvfb xauth fonts-dejavu-core
  libbenchmark-dev libglib2.0-bin x11-utils appstream xdg-utils desktop-file-utils
  python3 zip unzip openjdk-17-jdk-headless time)

scripts/install-packages.sh "${PACKAGES[@]}"

BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# Only what is compiled or goes wrong is shown: an up-to-date tree prints nothing.
cmake --build "$BUILD_DIR" -j"$(nproc)" -- --no-print-directory -s 2>&1 |
  { grep -vE '^\[ *[0-9]+%\] (Built target|Automatic MOC for target)' || true; }
