#!/usr/bin/env bash
# Tries the file-manager entry by hand, as a user would: installs Dolphin, Nautilus, Nemo,
# PCManFM-Qt and Caja (with caja-actions) from Debian, installs Quillet with cmake --install
# into a throw-away HOME under Xvfb (desktop-session), enables the entry from the window's
# menu, opens a folder of JARs in each file manager and right-clicks a JAR. Screenshots go
# to /tmp/fm-shots (look at them; nothing is checked automatically). Not used by the tests.
#   scripts/try-file-managers.sh [FILE-MANAGER...]     default: all of them
set -euo pipefail
cd "$(dirname "$0")/.."
SESSION_TOOL=${SESSION_TOOL:-/work/shared/tools/desktop-session}
SHOTS=${SHOTS:-/tmp/fm-shots}
managers=("$@")
((${#managers[@]})) || managers=(dolphin nautilus nemo pcmanfm-qt caja)

scripts/install-packages.sh xvfb dbus openbox imagemagick xdotool xdg-utils python3 \
  dolphin nautilus nemo pcmanfm-qt caja caja-actions
[[ -n ${SKIP_BUILD:-} ]] || scripts/setup.sh

dir=$(mktemp -d /tmp/quillet-fm.XXXXXX)
mkdir -p "$SHOTS"
"$SESSION_TOOL" start "$dir" >/dev/null
trap '"$SESSION_TOOL" stop "$dir"' EXIT
# shellcheck disable=SC1091
source "$dir/env"
cmake --install build --prefix "$HOME/.local" >/dev/null

jars=$HOME/JARs
mkdir -p "$jars"
python3 - "$jars" <<'PY'
import os, sys, zipfile
for name in ["Game One.jar", "Игра два.jar", "Third.jar"]:
    with zipfile.ZipFile(os.path.join(sys.argv[1], name), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nMIDlet-Name: %s\r\n\r\n" % name[:-4])
        z.writestr("Main.class", "x" * 100)
PY

shot() { "$SESSION_TOOL" shot "$dir" "$1" >/dev/null && cp "$dir/shots/$1.png" "$SHOTS/$1.png" && echo "$SHOTS/$1.png"; }

# Enable the entry as a user does: the window's menu "Настройка → Встроить в оболочку".
quillet >/dev/null 2>&1 &
quillet_pid=$!
sleep 3
win=$(xdotool search --onlyvisible --name '^Quillet$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 91)) $((Y + 8)) click 1 && sleep 0.7   # the second menu of the bar
shot quillet-menu
xdotool key Down Return && sleep 1
kill "$quillet_pid" 2>/dev/null || true
find "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" -path '*quillet-jar*' -o -path '*scripts/*' -o -name uca.xml

echo "double-click default before: $(xdg-mime query default application/x-java-archive)"
for fm in "${managers[@]}"; do
  command -v "$fm" >/dev/null || { echo "$fm: not installed"; continue; }
  rm -f "$jars"/*.jad
  "$fm" "$jars" >"$dir/$fm.log" 2>&1 &
  pid=$!
  sleep 6
  fmwin=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1 || true)
  [[ -n $fmwin ]] && xdotool windowactivate "$fmwin" windowmove "$fmwin" 0 0 2>/dev/null || true
  sleep 1
  shot "$fm-folder"
  # The first icon of the folder view sits near the view's top left: right-click it.
  xdotool mousemove 340 130 click 3 && sleep 1.5
  shot "$fm-menu"
  xdotool key Escape
  kill "$pid" 2>/dev/null || true
  sleep 1
done
echo "double-click default after: $(xdg-mime query default application/x-java-archive)"
echo "Screenshots in $SHOTS; the menu item is chosen by hand (xdotool mousemove X Y click 1)."
