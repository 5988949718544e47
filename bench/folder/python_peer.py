#!/usr/bin/env python3
"""The peer: the same JADs by a plain zipfile script (bench/batch/python_jads.py's walk,
manifest and composition), in one process, or with multiprocessing.Pool on all CPUs.

    python_peer.py FOLDER [--pool]
"""
import os
import re
import sys
from multiprocessing import Pool

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "batch"))
from python_jads import compose, jars, loaded, manifest  # noqa: E402

STALE = (b"midlet-jar-size", b"midlet-jar-url")


def main_section(data):
    """What of a manifest goes into a JAD: the main section, folded lines joined, without
    its own MIDlet-Jar-Size and MIDlet-Jar-URL lines."""
    text = loaded(data)
    if text.startswith(b"\r\n"):
        return b"\r\n"
    cut = text.find(b"\r\n\r\n")
    if cut >= 0:
        text = text[:cut + 4]
    text = text.replace(b"\r\n ", b"")
    # A stale line goes with its CR LF; a last one without leaves the CR LF before it.
    pieces = re.split(b"(?<=\r\n)", text)
    return b"".join(p for p in pieces if b":" not in p or p.split(b":", 1)[0].lower() not in STALE)


def one(jar):
    data = manifest(jar)
    if data is None:
        return 0
    folder, name = os.path.split(jar)
    jad = os.path.join(folder, name[:-4] + ".jad" if len(name) > 4 else ".jad")
    with open(jad, "wb") as f:
        f.write(compose(main_section(data), os.path.getsize(jar), name))
    return 1


def main():
    paths = list(jars(sys.argv[1]))
    if "--pool" in sys.argv:
        with Pool(os.cpu_count()) as pool:
            made = sum(pool.map(one, paths, chunksize=16))
    else:
        made = sum(one(p) for p in paths)
    print(made)


if __name__ == "__main__":
    main()
