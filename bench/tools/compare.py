#!/usr/bin/env python3
"""Compares builds of cofill on one generated input, interleaved in every round:

    compare.py [--rounds N] [--sizes CONSTANTS OVERRIDES ATTRIBUTES] BASE_BIN OTHER_BIN...

Each BIN is a cofill program. The input is written once by generate.py (149,999 constants of 4
attributes unless --sizes asks for others) and copied into a working directory per build. Every
round runs each build once, in an order that turns by one place a round so that no build always
follows the same one; before each run the constants file is restored and the listing removed
(not timed). A run's CPU time is user plus system time of the process as wait4 reports it, its
peak memory the maximum resident set size. After the first round the rewritten constants file
and the listing of every build are compared byte for byte with the base build's; a difference
stops the comparison.

Prints per build min, median and max of CPU time and peak memory, and of the ratio of its CPU
time to the base build's in the same round, with the machine load before and after.
"""
import argparse
import filecmp
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUTS = ("const.dat", "over.lst")


def run(program, work):
    """Runs `program` in `work`; returns (user seconds, system seconds, peak KB)."""
    with open(os.devnull, "wb") as null:
        process = subprocess.Popen([program], cwd=work, stdout=null, stderr=null)
        _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit("%s ended with status %d" % (program, process.returncode))
    return usage.ru_utime, usage.ru_stime, usage.ru_maxrss


def restore(work):
    shutil.copyfile(os.path.join(work, "const.dat.original"), os.path.join(work, "const.dat"))
    listing = os.path.join(work, "over.lst")
    if os.path.exists(listing):
        os.remove(listing)


def same_outputs(base, other):
    return all(filecmp.cmp(os.path.join(base, f), os.path.join(other, f), shallow=False) for f in OUTPUTS)


def line(label, xs, fmt):
    return "%-34s min %s  median %s  max %s" % (label, fmt % min(xs), fmt % statistics.median(xs), fmt % max(xs))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=30)
    parser.add_argument("--sizes", type=int, nargs=3, default=[149999, 300, 4])
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    programs = [os.path.abspath(p) for p in args.programs]
    with tempfile.TemporaryDirectory() as top:
        source = os.path.join(top, "input")
        subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), "cofill", source] +
                       [str(s) for s in args.sizes], check=True)
        shutil.copyfile(os.path.join(source, "const.dat"), os.path.join(source, "const.dat.original"))
        works = []
        for i in range(len(programs)):
            work = os.path.join(top, "build%d" % i)
            shutil.copytree(source, work)
            works.append(work)
        print("load before: %s" % open("/proc/loadavg").read().strip())
        cpu = [[] for _ in programs]
        user = [[] for _ in programs]
        system = [[] for _ in programs]
        peak = [[] for _ in programs]
        for r in range(args.rounds):
            order = [(r + k) % len(programs) for k in range(len(programs))]
            for i in order:
                restore(works[i])
                u, s, kb = run(programs[i], works[i])
                user[i].append(u)
                system[i].append(s)
                cpu[i].append(u + s)
                peak[i].append(kb)
            if r == 0:
                for i in range(1, len(programs)):
                    if not same_outputs(works[0], works[i]):
                        sys.exit("outputs of %s differ from those of %s" % (programs[i], programs[0]))
        print("load after:  %s" % open("/proc/loadavg").read().strip())
        print("input: %d constants of %d attributes, %d overrides; %d rounds; outputs identical" %
              (args.sizes[0], args.sizes[2], args.sizes[1], args.rounds))
        for i, program in enumerate(programs):
            print(program)
            print(line("  CPU time (user+sys) s", cpu[i], "%7.3f"))
            print(line("  of which user s", user[i], "%7.3f"))
            print(line("  of which system s", system[i], "%7.3f"))
            print(line("  peak memory (max RSS) KB", peak[i], "%7d"))
            if i > 0:
                ratios = [c / b for c, b in zip(cpu[i], cpu[0])]
                print(line("  CPU time / base's, same round", ratios, "%7.3f"))


if __name__ == "__main__":
    main()
