#!/usr/bin/env bash
# Fuzzes each target for SECONDS (one job each, one after another, at low priority), then
# merges what it found into the committed minimised corpus fuzz/corpus/<target>/.
# Inputs named regress-* in a corpus are findings kept whatever the merge says.
#   scripts/fuzz.sh SECONDS [TARGET...]     targets: fuzz_open fuzz_match fuzz_extract fuzz_jad
# Logs and crash inputs stay in $FUZZ_WORK (default: a fresh folder under /tmp).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
secs=${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}
shift
targets=("$@")
((${#targets[@]})) || targets=(fuzz_open fuzz_match fuzz_extract fuzz_jad)

scripts/fuzz-build.sh fuzz_seeds "${targets[@]}"
bin=$root/${FUZZ_BUILD_DIR:-build-fuzz}/fuzz
work=${FUZZ_WORK:-$(mktemp -d /tmp/quillet-fuzz-XXXXXX)}
mkdir -p "$work"
# Extraction writes files: keep them on a memory file system where there is one.
[ -w /dev/shm ] && export TMPDIR=${TMPDIR:-/dev/shm}

# Seeds: archives from the tests' ZIP builder, the shared corpus of other readers' test
# archives, and JARs made by the JDK's jar tool.
seeds=$work/seeds
if [ ! -d "$seeds" ]; then
  mkdir -p "$seeds/zip" "$seeds/match" "$seeds/jad"
  # JADs: Quillet's own form, a collection's hand-made kinds (LF lines, folded, comments,
  # keys, signed), and broken ones.
  printf 'MIDlet-Name: Game\r\nMIDlet-Vendor: V\r\nMIDlet-Version: 1.0\r\nMIDlet-1: Game, /i.png, a.Main\r\nMIDlet-Jar-Size: 5654\r\nMIDlet-Jar-URL: g.jar\r\n' >"$seeds/jad/own"
  printf '# bought\nMIDlet-Jar-URL: http://wap.example.com/g.jar\nGlu-Cheats-Enable: true\nMIDlet-Description: long\n folded\nMIDlet-Jar-Size: 12\n\n' >"$seeds/jad/hand-made"
  printf 'MIDlet-Name: G\rMIDlet-Jar-RSA-SHA1: c2ln\rMIDlet-Certificate-1-1: Y2VydA==\rMIDlet-Jar-Size: 0012' >"$seeds/jad/signed-cr"
  printf '\xef\xbb\xbfMIDlet-Name: A\r\nno colon\r\n: empty\r\nMIDlet-Version: 1..0\r\nMIDlet-Jar-URL: ../x/%%41.jar?a#b' >"$seeds/jad/broken"
  "$bin/fuzz_seeds" "$seeds/zip" "$seeds/match"
  for d in "$root/tests/corpus/libzip" "$root/tests/corpus/zip2"; do
    [ -d "$d" ] && cp "$d"/*.zip "$seeds/zip/" 2>/dev/null || true
  done
  if command -v jar >/dev/null; then
    tree=$work/jar-tree
    mkdir -p "$tree/res/дир" "$tree/com/example"
    printf 'Manifest-Version: 1.0\nMIDlet-1: Game, /i.png, com.example.Game\nMIDlet-Name: Game\n' >"$work/manifest"
    printf 'class bytes %.0s' {1..40} >"$tree/com/example/Game.class"
    head -c 3000 /dev/zero >"$tree/res/zeros.bin"
    printf 'картинка' >"$tree/res/дир/файл.txt"
    : >"$tree/res/empty"
    (cd "$tree" && jar cfm "$seeds/zip/jar-default.jar" "$work/manifest" . &&
      jar cf0m "$seeds/zip/jar-stored.jar" "$work/manifest" . &&
      jar cfM "$seeds/zip/jar-no-manifest.jar" com res)
  fi
fi

for t in "${targets[@]}"; do
  case $t in
    fuzz_match) maxlen=8192 timeout=10 start=$seeds/match ;;
    fuzz_extract) maxlen=16384 timeout=30 start=$seeds/zip ;;
    fuzz_jad) maxlen=65536 timeout=10 start=$seeds/jad ;;
    *) maxlen=16384 timeout=10 start=$seeds/zip ;;
  esac
  corpus=$root/fuzz/corpus/$t
  mkdir -p "$corpus" "$work/new-$t" "$work/artifacts"
  echo "== $t: $secs s"
  # One worker process at a time; a finding is saved in $work/artifacts and fuzzing goes on.
  (cd "$work" && nice -n 15 "$bin/$t" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$secs" -max_len=$maxlen -timeout=$timeout -rss_limit_mb=2048 \
    -artifact_prefix="$work/artifacts/$t-" "$work/new-$t" "$corpus" "$start" >"$work/$t.log" 2>&1) || true
  grep -E '^#[0-9]+: cov' "$work/$t.log" | tail -1 || true
  grep -E '^(INFO: fuzzed for|INFO: exiting)' "$work/$t.log" || true
  found=$(ls "$work/artifacts" | grep -c "^$t-" || true)
  echo "   findings saved: $found (in $work/artifacts)"

  # Keep the findings, then the smallest set of inputs that reaches every edge seen (hit
  # counts left out: they would keep several times as many files for the same code).
  merged=$work/merged-$t
  rm -rf "$merged" && mkdir -p "$merged"
  cp "$corpus"/regress-* "$merged/" 2>/dev/null || true
  (cd "$work" && nice -n 15 "$bin/$t" -merge=1 -use_counters=0 -max_len=$maxlen -timeout=$timeout -rss_limit_mb=2048 \
    "$merged" "$corpus" "$work/new-$t" "$start" >"$work/merge-$t.log" 2>&1) || { echo "merge failed: $work/merge-$t.log"; exit 1; }
  find "$corpus" -maxdepth 1 -type f -delete
  cp "$merged"/* "$corpus/"
  echo "   corpus: $(ls "$corpus" | wc -l) files, $(du -sk "$corpus" | cut -f1) KiB"
done
echo "work folder: $work"
