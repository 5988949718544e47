#!/usr/bin/env bash
# The JAR whose manifest inflates to 512 MiB (an honest deflated JAR of about 510 KB):
# quillet refuses it, and /usr/bin/time -v tells its peak memory. Never part of ctest.
#
#   bench/big_manifest.sh [path/to/quillet]     (default: build/quillet)
set -euo pipefail
cd "$(dirname "$0")/.."
QUILLET=${1:-build/quillet}
[ -x /usr/bin/time ] || { echo "big_manifest.sh: needs /usr/bin/time (Debian package time)" >&2; exit 2; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
python3 - "$WORK/Huge.jar" <<'PY'
import sys, zipfile
head = b"Manifest-Version: 1.0\r\nMIDlet-Name: Huge\r\nX-Filler: "
size = 512 * 1024 * 1024
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    with z.open("META-INF/MANIFEST.MF", "w", force_zip64=True) as m:
        m.write(head)
        left = size - len(head) - 2
        block = b"x" * (1 << 20)
        while left > 0:
            m.write(block[:left])
            left -= len(block)
        m.write(b"\r\n")
PY
echo "JAR: $(stat -c %s "$WORK/Huge.jar") bytes, manifest $(python3 -c "import zipfile,sys; print(zipfile.ZipFile(sys.argv[1]).getinfo('META-INF/MANIFEST.MF').file_size)" "$WORK/Huge.jar") bytes"
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$WORK" \
  /usr/bin/time -v "$QUILLET" "$WORK/Huge.jar" 2>"$WORK/err"
status=$?
set -e
echo "exit status: $status"
grep -v '^\s' "$WORK/err" | grep -v 'Command being timed' || true
grep -E 'Maximum resident set size|Elapsed \(wall clock\)' "$WORK/err"
echo "files left beside the JAR: $(ls -A "$WORK" | grep -vxE 'Huge.jar|err' | wc -l)"
