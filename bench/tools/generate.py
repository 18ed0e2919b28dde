#!/usr/bin/env python3
"""Writes the input files of a timed run of cofill, mezur or ordix into a working directory.

    generate.py cofill DIR [CONSTANTS [OVERRIDES [ATTRIBUTES]]]
    generate.py mezur  DIR [CONSTANTS]
    generate.py ordix  DIR [ENTRIES [ROWS [COLUMNS]]]

cofill and mezur get a name-synonym table of 999 groups (and cofill a value-synonym table); the
constants are spread over blocks of every type code; cofill's override records each name one
constant, a block, or a group of constants through a wildcard. A cofill constant has 4 attributes
unless ATTRIBUTES asks for more (at most 100): the others are short attributes whose values hold
one item each, so that the index holds one item per attribute.
"""
import os
import random
import sys


def write(directory, name, text):
    with open(os.path.join(directory, name), "w", newline="") as f:
        f.write(text)


def common_files(directory, with_values):
    write(directory, "APOSTROF.TXT", " '\n")
    write(directory, "FILE_N1_.MOD",
          "'marker.txt' '<no>'\n'values.syn' 'values.lst' '<no>'\n'names.syn' 'names.lst' '<no>'\n")
    write(directory, "marker.txt", "++++\n")
    names = ["2", "% $"]
    names += ["'<SINONIM(NAME%d,N%d,NM%d)>'" % (j, j, j) for j in range(1, 998)]
    names += ["'<SINONIM(NAME,N)>'", "'<SINONIM(B,BLOCK)>'", "'<I(++++)>'"]
    write(directory, "names.syn", "\n".join(names) + "\n")
    if with_values:
        values = ["'<SINONIM(v%d,val%d)>'" % (j, j) for j in range(1, 500)] + ["'<I(++++)>'"]
        write(directory, "values.syn", "\n".join(values) + "\n")


ALNUM = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
LETTERS = "abcdefghijklmnopqrstuvwxyzACDEFGHIJLMOPQRSUVWXYZ"  # none of the names B, K, N, T


def extra_attributes(i, extra):
    # One-letter names other than those of the first four attributes; every other value is empty
    # and the rest are one-character items, so that 100 attributes fit a record's 480 characters
    # and an item lies in many constants.
    return "".join(",%s(%s)" % (LETTERS[a % len(LETTERS)], ALNUM[(i * 7 + a * 13) % 62] if a % 2 == 0 else "")
                   for a in range(extra))


def constants_file(count, blocks, attributes=4):
    lines = []
    per_block = count // blocks
    for i in range(count):
        block = min(i // per_block, blocks - 1) + 1
        lines.append(" %.15E '<N(c%d),BLOCK(%d),K(v%d),%%T%d(x)%s>'" % (random.uniform(0.1, 10), i + 1, block,
                                                                       i % 499 + 1, i % 7,
                                                                       extra_attributes(i, attributes - 4)))
    lines.append("  0.0   '<I(++++)>' CONSTANTS")
    return "\r\n".join(lines) + "\r\n"


def extended_parameters(blocks, products, npm, constants, factor, columns=0, rows=0):
    return "".join(["  100.0\n", "    1.0\n", "  %6d\n" % blocks, "  %6d\n" % columns, "  %6d\n" % rows,
                    "  %6d\n" % products, "  %6d\n" % npm, "  %6d\n" % constants, "  %s\n" % factor])


def int_list(label, values, width):
    out = [label]
    for k in range(0, len(values), 10):
        out.append("".join("%*d" % (width, v) for v in values[k:k + 10]))
    if not values:
        out.append("")
    return "\n".join(out) + "\n"


def cofill(directory, count=149999, overrides=300, attributes=4):
    common_files(directory, True)
    blocks = 1000
    write(directory, "FILE_N3_.MOD", "'u'\n'ext.par'\n's'\n'p'\n'const.dat'\n'x'\n'c'\n'r'\n'y'\n"
                                     "'over.dat' '<da>' 'over.lst' '<da>'\n")
    write(directory, "ext.par", extended_parameters(blocks, 0, 0, count, "1.0"))
    write(directory, "const.dat", constants_file(count, blocks, attributes))
    lines = []
    for k in range(overrides):
        kind = k % 10
        if kind < 8:
            lines.append("%d.5 '<NAME(c%d)>'" % (k, random.randint(1, count)))
        elif kind == 8:
            lines.append("%d.5 '<B(%d),K(val%d)>'" % (k, random.randint(1, blocks), random.randint(1, 499)))
        else:
            lines.append("%d.5 '<NAME(c1%d*)>'" % (k, random.randint(10, 99)))
    lines.append("0.0 '<I(++++)>'")
    write(directory, "over.dat", "\n".join(lines) + "\n")


def mezur(directory, count=100000):
    common_files(directory, False)
    blocks = count // 2
    write(directory, "FILE_N3_.MOD", "'u'\n'ext.par'\n'struct.dat'\n'prod.dat'\n'const.dat'\n")
    write(directory, "ext.par", extended_parameters(blocks, 10, 1, count, "2.5"))
    codes = [i % 75 for i in range(blocks)]
    pointers = [2 * i for i in range(blocks + 1)]
    write(directory, "struct.dat", int_list("METKA", codes, 5) + int_list("IREJM", [0] * blocks, 5) +
          int_list("NPC", [0] * (blocks + 1), 7) + int_list("NPM", [1], 7) + int_list("KPC", pointers, 7))
    write(directory, "prod.dat", "".join(" %d.0 '<P(p%d)>'\n" % (i, i) for i in range(10)))
    write(directory, "const.dat", constants_file(count, blocks))


def ordix(directory, entries=500000, rows=4999, columns=4999):
    write(directory, "FILE_N3_.MOD", "'u'\n'ext.par'\n's'\n'p'\n'c'\n'x'\n'cols.dat'\n'rows.dat'\n")
    write(directory, "ext.par", extended_parameters(10, 0, 0, 0, "1.0", columns, rows))
    per_column = [entries // columns] * columns
    per_column[-1] += entries - sum(per_column)
    pointers = [0]
    row_numbers = []
    for n in per_column:
        pointers.append(pointers[-1] + n)
        row_numbers += [random.randint(1, rows) for _ in range(n)]
    write(directory, "cols.dat", int_list("BLOCKS", list(range(10)), 7) +
          "NTOT = %7d LAST= %7d\n" % (entries, 0) + int_list("POINTERS", pointers, 7) +
          int_list("ROWS", row_numbers, 7))


if __name__ == "__main__":
    random.seed(1)
    kind, directory = sys.argv[1], sys.argv[2]
    sizes = [int(a) for a in sys.argv[3:]]
    os.makedirs(directory, exist_ok=True)
    {"cofill": cofill, "mezur": mezur, "ordix": ordix}[kind](directory, *sizes)
