#!/usr/bin/env bash
# Tries the file-manager entry by hand, as a user would: installs the file managers from
# Debian, installs Quillet with cmake --install into a throw-away HOME under Xvfb (the
# desktop-session tool beside the project, ../shared/tools/desktop-session), enables the
# entry from the window's menu, and in each file manager opens a folder of JARs made with
# the JDK's jar tool, right-clicks one JAR, then three, chooses the entry, checks the JADs
# written, and double-clicks a JAR to see what opens it. Then, with the program moved away,
# it checks that each file manager hides the entry or that the entry says so, and at last
# disables the entry from the window's menu.
# Things on screen are found by what they show, through the accessibility tree
# (scripts/atspi-drive.py): the JAR by its name, the menu item by its text. Screenshots go
# to $SHOTS (look at them); each check prints ok/FAIL, and the script fails when any did.
# Not used by the tests.
#   scripts/try-file-managers.sh [FILE-MANAGER...]     default: all of them
set -euo pipefail
cd "$(dirname "$0")/.."
SESSION_TOOL=${SESSION_TOOL:-$PWD/../shared/tools/desktop-session}
SHOTS=${SHOTS:-/tmp/quillet-fm-shots}
DRIVE=$PWD/scripts/atspi-drive.py
managers=("$@")
((${#managers[@]})) || managers=(thunar nautilus nemo caja pcmanfm-qt dolphin)
[[ -x $SESSION_TOOL ]] || { echo "no desktop-session tool at $SESSION_TOOL (set SESSION_TOOL)" >&2; exit 2; }

scripts/install-packages.sh xvfb dbus openbox imagemagick xdotool xdg-utils x11-utils xfonts-base python3 file-roller \
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0 dolphin nautilus nemo pcmanfm-qt caja caja-actions thunar
[[ -n ${SKIP_BUILD:-} ]] || scripts/setup.sh

# Per file manager: the command that opens a folder, the key that shows the folder as a
# list where its icon view shows no items to the accessibility tree (Thunar) or gives them
# no places (Nemo) or draws no icons without an icon theme (Dolphin), and the menu path to
# the entry.
declare -A open_cmd=([nemo]="nemo" [caja]="caja --no-desktop" [pcmanfm-qt]="pcmanfm-qt" [thunar]="thunar"
  [dolphin]="dolphin" [nautilus]="nautilus")
declare -A list_key=([thunar]="ctrl+2" [nemo]="ctrl+2" [dolphin]="ctrl+3")
verb="Создать JAD"
declare -A entry_path=([caja]="Caja-Actions actions|$verb" [nautilus]="Scripts|$verb")

failures=0
dir=$(mktemp -d /tmp/quillet-fm.XXXXXX)
mkdir -p "$SHOTS"
"$SESSION_TOOL" start "$dir" >/dev/null
trap '"$SESSION_TOOL" stop "$dir"' EXIT
# shellcheck disable=SC1091
source "$dir/env"
# Qt programs answer the accessibility tree only when asked to.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
cmake --install build --prefix "$HOME/.local" >/dev/null

jars=$HOME/JARs
mkdir -p "$jars" "$dir/src"
echo x >"$dir/src/Main.class"
for name in "Game One" "Игра два" Third; do
  printf 'MIDlet-Name: %s\nMIDlet-Vendor: Quillet\nMIDlet-Version: 1.0\nMIDlet-1: %s, , Main\n' "$name" "$name" >"$dir/manifest"
  jar cfm "$jars/$name.jar" "$dir/manifest" -C "$dir/src" .
done

shot() { "$SESSION_TOOL" shot "$dir" "$1" >/dev/null && cp "$dir/shots/$1.png" "$SHOTS/$1.png" && echo "  shot $SHOTS/$1.png"; }
check() {
  if eval "$2"; then echo "  ok   $1"; else echo "  FAIL $1"; failures=$((failures + 1)); fi
}
# Processes of this session, "PID COMMAND-LINE" a line.
session_processes() {
  for p in /proc/[0-9]*; do
    grep -qz "^XDG_RUNTIME_DIR=$dir/run$" "$p/environ" 2>/dev/null && echo "${p#/proc/} $(tr '\0' ' ' <"$p/cmdline")"
  done || true
}
# The JADs of the folder with their size and URL lines, for comparing with what is expected.
jads() {
  (cd "$jars" && for f in *.jad; do
    [[ -e $f ]] && echo "$f: $(grep -e '^MIDlet-Jar-Size' -e '^MIDlet-Jar-URL' "$f" | tr -d '\r' | tr '\n' ' ')"
  done) || true
}
expect_jads() {
  local n
  for n in "$@"; do echo "$n.jad: MIDlet-Jar-Size: $(stat -c %s "$jars/$n.jar") MIDlet-Jar-URL: $n.jar "; done
}
# at PID NAME XDOTOOL-COMMAND...: moves the pointer onto what PID shows as NAME, then runs
# the rest (click 3, ...).
at() {
  local p
  p=$("$DRIVE" point "$1" "$2" 10) || return 1
  # shellcheck disable=SC2086
  xdotool mousemove $p "${@:3}"
}
# choose PATH: the entry (names between "|") in the menu open now.
choose() { local IFS='|'; # shellcheck disable=SC2086
  "$DRIVE" choose $1; }
window_of() {
  local w
  for _ in $(seq 60); do w=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | tail -1) && [[ -n $w ]] && break; sleep 0.25; done
  echo "$w"
}

# The window's "Настройка" menu, then ITEM.
quillet_menu() {
  local item=$1 name=$2 pid
  quillet >"$dir/quillet.log" 2>&1 &
  pid=$!
  window_of "$pid" >/dev/null
  if at "$pid" "Настройка" sleep 0.3 click 1 && sleep 0.5 && choose "$item"; then
    sleep 1
    shot "$name"
  else
    echo "  FAIL no \"$item\" in the window's menu"
    failures=$((failures + 1))
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
entry_files() {
  find "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" \( -path '*quillet-jar*' -o -path '*nautilus/scripts/*' \) -type f
  grep -l '<unique-id>quillet-jar' "$XDG_CONFIG_HOME/Thunar/uca.xml" 2>/dev/null || true
}
# The windows that show a message of a gone program.
message_windows() {
  local c
  for c in xmessage Xmessage zenity Zenity kdialog xfce4-notifyd notification; do
    xdotool search --onlyvisible --class "$c" 2>/dev/null || true
  done | sort -u
}

# Opens the folder in FM; sets $pid and $fmwin.
open_folder() {
  local fm=$1
  ${open_cmd[$fm]} "$jars" >"$dir/$fm.log" 2>&1 &
  pid=$!
  fmwin=$(window_of "$pid")
  sleep 2
  # GTK 4 gives places relative to its window: at 0,0 they are the screen's.
  [[ -n $fmwin ]] && xdotool windowactivate "$fmwin" windowmove "$fmwin" 0 0 2>/dev/null || true
  sleep 1
  [[ -n ${list_key[$fm]:-} ]] && xdotool key "${list_key[$fm]}" && sleep 1.5
  return 0
}
close_folder() {
  xdotool key Escape 2>/dev/null || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  sleep 1
}

for t in application/x-java-archive application/java-archive application/x-jar; do
  echo "default for $t before: $(xdg-mime query default "$t")"
done
default_before=$(xdg-mime query default application/x-java-archive)
echo "Enable (Настройка → Встроить в оболочку):"
quillet_menu "Встроить в оболочку" quillet-enable
entry_files | sed 's/^/  wrote /'
check "five entry files written" '(( $(entry_files | wc -l) == 5 ))'
if [[ -f /etc/xdg/Thunar/uca.xml ]]; then
  check "Thunar's file keeps the system's actions" 'grep -q "Open Terminal Here" "$XDG_CONFIG_HOME/Thunar/uca.xml"'
fi

available=()
for fm in "${managers[@]}"; do
  echo "$fm:"
  command -v "${open_cmd[$fm]%% *}" >/dev/null || { echo "  not installed"; continue; }
  available+=("$fm")
  path=${entry_path[$fm]:-$verb}
  rm -f "$jars"/*.jad
  open_folder "$fm"
  shot "$fm-folder"

  if at "$pid" "Game One.jar" click 1 sleep 0.3 click 3 && sleep 1.5 && shot "$fm-menu-one" && choose "$path"; then
    sleep 4
    echo "  JADs: $(jads)"
    check "one JAR: Game One.jad" '[[ $(jads) == "$(expect_jads "Game One")" ]]'
  else
    check "the entry \"${path//|/ → }\" in the menu of one JAR" false
    xdotool key Escape
  fi
  rm -f "$jars"/*.jad && sleep 1

  if at "$pid" "Third.jar" click 1 sleep 0.3 key ctrl+a sleep 0.5 && at "$pid" "Third.jar" click 3 && sleep 1.5 &&
    shot "$fm-menu-three" && choose "$path"; then
    sleep 5
    echo "  JADs: $(jads)"
    check "three JARs: three JADs" '[[ $(jads) == "$(expect_jads "Game One" Third "Игра два")" ]]'
  else
    check "the entry \"${path//|/ → }\" in the menu of three JARs" false
    xdotool key Escape
  fi
  rm -f "$jars"/*.jad && sleep 1

  # Deselect, then double-click one JAR and see what the file manager started for it.
  xdotool key Escape sleep 0.3
  if at "$pid" "Game One.jar" sleep 0.3 click --repeat 2 --delay 80 1; then
    sleep 5
    shot "$fm-double-click"
    opened=$(session_processes | grep -F 'Game' | grep -v -e "^$pid " -e "^[0-9]* grep " || true)
    echo "  double-click started: ${opened:-nothing}"
    check "double-click wrote no JAD" '[[ -z $(jads) ]]'
    # Which application the desktop prefers for JARs is its own choice; never Quillet.
    programs=$(awk '{print $2}' <<<"$opened")
    check "double-click opened the JAR, not with Quillet" '[[ -n $programs ]] && ! grep -q "quillet$" <<<"$programs"'
    for p in $(awk '{print $1}' <<<"$opened"); do kill "$p" 2>/dev/null || true; done
  else
    check "Game One.jar on screen" false
  fi
  close_folder
done

echo "The program moved away (each file manager hides the entry, or the entry says so):"
mv "$HOME/.local/bin/quillet" "$HOME/.local/bin/quillet.away"
for fm in "${available[@]}"; do
  echo "$fm:"
  path=${entry_path[$fm]:-$verb}
  open_folder "$fm"
  before=$(message_windows)
  if ! at "$pid" "Game One.jar" click 1 sleep 0.3 click 3; then
    check "Game One.jar on screen" false
  elif sleep 1.5 && shot "$fm-gone-menu" && choose "$path" 2>"$dir/choose.log"; then
    sleep 4
    shot "$fm-gone-message"
    shown=$(comm -13 <(echo "$before") <(message_windows))
    for w in $shown; do echo "  shown: $(xdotool getwindowname "$w" 2>/dev/null) ($(xprop -id "$w" WM_CLASS 2>/dev/null | cut -d= -f2))"; done
    check "the entry says the program is gone" '[[ -n $shown ]]'
    check "and wrote no JAD" '[[ -z $(jads) ]]'
    for w in $shown; do xdotool windowclose "$w" 2>/dev/null || xdotool windowkill "$w" 2>/dev/null || true; done
  else
    echo "  entry hidden: $(cat "$dir/choose.log")"
    xdotool key Escape
  fi
  close_folder
done
mv "$HOME/.local/bin/quillet.away" "$HOME/.local/bin/quillet"

echo "default for application/x-java-archive after: $(xdg-mime query default application/x-java-archive)"
check "default unchanged" '[[ $(xdg-mime query default application/x-java-archive) == "$default_before" ]]'
echo "Disable (Настройка → Удалить из оболочки):"
quillet_menu "Удалить из оболочки" quillet-disable
check "entry files removed" '[[ -z $(entry_files) ]]'
echo "Screenshots in $SHOTS"
((failures == 0)) || { echo "$failures checks failed"; exit 1; }
echo "all checks passed"
