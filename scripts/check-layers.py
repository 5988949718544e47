#!/usr/bin/env python3
"""The structure the code's includes draw: no file includes itself round a circle, no
folder includes one that sits above it, and no system header is included in archive/ or
app/ outside platform/. Prints each breach and exits 1 when there is one."""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))

# Each folder and the folders it may include from (its own always); a folder not listed
# takes the rules of the nearest listed one above it (platform/posix as platform).
MAY_USE = {
    "platform": [],
    "archive": ["platform"],
    "app/scratch": ["platform"],
    "app/jad": ["app/scratch", "archive", "platform"],
    "app/serve": ["app/jad", "app/scratch", "archive", "platform"],
    "app/folder_mode": ["app/serve", "app/jad", "app/scratch", "archive", "platform"],
    "app/shell": ["platform"],
    "app/window": ["app/shell", "app/jad", "app/scratch", "archive", "platform"],
    "app/window/qt": ["app/window", "app/shell", "app/jad", "app/scratch", "archive", "platform"],
    "app": ["app/window/qt", "app/window", "app/shell", "app/folder_mode", "app/serve", "app/jad",
            "app/scratch", "archive", "platform"],
}

# The operating system's own headers: only platform/ may include them.
SYSTEM = re.compile(r"^(unistd|fcntl|dirent|termios|signal|pthread|poll|sched|netdb|ifaddrs|dlfcn|"
                    r"sys/.*|netinet/.*|arpa/.*|net/.*|linux/.*|windows|winsock2|ws2tcpip|io|direct)\.h$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path):
    folder = os.path.dirname(path)
    while folder and folder not in MAY_USE:
        folder = os.path.dirname(folder)
    return folder or None


def sources():
    for top in ("platform", "archive", "app"):
        for folder, _, names in os.walk(os.path.join(ROOT, top)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(folder, name), ROOT)


def main():
    problems = []
    graph = {}
    for path in sorted(sources()):
        layer = layer_of(path)
        edges = graph.setdefault(path, [])
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, name = m.groups()
                where = f"{path}:{number}"
                if kind == "<":
                    if SYSTEM.match(name) and layer != "platform":
                        problems.append(f"{where}: the system header <{name}> outside platform/")
                    continue
                if not os.path.exists(os.path.join(ROOT, name)):
                    continue  # a generated or a library's header
                target = layer_of(name)
                if target and target != layer and target not in MAY_USE.get(layer, []):
                    problems.append(f"{where}: {layer}/ includes {name} of {target}/, which sits above or beside it")
                edges.append(name)

    # Circles among the files: a depth-first walk that meets a file still on its way.
    state = {}

    def visit(node, trail):
        state[node] = "open"
        trail.append(node)
        for nxt in graph.get(node, []):
            if state.get(nxt) == "open":
                problems.append("an include circle: " + " -> ".join(trail[trail.index(nxt):] + [nxt]))
            elif nxt not in state:
                visit(nxt, trail)
        trail.pop()
        state[node] = "done"

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in state:
            visit(node, [])

    for p in problems:
        print(p)
    print(f"check-layers: {len(graph)} files, {sum(map(len, graph.values()))} includes, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
