#!/usr/bin/env python3
"""Input files of the benchmarks, the same on every run (fixed seeds).

    benchdata.py text-file <path> <megabytes>     one file of text-like data
    benchdata.py text-tree <folder> <count>       count files of 1 KiB of text, 500 to a folder
    benchdata.py mixed-tree <folder> <megabytes>  files from 4 KiB to 16 MiB in nested folders,
                                                  every other one text-like, the rest incompressible

Text-like data is lines of words drawn from a small vocabulary (the system's word list where it
has one): it compresses about as well as documents do.
"""
import os
import random
import sys

rng = random.Random(7)
WORDS = (open("/usr/share/dict/words", encoding="utf-8", errors="ignore").read().split()[:5000]
         if os.path.exists("/usr/share/dict/words") else
         ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 10))) for _ in range(5000)])


def text(size):
    lines, length = [], 0
    while length < size:
        line = " ".join(rng.choice(WORDS) for _ in range(12)) + "\n"
        lines.append(line)
        length += len(line)
    return "".join(lines)[:size].encode()


def text_file(path, megabytes):
    with open(path, "wb") as out:
        written = 0
        while written < megabytes * 1024 * 1024:
            block = text(1 << 20)
            out.write(block)
            written += len(block)


def text_tree(tree, count):
    for i in range(count):
        folder = os.path.join(tree, "d%03d" % (i // 500))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "f%05d.txt" % i), "wb") as out:
            out.write(text(1024))


def mixed_tree(tree, megabytes):
    page = text(1 << 20)
    left, i = megabytes * 1024 * 1024, 0
    while left > 0:
        size = min(left, int(4096 * 4096 ** rng.random()))   # spread over four orders of magnitude
        folder = os.path.join(tree, "m%d" % (i % 7), "n%d" % (i % 3))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "g%05d.%s" % (i, "bin" if i % 2 else "txt")), "wb") as out:
            if i % 2:
                out.write(rng.randbytes(size))
            else:
                for at in range(0, size, len(page)):
                    out.write(page[:size - at])
        left -= size
        i += 1


if __name__ == "__main__":
    kind, where, amount = sys.argv[1], sys.argv[2], int(sys.argv[3])
    {"text-file": text_file, "text-tree": text_tree, "mixed-tree": mixed_tree}[kind](where, amount)
