#!/usr/bin/env python3
"""Checks the shipped bad-password lists (*.bpl of a folder) against what their search needs.

The search halves the file's bytes, reading the line around each probe: lines are separated by
LF, a CR is ignored, and the lines must be sorted ascending by their bytes with 'A'-'Z' folded to
'a'-'z'. An entry of four characters or fewer is never asked for (shorter passwords are not looked
up), and an empty line or a repeated one only costs probes.

    badpasswords_test.py <folder>
"""
import os
import sys


def fold(line):
    return bytes(b + 32 if 65 <= b <= 90 else b for b in line)


def faults(data):
    lines = data.replace(b"\r", b"").split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    found = []
    previous = None
    for number, line in enumerate(lines, 1):
        if len(line) <= 4:
            found.append("line %d: %r is too short to be asked for" % (number, line))
        folded = fold(line)
        if previous is not None and folded <= previous:
            found.append("line %d: %r does not sort after the line before it" % (number, line))
        previous = folded
    return found, len(lines)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    lists = sorted(name for name in os.listdir(argv[1]) if name.lower().endswith(".bpl"))
    if not lists:
        print("no .bpl file in %s" % argv[1])
        return 1
    failed = False
    for name in lists:
        with open(os.path.join(argv[1], name), "rb") as f:
            found, count = faults(f.read())
        for fault in found:
            print("%s: %s" % (name, fault))
        failed = failed or bool(found) or count == 0
        print("%s: %d entries%s" % (name, count, ", FAULTY" if found or count == 0 else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
