#!/usr/bin/env python3
"""The German texts name one thing with one word: a password is "Passwort" everywhere, never
"Kennwort" beside it. Checks the German string tables and mail templates of the product.
   check-german-terms.py <source root> [--selftest]"""
import pathlib
import re
import sys

# word the product uses -> words that must not appear beside it
TERMS = {"Passwort": re.compile(r"kennw(o|ö)rt", re.IGNORECASE)}


def faults(files):
    found = []
    for path, text in files:
        for number, line in enumerate(text.splitlines(), 1):
            for used, other in TERMS.items():
                if other.search(line):
                    found.append(f"{path}:{number}: says \"{other.search(line).group(0)}\" where the product says \"{used}\"")
    return found


def german_files(root):
    res = pathlib.Path(root) / "resources"
    for path in sorted(list(res.rglob("DE_*.txt")) + list(res.rglob("*_de.txt"))):
        data = path.read_bytes()
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError:
            text = data.decode("cp1252")
        yield path.relative_to(root), text


def main():
    root = sys.argv[1]
    if "--selftest" in sys.argv[2:]:
        found = faults([("DE_X.txt", "IDS_A\nGeben Sie das Kennwort ein\nIDS_B\nPasswörter\n")])
        if len(found) != 1 or "DE_X.txt:2" not in found[0]:
            print("the selftest's Kennwort was not found:", found)
            return 1
        return 0
    found = faults(german_files(root))
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
