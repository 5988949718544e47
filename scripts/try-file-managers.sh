#!/usr/bin/env bash
# Tries the file-manager entry by hand, as a user would: installs the file managers from
# Debian, installs Quillet with cmake --install into a throw-away HOME under Xvfb
# (desktop-session), enables the entry from the window's menu with the keyboard, and in
# each file manager opens a folder of JARs, right-clicks one JAR, then three, chooses the
# entry, checks the JADs written, and double-clicks a JAR to see what opens it. Screenshots
# go to $SHOTS (look at them); each check prints ok/FAIL. Not used by the tests.
#   scripts/try-file-managers.sh [FILE-MANAGER...]     default: all of them
# The menu coordinates below were measured under this session (1280x800, openbox, Debian
# 12 versions); a file manager without them only gets its folder and menu screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
SESSION_TOOL=${SESSION_TOOL:-/work/shared/tools/desktop-session}
SHOTS=${SHOTS:-/tmp/fm-shots2}
managers=("$@")
((${#managers[@]})) || managers=(nemo caja pcmanfm-qt thunar dolphin nautilus)

scripts/install-packages.sh xvfb dbus openbox imagemagick xdotool xdg-utils python3 file-roller \
  dolphin nautilus nemo pcmanfm-qt caja caja-actions thunar
[[ -n ${SKIP_BUILD:-} ]] || scripts/setup.sh

# Per file manager: the command that opens a folder, whether its window is moved to 0,0,
# then "RIGHT-CLICK-POINT | HOVER-POINT... LAST-IS-CLICKED" for one JAR and for all three
# (selected with ctrl+a), and the JAR double-clicked.
declare -A open_cmd=([nemo]="nemo" [caja]="caja --no-desktop" [pcmanfm-qt]="pcmanfm-qt" [thunar]="thunar"
  [dolphin]="dolphin" [nautilus]="nautilus")
declare -A move_top_left=([pcmanfm-qt]=1 [dolphin]=1 [nautilus]=1)
declare -A one_path=([nemo]="477,285 | 550,379" [caja]="476,275 | 570,547 700,547 798,547"
  [pcmanfm-qt]="205,167 | 273,333" [thunar]="758,310 | 831,532")
declare -A one_jar=([nemo]="Game One" [caja]="Game One" [pcmanfm-qt]="Game One" [thunar]="Игра два")
declare -A three_path=([nemo]="600,285 | 673,354" [caja]="637,275 | 730,522 880,522 944,522"
  [pcmanfm-qt]="306,160 | 375,326" [thunar]="652,310 | 725,532")
declare -A open_point=([nemo]="477,285" [caja]="476,275" [pcmanfm-qt]="205,167" [thunar]="547,310")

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

shot() { "$SESSION_TOOL" shot "$dir" "$1" >/dev/null && cp "$dir/shots/$1.png" "$SHOTS/$1.png" && echo "  shot $SHOTS/$1.png"; }
check() { if eval "$2"; then echo "  ok   $1"; else echo "  FAIL $1"; fi; }
# Processes of this session, "PID COMMAND-LINE" a line.
session_processes() {
  for p in /proc/[0-9]*; do
    grep -qz "^XDG_RUNTIME_DIR=$dir/run$" "$p/environ" 2>/dev/null && echo "${p#/proc/} $(tr '\0' ' ' <"$p/cmdline")"
  done || true
}
# The JADs of the folder and their MIDlet-Jar-URL lines, for comparing with what is expected.
jads() { (cd "$jars" && for f in *.jad; do [[ -e $f ]] && echo "$f: $(grep '^MIDlet-Jar-URL' "$f" | tr -d '\r')"; done) || true; }
expect_jads() { local n; for n in "$@"; do echo "$n.jad: MIDlet-Jar-URL: $n.jar"; done; }
# at X,Y [XDOTOOL-COMMAND...]: moves the pointer there, then runs the rest (click, key...).
at() { local x y; IFS=', ' read -r x y <<<"$1"; xdotool mousemove "$x" "$y" "${@:2}"; }
# Right-click the point before "|", then move through the points after it and click the last.
choose() {
  local name=$2 target=${1%%|*} points=${1#*|} p last
  at "$target" sleep 0.3 click 3 && sleep 1.5
  for p in $points; do at "$p" && sleep 0.8; last=$p; done
  shot "$name"
  at "$last" sleep 0.3 click 1 && sleep 4
}

# Drives the window's menu with the keyboard: Alt opens the menu bar at "Файл", Right goes
# to "Настройка", Down opens it on its first item; DOWNS more Down presses, then Return.
quillet_menu() {
  local downs=$1 name=$2 pid win
  quillet >"$dir/quillet.log" 2>&1 &
  pid=$!
  for _ in $(seq 50); do win=$(xdotool search --onlyvisible --name '^Quillet$' 2>/dev/null | head -1) && break; sleep 0.2; done
  xdotool windowactivate --sync "$win" && sleep 0.5
  xdotool key alt sleep 0.3 key Right sleep 0.3 key Down sleep 0.5
  for ((i = 0; i < downs; i++)); do xdotool key Down sleep 0.2; done
  shot "$name"
  xdotool key Return && sleep 1
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
entry_files() {
  find "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" \( -path '*quillet-jar*' -o -path '*nautilus/scripts/*' \) -type f
  grep -l '<unique-id>quillet-jar' "$XDG_CONFIG_HOME/Thunar/uca.xml" 2>/dev/null || true
}

for t in application/x-java-archive application/java-archive application/x-jar; do
  echo "default for $t before: $(xdg-mime query default "$t")"
done
default_before=$(xdg-mime query default application/x-java-archive)
echo "Enable (Настройка → Встроить в оболочку):"
quillet_menu 0 quillet-enable-menu
entry_files | sed 's/^/  wrote /'
check "five entry files written" '(( $(entry_files | wc -l) == 5 ))'

for fm in "${managers[@]}"; do
  echo "$fm:"
  command -v "${open_cmd[$fm]%% *}" >/dev/null || { echo "  not installed"; continue; }
  rm -f "$jars"/*.jad
  ${open_cmd[$fm]} "$jars" >"$dir/$fm.log" 2>&1 &
  pid=$!
  sleep 6
  fmwin=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1 || true)
  [[ -n $fmwin && -n ${move_top_left[$fm]:-} ]] && xdotool windowactivate "$fmwin" windowmove "$fmwin" 0 0 2>/dev/null || true
  sleep 1
  shot "$fm-folder"
  if [[ -z ${one_path[$fm]:-} ]]; then
    xdotool mousemove 340 130 click 1 sleep 0.3 click 3 && sleep 1.5
    shot "$fm-menu"
    xdotool key Escape
    echo "  no measured menu coordinates: choose the item by hand"
  else
    choose "${one_path[$fm]}" "$fm-menu-one" && echo "  JADs: $(jads | tr '\n' ' ')"
    check "one JAR: ${one_jar[$fm]}.jad" '[[ $(jads) == "$(expect_jads "${one_jar[$fm]}")" ]]'
    rm -f "$jars"/*.jad && sleep 1
    p=${three_path[$fm]%%|*}
    at "$p" click 1 sleep 0.3 key ctrl+a sleep 0.5
    choose "${three_path[$fm]}" "$fm-menu-three" && echo "  JADs: $(jads | tr '\n' ' ')"
    check "three JARs: three JADs" '[[ $(jads) == "$(expect_jads "Game One" Third "Игра два")" ]]'
    rm -f "$jars"/*.jad && sleep 1
    # Deselect, then double-click one JAR and see what the file manager started for it.
    xdotool key Escape sleep 0.3 mousemove 1270 790 click 1 sleep 0.5
    p=${open_point[$fm]}
    at "$p" sleep 0.3 click --repeat 2 --delay 80 1 && sleep 5
    shot "$fm-double-click"
    all=$(session_processes)
    opened=$(grep -F 'Game' <<<"$all" | grep -v -e "^$pid " || true)
    echo "  double-click started: ${opened:-nothing}"
    check "double-click wrote no JAD" '[[ -z $(jads) ]]'
    check "double-click opened the archive manager" '[[ $opened == *file-roller* ]]'
    for p in $(awk '{print $1}' <<<"$opened"); do kill "$p" 2>/dev/null || true; done
  fi
  kill "$pid" 2>/dev/null || true
  sleep 1
done

echo "default for application/x-java-archive after: $(xdg-mime query default application/x-java-archive)"
check "default unchanged" '[[ $(xdg-mime query default application/x-java-archive) == "$default_before" ]]'
echo "Disable (Настройка → Удалить из оболочки):"
quillet_menu 1 quillet-disable-menu
check "entry files removed" '[[ -z $(entry_files) ]]'
echo "Screenshots in $SHOTS"
