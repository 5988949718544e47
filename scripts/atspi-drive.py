#!/usr/bin/python3
# Drives a program's window by what it shows, through the accessibility tree (AT-SPI), for
# scripts/try-file-managers.sh:
#   atspi-drive.py point PID NAME [SECONDS]   the centre "X Y" of the first thing on screen
#       named NAME (exactly) in the program PID, waiting up to SECONDS (default 5) for it
#   atspi-drive.py choose NAME...   in the menu open now, moves down (keyboard) until the
#       item NAME has the focus, opens it (Right) when more names follow, else activates
#       it (Return)
#   atspi-drive.py menu PID         the names of the menu items shown, one a line
# Status 1, with what was seen on standard error, when a NAME is not there. Menus are
# followed by the focus events their items send: Qt leaves its pop-up menus out of the
# tree, and GTK 4 gives their places relative to the wrong window.
# Needs python3-pyatspi and xdotool; Qt programs need QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# Programs that come and go leave the library warning about objects it cannot reach.
GLib.log_set_handler("dbind", GLib.LogLevelFlags.LEVEL_WARNING, lambda *_: None)

MENU_ROLES = {pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM}


def applications(pid):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                yield app
        except Exception:
            pass


def shown(node, depth=0):
    """Everything under node that is on screen, depth first."""
    if depth > 40:
        return
    try:
        states = node.getState()
        # GTK 4 marks nothing "showing", only "visible".
        if depth > 1 and not (states.contains(pyatspi.STATE_SHOWING) or states.contains(pyatspi.STATE_VISIBLE)):
            return
        yield node
        children = list(node)
    except Exception:
        return
    for child in children:
        if child is not None:
            yield from shown(child, depth + 1)


def centre(node):
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except Exception:
        return None
    if box.width <= 0 or box.height <= 0 or box.x < 0 or box.y < 0:
        return None
    return box.x + box.width // 2, box.y + box.height // 2


def point(pid, name, seconds):
    deadline = time.monotonic() + seconds
    while True:
        for app in applications(pid):
            for node in shown(app):
                try:
                    if node.name == name and centre(node):
                        print(*centre(node))
                        return 0
                except Exception:
                    pass
        if time.monotonic() > deadline:
            print(f"nothing named {name!r} on screen", file=sys.stderr)
            return 1
        time.sleep(0.3)


def menu(pid):
    for app in applications(pid):
        for node in shown(app):
            try:
                if node.getRole() in MENU_ROLES and node.name and centre(node):
                    print(node.name)
            except Exception:
                pass
    return 0


class FocusWatch:
    """The menu items that took the focus, as their toolkits announce it."""

    def __init__(self):
        self.names = []
        pyatspi.Registry.registerEventListener(self._event, "object:state-changed:focused",
                                               "object:state-changed:selected")

    def _event(self, event):
        try:
            if event.detail1 and event.source.getRole() in MENU_ROLES:
                self.names.append(event.source.name)
        except Exception:
            pass

    def pump(self, seconds):
        context = GLib.MainContext.default()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while context.iteration(False):
                pass
            time.sleep(0.02)

    def last(self):
        return self.names[-1] if self.names else None


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def choose(names):
    watch = FocusWatch()
    watch.pump(0.3)
    for i, name in enumerate(names):
        seen = []
        for _ in range(40):
            key("Down")
            watch.pump(0.4)
            now = watch.last()
            if now == name:
                break
            if now is not None and now in seen and now == seen[0] and len(seen) > 1:
                break  # round the whole menu once
            if now is not None and (not seen or seen[-1] != now):
                seen.append(now)
        if watch.last() != name:
            print(f"no menu item {name!r}; the menu shows: {' | '.join(seen)}", file=sys.stderr)
            return 1
        key("Right" if i + 1 < len(names) else "Return")
        watch.pump(0.5)
    return 0


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "point":
        return point(int(args[0]), args[1], float(args[2]) if len(args) > 2 else 5)
    if command == "choose":
        return choose(args)
    if command == "menu":
        return menu(int(args[0]))
    print(__doc__ or "usage: atspi-drive.py point|choose|menu ...", file=sys.stderr)
    return 2


sys.exit(main())
