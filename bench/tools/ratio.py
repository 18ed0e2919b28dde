#!/usr/bin/env python3
"""Times a tool against a copy of the file it rewrites, interleaved in one loop:

    ratio.py BIN WORKDIR FILE [REPEATS]

Before every pair the file is restored from a copy made at the start (not timed). Each pair
times `cp FILE` to a new file in the same directory, then the tool, both started the same way;
the figure is the tool's time over the copy's time of the same pair. Prints min, median and
max of both times and of the ratio.
"""
import os
import shutil
import statistics
import subprocess
import sys
import time


def timed(args, cwd):
    start = time.perf_counter()
    subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    program, work, name = sys.argv[1], sys.argv[2], sys.argv[3]
    repeats = int(sys.argv[4]) if len(sys.argv) > 4 else 15
    path = os.path.join(work, name)
    original = path + ".original"
    copy = path + ".copy"
    shutil.copyfile(path, original)
    copies, runs, ratios = [], [], []
    for _ in range(repeats):
        shutil.copyfile(original, path)
        if os.path.exists(copy):
            os.remove(copy)
        c = timed(["cp", name, os.path.basename(copy)], work)
        r = timed([program], work)
        copies.append(c)
        runs.append(r)
        ratios.append(r / c)
    shutil.copyfile(original, path)
    for f in (original, copy):
        os.remove(f)

    def line(label, xs, unit):
        print("%-22s min %7.3f%s  median %7.3f%s  max %7.3f%s" % (label, min(xs), unit, statistics.median(xs), unit,
                                                                  max(xs), unit))

    tool = os.path.basename(program)
    line("copy of %s" % name, copies, " s")
    line(tool, runs, " s")
    line("%s / copy" % tool, ratios, "  ")


if __name__ == "__main__":
    main()
