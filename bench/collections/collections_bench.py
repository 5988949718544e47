#!/usr/bin/env python3
"""quillet --folder for collections on 5,000 jar-tool JARs (bench/folder/make_tree.py):

  1. --check against the folder mode writing the same JADs (--replace): the check reads
     each JAD and each JAR's directory and manifest and writes nothing, so it must be at
     least as fast;
  2. --hash (every JAR read whole: CRC-32, MD5 and SHA-1) against sha1sum over the same
     files, one process each, all CPUs for quillet: at least 2x.

    collections_bench.py [--quillet build/quillet] [--tree /dev/shm/quillet-folder-bench]
                         [--jars 5000] [--runs 7]

Wall time of each whole process (start-up included), median of --runs rounds taken in
turns after a sync, the tree in the page cache. Every --check round must find every pair
ok; the SHA-1s of the --hash report are compared with sha1sum's.
"""
import argparse
import csv
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def jars(root):
    out = []
    for folder, _, names in os.walk(root):
        out += [os.path.join(folder, n) for n in names if n[-3:] in ("jar", "JAR")]
    return sorted(out)


def timed(cmd, ok=(0,)):
    os.sync()
    t0 = time.perf_counter()
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    t = time.perf_counter() - t0
    if r.returncode not in ok:
        sys.exit("%s: exit %d\n%s" % (" ".join(cmd[:4]), r.returncode, r.stderr.decode()[-2000:]))
    return t, r


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quillet", default=os.path.join(HERE, "..", "..", "build", "quillet"))
    ap.add_argument("--tree", default="/dev/shm/quillet-folder-bench")
    ap.add_argument("--jars", type=int, default=5000)
    ap.add_argument("--runs", type=int, default=7)
    a = ap.parse_args()

    marker = os.path.join(a.tree, ".made-%d" % a.jars)
    if not os.path.exists(marker):
        subprocess.run([sys.executable, os.path.join(HERE, "..", "folder", "make_tree.py"), a.tree, str(a.jars)],
                       check=True)
        open(marker, "w").close()
    files = jars(a.tree)
    assert len(files) == a.jars, len(files)
    for p in files:  # into the page cache
        with open(p, "rb") as f:
            while f.read(1 << 20):
                pass
    report = os.path.join(os.path.dirname(os.path.abspath(a.tree)), "quillet-collections-bench.csv")
    cpus = len(os.sched_getaffinity(0))
    size = sum(os.path.getsize(p) for p in files)
    print("tree: %s, %d JARs, %.0f MB; %d CPUs; load %s" %
          (a.tree, a.jars, size / 1e6, cpus, " ".join("%.2f" % x for x in os.getloadavg())))

    q = os.path.abspath(a.quillet)
    write = [q, "--folder", a.tree, "--recursive", "--replace", "--quiet"]
    check = [q, "--folder", a.tree, "--recursive", "--check", "--quiet"]
    hashed = [q, "--folder", a.tree, "--recursive", "--dry-run", "--hash", "--quiet", "--report", report]
    sha1sum = ["sha1sum", "--"] + files
    subjects = [("folder mode writing the JADs (--replace)", write), ("--check", check),
                ("--hash (CRC-32, MD5, SHA-1; --dry-run, report)", hashed), ("sha1sum, one process", sha1sum)]
    times = {n: [] for n, _ in subjects}
    for _ in range(a.runs):
        for name, cmd in subjects:
            t, r = timed(cmd)
            times[name].append(t)
            if cmd is sha1sum:
                sums = {}
                for line in r.stdout.decode("utf-8", "surrogateescape").splitlines():
                    digest, path = line.split("  ", 1)
                    sums[path] = digest
                with open(report, newline="", encoding="utf-8", errors="surrogateescape") as f:
                    rows = {row["path"]: row["sha1"] for row in csv.DictReader(f)}
                bad = [p for p in files if rows.get(os.path.normpath(p)) != sums[p]]
                if bad:
                    sys.exit("SHA-1 differs from sha1sum's: %d, first %s" % (len(bad), bad[0]))
    os.unlink(report)
    med = {n: statistics.median(t) for n, t in times.items()}
    print("| Subject | Wall s (median of %d) | JARs/s | MB/s |" % a.runs)
    print("|---|---:|---:|---:|")
    for name, _ in subjects:
        print("| %s | %.3f | %.0f | %.0f |" % (name, med[name], a.jars / med[name], size / 1e6 / med[name]))
    w, c = med[subjects[0][0]], med[subjects[1][0]]
    h, s = med[subjects[2][0]], med[subjects[3][0]]
    print("--check against writing: %.2fx (goal >= 1: %s)" % (w / c, "met" if w / c >= 1 else "MISSED"))
    print("--hash against sha1sum: %.2fx (goal >= 2: %s)" % (s / h, "met" if s / h >= 2 else "MISSED"))
    print("every --check found every pair ok; every --hash SHA-1 equals sha1sum's")


if __name__ == "__main__":
    main()
