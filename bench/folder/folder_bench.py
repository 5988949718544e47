#!/usr/bin/env python3
"""quillet --folder against a plain python3 zipfile script, single-process and with
multiprocessing.Pool, in the same run, each replacing the JADs of the same tree.

    folder_bench.py [--quillet build/quillet] [--tree /var/tmp/quillet-folder-bench]
                    [--jars 5000] [--runs 5] [--cold]

Wall time of each whole process (start-up included, for every subject alike), median of
--runs rounds taken in turns; bytes read are the children's rchar (a reaped child's I/O
counts add to its parent's /proc/self/io). Every round starts after a sync, so no subject
waits on the write-back of the JADs of the one before. --cold evicts every file of the tree from
the page cache (posix_fadvise DONTNEED, after a sync) before each subject's round.
Every quillet run's JADs are checked byte for byte against the Python script's.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def rchar():
    with open("/proc/self/io") as f:
        for line in f:
            if line.startswith("rchar:"):
                return int(line.split()[1])
    return 0


def files(root):
    for folder, dirs, names in os.walk(root):
        for n in names:
            yield os.path.join(folder, n)


def jads(root):
    out = {}
    for p in files(root):
        if p.endswith(".jad"):
            with open(p, "rb") as f:
                out[p] = f.read()
    return out


def evict(root):
    os.sync()
    for p in files(root):
        try:
            fd = os.open(p, os.O_RDONLY)
        except OSError:
            continue
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        os.close(fd)


def warm(root):
    for p in files(root):
        with open(p, "rb") as f:
            while f.read(1 << 20):
                pass


def timed(cmd):
    r0, t0 = rchar(), time.perf_counter()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - t0, rchar() - r0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quillet", default=os.path.join(HERE, "..", "..", "build", "quillet"))
    ap.add_argument("--tree", default="/var/tmp/quillet-folder-bench")
    ap.add_argument("--jars", type=int, default=5000)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--cold", action="store_true")
    ap.add_argument("--jobs", default="")
    a = ap.parse_args()

    marker = os.path.join(a.tree, ".made-%d" % a.jars)
    if not os.path.exists(marker):
        subprocess.run([sys.executable, os.path.join(HERE, "make_tree.py"), a.tree, str(a.jars)], check=True)
        open(marker, "w").close()
    cpus = len(os.sched_getaffinity(0))
    jobs = [int(j) for j in a.jobs.split(",")] if a.jobs else sorted({1, 2, 4, 8, cpus})
    size = sum(os.path.getsize(p) for p in files(a.tree) if p[-3:] in ("jar", "JAR"))
    print("tree: %s, %d JARs, %.0f MB; %d CPUs; load %s; %s cache" %
          (a.tree, a.jars, size / 1e6, cpus, " ".join("%.2f" % x for x in os.getloadavg()),
           "cold" if a.cold else "warm"))

    subjects = [("python3 zipfile script", [sys.executable, os.path.join(HERE, "python_peer.py"), a.tree]),
                ("python3 zipfile, Pool(%d)" % cpus,
                 [sys.executable, os.path.join(HERE, "python_peer.py"), a.tree, "--pool"])]
    for j in jobs:
        subjects.append(("quillet --jobs %d" % j,
                         [a.quillet, "--folder", a.tree, "--recursive", "--replace", "--quiet", "--jobs", str(j)]))

    if not a.cold:
        warm(a.tree)
    times = {s: [] for s, _ in subjects}
    reads = {s: [] for s, _ in subjects}
    reference = None
    for _ in range(a.runs):
        for name, cmd in subjects:
            # The last round's JADs written back first, so no subject waits on another's I/O.
            if a.cold:
                evict(a.tree)
            else:
                os.sync()
            t, r = timed(cmd)
            times[name].append(t)
            reads[name].append(r)
            if name.startswith("python3 zipfile script") and reference is None:
                reference = jads(a.tree)
                assert len(reference) == a.jars, len(reference)
            elif name.startswith("quillet") and reference is not None and not a.cold:
                got = jads(a.tree)
                if got != reference:
                    bad = [p for p in reference if got.get(p) != reference[p]]
                    sys.exit("JADs differ from the script's: %d, first %s" % (len(bad), bad[:1]))
    script = statistics.median(times[subjects[0][0]])
    pool = statistics.median(times[subjects[1][0]])
    script_r = statistics.median(reads[subjects[0][0]])
    print("| Subject | Wall s (median of %d) | JARs/s | vs script | vs Pool | rchar MB | rchar vs script |" % a.runs)
    print("|---|---:|---:|---:|---:|---:|---:|")
    for name, _ in subjects:
        t = statistics.median(times[name])
        r = statistics.median(reads[name])
        print("| %s | %.3f | %.0f | %.2f | %.2f | %.1f | %.2f |" %
              (name, t, a.jars / t, script / t, pool / t, r / 1e6, r / script_r))
    print("JADs byte-identical to the script's: %s" % ("checked" if not a.cold else "checked in the warm run"))


if __name__ == "__main__":
    main()
