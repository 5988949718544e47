#!/usr/bin/env bash
# Peak memory of quillet on JARs that declare or hold much, in the single-JAR mode and in
# the folder mode (one worker), by /usr/bin/time -v. Never part of ctest.
#   Huge.jar   an honest deflated JAR (about 510 KB) whose manifest inflates to 512 MiB
#   Neg.jar    a 400 MiB manifest (about 400 KB) whose Zip64 size says 2^63 + 400 MiB
#   Many.jar   64 items x/NN.MF of 16 MiB each beside a small manifest (about 1 MiB)
#   Fit.jar    63 items x/NN.MF of 256 KiB each beside a small manifest: 15.75 MiB in all,
#              within the cap; only the manifest's bytes need be kept
#   Big15.jar  an honest 15 MiB manifest, made by the JDK's jar tool
#   Lf15.jar   15 MiB of short LF-ended lines that deflate into one chunk (about 53 KB):
#              the decoder's chunk output is the whole manifest, and every break grows
#
#   bench/big_manifest.sh [path/to/quillet] [NAME...]   (default: build/quillet, all six)
# "written" is what /usr/bin/time counts as file system output: the scratch folder (put
# on the disk here, where it is synced) and the JAD.
set -euo pipefail
cd "$(dirname "$0")/.."
QUILLET=${1:-build/quillet}
shift || true
WANT=("$@")
[ ${#WANT[@]} -gt 0 ] || WANT=(Huge Neg Many Fit Big15 Lf15)
[ -x /usr/bin/time ] || { echo "big_manifest.sh: needs /usr/bin/time (Debian package time)" >&2; exit 2; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

python3 - "$WORK" "${WANT[@]}" <<'PY'
import os, struct, sys, zlib
work, want = sys.argv[1], sys.argv[2:]

def item(name, chunks, declared=None):
    """A raw-deflated item: (name, data, crc, size, declared size)."""
    z = zlib.compressobj(9, zlib.DEFLATED, -15)
    out, crc, size = [], 0, 0
    for c in chunks:
        crc, size = zlib.crc32(c, crc), size + len(c)
        out.append(z.compress(c))
    out.append(z.flush())
    return name, b"".join(out), crc, size, size if declared is None else declared

def write_zip(path, items):
    """A declared size above 32 bits goes into a central Zip64 block."""
    local, central = bytearray(), bytearray()
    for name, data, crc, size, declared in items:
        n = name.encode()
        offset = len(local)
        local += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0x21, crc, len(data) & 0xFFFFFFFF,
                             size & 0xFFFFFFFF, len(n), 0) + n + data
        extra = b""
        usize = declared
        if declared > 0xFFFFFFFF:
            extra = struct.pack("<HHQ", 1, 8, declared)
            usize = 0xFFFFFFFF
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 45, 45, 0, 8, 0, 0x21, crc, len(data), usize,
                               len(n), len(extra), 0, 0, 0, 0, offset) + n + extra
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(items), len(items), len(central), len(local), 0)
    with open(path, "wb") as f:
        f.write(local + central + end)

def blocks(total, byte=b"x"):
    block = byte * (1 << 20)
    while total > 0:
        yield block[:total]
        total -= len(block)

def filled(name, size):
    head = b"Manifest-Version: 1.0\r\nMIDlet-Name: " + name + b"\r\nX-Filler: "
    return [head, *blocks(size - len(head) - 2), b"\r\n"]

def jar(name, items):
    write_zip(os.path.join(work, name + ".jar"), items)

small = item("META-INF/MANIFEST.MF", [b"Manifest-Version: 1.0\r\nMIDlet-Name: Small\r\n"])
if "Huge" in want:
    jar("Huge", [item("META-INF/MANIFEST.MF", filled(b"Huge", 512 << 20))])
if "Neg" in want:
    jar("Neg", [item("META-INF/MANIFEST.MF", filled(b"Neg", 400 << 20), (1 << 63) + (400 << 20))])
if "Many" in want:
    jar("Many", [small] + [item("x/%02d.MF" % i, blocks(16 << 20)) for i in range(64)])
if "Fit" in want:
    jar("Fit", [small] + [item("x/%02d.MF" % i, blocks(256 << 10)) for i in range(63)])
if "Lf15" in want:
    line = b"X-Filler: " + b"y" * 60 + b"\n"
    jar("Lf15", [item("META-INF/MANIFEST.MF", [b"Manifest-Version: 1.0\nMIDlet-Name: Lf15\n" + line * ((15 << 20) // len(line))])])
PY

if [[ " ${WANT[*]} " == *" Big15 "* ]]; then
  # About 15 MiB once the jar tool has written it: 221,500 attributes of random hex.
  python3 - "$WORK/big15.mf" <<'PY'
import os, sys
with open(sys.argv[1], "w") as f:
    f.write("Manifest-Version: 1.0\nMIDlet-Name: Big15\nMIDlet-Vendor: Bench\n")
    for i in range(221500):
        f.write("X-Filler-%06d: %s\n" % (i, os.urandom(26).hex()))
PY
  mkdir "$WORK/classes" && echo "not really a class" >"$WORK/classes/Main.class"
  jar --create --file "$WORK/Big15.jar" --manifest "$WORK/big15.mf" -C "$WORK/classes" .
  rm -r "$WORK/big15.mf" "$WORK/classes"
fi

run() {  # mode JAR
  local mode=$1 jar=$2 dir="$WORK/run" status
  rm -rf "$dir" && mkdir "$dir" && cp "$WORK/$jar.jar" "$dir/"
  set +e
  if [ "$mode" = single ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$dir" \
      /usr/bin/time -v "$QUILLET" "$dir/$jar.jar" 2>"$WORK/err" >/dev/null
  else
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$dir" \
      /usr/bin/time -v "$QUILLET" --folder "$dir" --jobs 1 --quiet 2>"$WORK/err" >/dev/null
  fi
  status=$?
  set -e
  local rss out jad
  rss=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$WORK/err")
  # Blocks of 512 bytes written to the disk: the scratch folder ($dir, synced) and the JAD.
  out=$(sed -n 's/^\s*File system outputs: //p' "$WORK/err")
  jad=$(stat -c %s "$dir/$jar.jad" 2>/dev/null || echo none)
  printf '%-6s %-6s exit %-3s peak %8s KB  written %7s KB  JAD %s bytes\n' "$jar" "$mode" "$status" "$rss" \
    "$((out / 2))" "$jad"
  grep -v '^\s' "$WORK/err" | grep -v 'Command being timed' | sed 's/^/    /' | head -3 || true
}

for jar in "${WANT[@]}"; do
  echo "$jar.jar: $(stat -c %s "$WORK/$jar.jar") bytes"
  run single "$jar"
  run folder "$jar"
done
