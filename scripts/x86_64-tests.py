#!/usr/bin/env python3
"""The x86_64 suite: the entries of a tree that scripts/x86_64-tests.txt names.

  x86_64-tests.py regex <tree> [ctest args...]   a ctest -R expression that selects exactly the
                                                  listed entries among those the arguments select
                                                  (prints nothing when there are none)
  x86_64-tests.py programs <tree>                 the programs those entries run, as paths inside
                                                  the tree, for the build to make
"""
import json
import os
import re
import subprocess
import sys

LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "x86_64-tests.txt")


def listed_pattern():
    lines = []
    with open(LIST, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                lines.append("(?:%s)" % line)
    return re.compile("^(?:%s)$" % "|".join(lines))


def entries(tree, ctest_args):
    """The tree's entries that the ctest arguments select, with their commands."""
    out = subprocess.run(["ctest", "--show-only=json-v1", *ctest_args], cwd=tree, check=True,
                         stdout=subprocess.PIPE).stdout
    return [(t["name"], t.get("command", [])) for t in json.loads(out)["tests"]]


def main(argv):
    if len(argv) < 3 or argv[1] not in ("regex", "programs"):
        sys.exit(__doc__)
    mode, tree = argv[1], os.path.abspath(argv[2])
    pattern = listed_pattern()
    chosen = [(name, command) for name, command in entries(tree, argv[3:]) if pattern.match(name)]
    if mode == "regex":
        if chosen:
            print("^(%s)$" % "|".join(name.replace(".", "\\.") for name, _ in chosen))
        return
    programs = set()
    for _, command in chosen:
        for word in command:
            path = os.path.abspath(word)
            if path.lower().endswith(".exe") and path.startswith(tree + os.sep):
                programs.add(os.path.relpath(path, tree))
    print("\n".join(sorted(programs)))


if __name__ == "__main__":
    main(sys.argv)
