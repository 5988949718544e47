#!/usr/bin/env python3
"""The same JADs as the folder batch, written by a plain zipfile script: every JAR below
the folder (depth first), its MANIFEST.MF with line breaks made CR LF, then the size and
URL lines. Prints the seconds spent on the walk and the JADs, without the start-up."""
import os
import re
import sys
import time
import zipfile

BREAKS = re.compile(rb"\r\n|\r|\n")


def jars(folder):
    with os.scandir(folder) as it:
        entries = list(it)
    for e in entries:
        if e.is_dir(follow_symlinks=False):
            yield from jars(e.path)
        elif e.name[-3:] in ("jar", "JAR"):
            yield e.path


def manifest(path):
    with zipfile.ZipFile(path) as z:
        infos = z.infolist()
        for info in infos:  # the first META-INF/MANIFEST.MF, as phones read it
            if info.filename == "META-INF/MANIFEST.MF":
                return z.read(info)
        data = None
        for info in infos:  # else the last item named like the manifest wins, as on disk
            if info.filename.rsplit("/", 1)[-1].upper() == "MANIFEST.MF":
                data = z.read(info)
        return data


def loaded(data):
    """Line breaks made CR LF, cut at the first NUL, a leading byte-order mark dropped."""
    text = BREAKS.sub(b"\r\n", data).split(b"\0", 1)[0]
    return text[3:] if text.startswith(b"\xef\xbb\xbf") else text


def compose(text, size, name):
    text = loaded(text)
    size_line = b"MIDlet-Jar-Size: %d" % size
    url_line = b"MIDlet-Jar-URL: " + name.encode()

    def append(t, line):
        return t + line + b"\r\n" if t.endswith(b"\r\n") else t + b"\r\n" + line

    body = text[:-2] if text.endswith(b"\r\n") else text
    lines = body.split(b"\r\n") if text else []
    if not lines:
        text = size_line
    elif lines[-1] == b"":
        text = text[:-2] + size_line + b"\r\n"
    else:
        text = append(text, size_line)
    text = append(text, url_line)
    return text if text.endswith(b"\r\n") else text + b"\r\n"


def main():
    start = time.perf_counter()
    count = 0
    for jar in jars(sys.argv[1]):
        data = manifest(jar)
        if data is None:
            continue
        folder, name = os.path.split(jar)
        jad = os.path.join(folder, name[:-4] + ".jad" if len(name) > 4 else ".jad")
        with open(jad, "wb") as f:
            f.write(compose(data, os.path.getsize(jar), name))
        count += 1
    print("%.6f %d" % (time.perf_counter() - start, count))


if __name__ == "__main__":
    main()
