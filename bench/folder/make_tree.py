#!/usr/bin/env python3
"""A collection of JARs as the JDK's jar tool writes them: META-INF/ first, then the
manifest, then classes and resources, every item (the empty META-INF/ too) deflated with
a data descriptor (zipfile writes those on a stream it cannot seek). 30 KB to 500 KB,
evenly spread on a log scale, in nested folders, with a few other files among them.

    make_tree.py FOLDER [COUNT]
"""
import io
import math
import os
import random
import sys
import zipfile
from multiprocessing import Pool

GENRES = ["Action", "Arcade", "Puzzle", "RPG", "Racing", "Sport", "Strategy", "Quest"]
WORDS = [b"java/lang/Object", b"javax/microedition/lcdui/Graphics", b"getWidth", b"paint",
         b"Ljava/lang/String;", b"(II)V", b"Code", b"LineNumberTable", b"run", b"keyPressed"]


class Stream(io.RawIOBase):
    """A file that cannot seek: zipfile then writes data descriptors, as jar does."""

    def __init__(self, f):
        self.f = f

    def writable(self):
        return True

    def write(self, b):
        return self.f.write(b)


def manifest(i):
    name = "Game%d" % i
    text = ("Manifest-Version: 1.0\r\nAnt-Version: Apache Ant 1.7.1\r\nCreated-By: 1.6.0_13-b03 (Sun)\r\n"
            "MIDlet-1: %s, /icon.png, g.Main\r\nMIDlet-Name: %s\r\nMIDlet-Vendor: Studio %d\r\n"
            "MIDlet-Version: 1.%d.0\r\nMicroEdition-Configuration: CLDC-1.1\r\n"
            "MicroEdition-Profile: MIDP-2.0\r\n" % (name, name, i % 37, i % 10))
    if i % 4 == 0:
        text += "MIDlet-Description: A game with a long description\r\n"
    return text + "\r\n"  # the jar tool ends the main section with an empty line


def place(i):
    folder = GENRES[i % 8]
    if i % 3:
        folder += "/Vendor%d" % (i % 11)
    if i % 7 == 0:
        folder += "/old versions"
    name = ("GAME_%d.JAR" if i % 9 == 0 else "Game %d.jar") % i
    return folder, name


def make(args):
    root, i = args
    rng = random.Random(i)
    target = int(math.exp(rng.uniform(math.log(30e3), math.log(500e3))))
    folder, name = place(i)
    os.makedirs(os.path.join(root, folder), exist_ok=True)
    with open(os.path.join(root, folder, name), "wb") as f:
        with zipfile.ZipFile(Stream(f), "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr(zipfile.ZipInfo("META-INF/", (2009, 5, 1, 12, 0, 0)), b"", zipfile.ZIP_DEFLATED)
            z.writestr(zipfile.ZipInfo("META-INF/MANIFEST.MF", (2009, 5, 1, 12, 0, 0)), manifest(i),
                       zipfile.ZIP_DEFLATED)
            written, k = 600, 0
            while written < target:
                image = k % 3 == 2
                if image:
                    size = 2000 + rng.randrange(40000)
                    data = rng.randbytes(size)
                    item = "res/img%d.png" % k
                else:
                    size = 1000 + rng.randrange(16000)
                    parts = []
                    n = 0
                    while n < size:
                        p = rng.choice(WORDS) if rng.randrange(3) == 0 else bytes(rng.randrange(64) for _ in range(8))
                        parts.append(p)
                        n += len(p)
                    data = b"".join(parts)[:size]
                    item = "g/c%d.class" % k
                z.writestr(zipfile.ZipInfo(item, (2009, 5, 1, 12, 0, 0)), data, zipfile.ZIP_DEFLATED,
                           1 if image else 6)
                written += size if image else size // 2
                k += 1
    if i % 10 == 0:
        with open(os.path.join(root, folder, "readme %d.txt" % i), "w") as f:
            f.write("Install the JAD first.\r\n")


def main():
    root, count = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 5000
    os.makedirs(root, exist_ok=True)
    with Pool(min(8, os.cpu_count())) as pool:
        pool.map(make, [(root, i) for i in range(count)], chunksize=50)


if __name__ == "__main__":
    main()
