#!/usr/bin/env python3
"""The peer: the same JADs by a plain zipfile script (bench/batch/python_jads.py's walk,
manifest and composition), in one process, or with multiprocessing.Pool on all CPUs.

    python_peer.py FOLDER [--pool]
"""
import os
import sys
from multiprocessing import Pool

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "batch"))
from python_jads import compose, jars, manifest  # noqa: E402


def one(jar):
    data = manifest(jar)
    if data is None:
        return 0
    folder, name = os.path.split(jar)
    jad = os.path.join(folder, name[:-4] + ".jad" if len(name) > 4 else ".jad")
    with open(jad, "wb") as f:
        f.write(compose(data, os.path.getsize(jar), name))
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
