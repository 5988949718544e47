#!/usr/bin/env bash
# JARs made by the JDK's jar tool, for the Windows run, which cannot start the tool
# itself: each with the manifest bytes the JAR holds beside it (NAME.manifest, read with
# python3's zipfile). The build makes them once.
#   make_jars.sh OUT_FOLDER
set -euo pipefail
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/src/com/example" "$work/src/res"
printf 'class bytes %.0s' {1..40} >"$work/src/com/example/Game.class"
printf 'картинка' >"$work/src/res/файл.txt"
printf 'Notes-Version: 1\r\n' >"$work/src/res/notes.MF"
printf 'MIDlet-1: Игра, /i.png, com.example.Game\r\nMIDlet-Name: Игра\r\nMIDlet-Vendor: Brannock\r\nMIDlet-Version: 1.0\r\nMicroEdition-Profile: MIDP-2.0\r\nMicroEdition-Configuration: CLDC-1.1\r\n' >"$work/manifest"
(cd "$work/src" &&
  jar cfm "$out/Игра.jar" "$work/manifest" . &&
  jar cf0m "$out/Stored Game.jar" "$work/manifest" com &&
  jar cfm "$out/two-mf.jar" "$work/manifest" res)
python3 - "$out" <<'PY'
import os, sys, zipfile
out = sys.argv[1]
for name in os.listdir(out):
    if name.endswith(".jar"):
        with zipfile.ZipFile(os.path.join(out, name)) as z:
            open(os.path.join(out, name[:-4] + ".manifest"), "wb").write(z.read("META-INF/MANIFEST.MF"))
PY
