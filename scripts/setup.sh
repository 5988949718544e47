#!/usr/bin/env bash
# Installs what the build needs (Debian 12) and builds into build/ (BUILD_DIR to change it).
# Quiet and quick when everything is already in place. Arguments -DNAME=VALUE are added to
# the build's options; the build is configured again whenever its options change.
#   scripts/setup.sh -DQUILLET_BUILD_BENCH=ON     the benchmarks too
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(g++ cmake make pkg-config zlib1g-dev libgtest-dev libgmock-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev libxcb1-dev libwayland-dev
  xvfb xauth fonts-dejavu-core
  libbenchmark-dev libglib2.0-bin dbus-daemon x11-utils appstream xdg-utils desktop-file-utils
  kde-cli-tools shared-mime-info
  python3 zip unzip openjdk-17-jdk-headless time
  libcpp-httplib-dev curl wget libxml2-utils w3c-sgml-lib libssl-dev)

scripts/install-packages.sh "${PACKAGES[@]}"

BUILD_DIR=${BUILD_DIR:-build}
scripts/configure.sh "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_SANITIZE=OFF -DQUILLET_BUILD_APP=ON \
  -DQUILLET_BUILD_TESTS=ON -DQUILLET_BUILD_BENCH=OFF -DQUILLET_FUZZ=OFF "$@"
# Only what is compiled or goes wrong is shown: an up-to-date tree prints nothing.
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}" -- --no-print-directory -s 2>&1 |
  { grep -vE '^\[ *[0-9]+%\] (Built target|Automatic MOC for target)' || true; }
