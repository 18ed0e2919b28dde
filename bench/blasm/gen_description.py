#!/usr/bin/env python3
"""Writes a large model description for timing the translator.

Usage: gen_description.py DIR BLOCKS [GENES_PER_MAP]

DIR gets a complete description in mode "<no>": BLOCKS blocks, every tenth numbered, each naming
two of eight gene map files and one of four model template files, with the gene list, the block
listing and the model text on, records 9 and 10 and the six model files. Every block counts with
two products and two constants; its first product is one of a few shared by all blocks of its
template, its second is shared too for the blocks of two templates and the block's own for the
others (so about half of the blocks add a model product).
"""
import os
import sys


def write(path, lines):
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    out, blocks = sys.argv[1], int(sys.argv[2])
    genes = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    os.makedirs(out, exist_ok=True)
    j = lambda name: os.path.join(out, name)
    write(j("APOSTROF.TXT"), [" '"])
    write(j("FILE_N1_.MOD"), [
        "'marker.txt' '<no>'",
        "'valsyn.txt' 'valsyn.lst' '<no>'",
        "'namesyn.txt' 'namesyn.lst' '<no>'",
        "'library.txt' 'library.lst' '<no>'",
        "'template.txt' 'template.lst' '<no>'",
        "'blocks.txt' 'blocks.lst' '<da>'",
        "'genes.lst' '<da>'",
        "'model.txt' '<da>'",
        "'init.txt' 'init.lst' '<da>'",
        "'print.txt' 'print.lst' '<da>'",
    ])
    write(j("FILE_N2_.MOD"), ["'runpar.dat'", "'struct.dat'", "'products.dat'", "'const.dat'",
                              "'printctl.dat'", "'blockhdr.dat'"])
    write(j("init.txt"), ["1.5 '<P(x1)>'", "2.5 '<P(y*)>'", "0 '<I(++++)>'"])
    write(j("print.txt"), ["'<P(x*)>'", "'<P(y2),NAME(b6)>'", "'<I(++++)>'"])
    write(j("marker.txt"), ["++++", "eeee", "time 100.0 factor 1.0 print 0.5"])
    write(j("valsyn.txt"), ["'<SINONIM(activator,act)>'", "'<SINONIM(++++)>'"])
    write(j("namesyn.txt"), ["4", "% # - @"] +
          ["'<SINONIM(%s)>'" % s for s in ("NAME,N", "MAP_ADRES,MAP", "MOD_ADRES,MOD", "KIND,K", "GEN,GENE")] +
          ["'<SINONIM(++++)>'"])
    write(j("library.txt"), ["'<B(ode%d),TYPE(%d)>'" % (t, t) for t in range(1, 5)] + ["'<I(++++)>'"])
    write(j("template.txt"), ["0 '<KIND(gene),NOTE-(template only)>'"])
    for m in range(8):
        write(j("map%d.txt" % m),
              ["'<GEN(g%d_%d),Str(s%d),ROLE(act)>'" % (m, g, g) for g in range(genes)] + ["'<GEN(++++)>'"])
    # A product that names the block's own attributes itself does not take them over, so it is
    # the same record for every block of its template.
    shared = "NAME(s),MAP_ADRES(s),MOD_ADRES(s)"
    for t in range(4):
        second = "<P(y%d),%s>" % (t, shared) if t < 2 else "<P(y%d)>" % t
        write(j("tpl%d.txt" % t), [
            " <B(ode%d),J(%d)>" % (t + 1, t),
            " <P(x%d),%s> %s." % (t, shared, second),
            " <E(eeee)>.",
            " <K(k1)><K(k2)>.",
            " 1.5 2.5",
            " <X(++++)>.",
            " <B(++++)>",
        ])
    lines = []
    for k in range(1, blocks + 1):
        stroka = ",STROKA(+)" if k % 10 == 0 else ""
        lines.append("'<NAME(b%d),MAP(map%d.txt,map%d.txt),MOD(tpl%d.txt)%s>'" % (k, k % 8, (k + 3) % 8, k % 4, stroka))
    lines.append("'<NAME(++++)>'")
    write(j("blocks.txt"), lines)


if __name__ == "__main__":
    main()
