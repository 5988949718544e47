#!/usr/bin/env python3
"""Writes the archives of the differential test and a manifest of what zipfile reads.

usage: make_archives.py OUT-DIR [COUNT] [KEY]

Every archive is written by zipfile and read back by it; the manifest (OUT-DIR/manifest.json)
holds, per archive, its comment and, per entry in directory order, the name (UTF-8 bytes in
hex), whether it is a folder, its size and the SHA-256 of what zipfile reads. The set
depends only on COUNT and KEY.
"""
import hashlib
import io
import json
import os
import random
import sys
import zipfile

PLAIN = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_. "
WIDE = ["é", "ж", "ß", "ü", "ñ", "Ω", "漢", "字", "ё", "😀", "č"]


class Unseekable(io.RawIOBase):
    """A file that cannot seek: zipfile then writes data descriptors (flag bit 3)."""

    def __init__(self, f):
        self.f = f

    def writable(self):
        return True

    def write(self, b):
        return self.f.write(b)


def component(rng):
    while True:
        n = rng.randint(1, 12)
        s = "".join(rng.choice(WIDE) if rng.random() < 0.15 else rng.choice(PLAIN) for _ in range(n))
        s = s.strip(" ")
        if s and s not in (".", ".."):
            return s


def names_for(rng, count):
    """File names and folder entries that no extraction can mix up: unique, and no file
    where another entry needs a folder."""
    files, folders = [], set()
    taken = set()
    while len(files) < count:
        parts = [component(rng) for _ in range(rng.choice([0, 0, 1, 1, 2, 3]))]
        name = "/".join(parts + [component(rng)])
        prefixes = {"/".join(parts[:i]) for i in range(1, len(parts) + 1)}
        if name in taken or name in folders or prefixes & taken:
            continue
        files.append(name)
        taken.add(name)
        folders |= prefixes
    return files, sorted(folders)


def content(rng):
    r = rng.random()
    if r < 0.1:
        size = 0
    elif r < 0.6:
        size = rng.randint(1, 200)
    elif r < 0.93:
        size = rng.randint(200, 20000)
    else:
        size = rng.randint(20000, 300000)
    if rng.random() < 0.5:
        return rng.randbytes(size)
    words = [component(rng).encode() for _ in range(8)]
    out = bytearray()
    while len(out) < size:
        out += rng.choice(words) + b" "
    return bytes(out[:size])


def text(rng, n):
    return "".join(rng.choice(WIDE) if rng.random() < 0.2 else rng.choice(PLAIN) for _ in range(n)).encode()


def date_time(rng):
    return (rng.randint(1980, 2107), rng.randint(1, 12), rng.randint(1, 28),
            rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 29) * 2)


def write_archive(rng, path):
    zip64 = rng.choice(["none", "none", "force", "limits"])
    files, folders = names_for(rng, rng.randint(1, 12))
    entries = [(n, False) for n in files]
    if rng.random() < 0.4:
        entries += [(f + "/", True) for f in folders]
    rng.shuffle(entries)
    saved = (zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT)
    if zip64 == "limits":
        # Low limits make zipfile write real Zip64 fields and end records in small archives.
        zipfile.ZIP64_LIMIT = rng.choice([1000, 5000, 60000])
        zipfile.ZIP_FILECOUNT_LIMIT = rng.choice([1, 3])
    try:
        with open(path, "wb") as raw:
            out = Unseekable(raw) if rng.random() < 0.2 else raw
            with zipfile.ZipFile(out, "w") as zf:
                if rng.random() < 0.4:
                    zf.comment = text(rng, rng.randint(1, 60))
                for name, is_dir in entries:
                    info = zipfile.ZipInfo(name, date_time(rng))
                    if rng.random() < 0.3:
                        info.comment = text(rng, rng.randint(1, 40))
                    if is_dir:
                        info.external_attr = 0o40755 << 16 | 0x10
                        zf.writestr(info, b"")
                        continue
                    info.compress_type = rng.choice([zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED])
                    info.external_attr = 0o644 << 16
                    data = content(rng)
                    level = rng.randint(1, 9)
                    info._compresslevel = level
                    info.file_size = len(data)  # zipfile decides on Zip64 from it
                    with zf.open(info, "w", force_zip64=(zip64 == "force")) as dest:
                        dest.write(data)
    finally:
        zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = saved
    return zip64


def describe(path):
    with zipfile.ZipFile(path) as zf:
        out = {"comment": zf.comment.hex(), "entries": []}
        for info in zf.infolist():
            data = zf.read(info)
            out["entries"].append({
                "name": info.filename.encode("utf-8").hex(),
                "dir": info.is_dir(),
                "size": len(data),
                "sha256": hashlib.sha256(data).hexdigest(),
                "comment": info.comment.hex(),
            })
        return out


def main():
    out_dir = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    key = int(sys.argv[3]) if len(sys.argv) > 3 else 20261224
    rng = random.Random(key)
    manifest = []
    for i in range(count):
        file = "a%03d.zip" % i
        kind = write_archive(rng, os.path.join(out_dir, file))
        entry = describe(os.path.join(out_dir, file))
        entry["file"] = file
        entry["zip64"] = kind
        manifest.append(entry)
    with open(os.path.join(out_dir, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=0)


if __name__ == "__main__":
    main()
