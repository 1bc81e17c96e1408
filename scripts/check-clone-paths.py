#!/usr/bin/env python3
"""Checks that no unit of a build tree is compiled with a definition naming a path of the clone.

    scripts/check-clone-paths.py COMPILE_COMMANDS SOURCE_ROOT BUILD_ROOT

The compiler cache hashes paths below the checkout relative to it (CCACHE_BASEDIR), so a second
clone in another folder is served every unit the first compiled; a definition's value is hashed
as it is, and one that names the checkout or its build tree makes its unit compile again in every
clone. Tests find those folders at run time instead (core/testing/TestPaths.h). Reads the tree's
compile_commands.json and prints each unit and definition that names SOURCE_ROOT or BUILD_ROOT;
exits with 1 when there is one.
"""
import json
import os
import shlex
import sys


def definitions(command):
    """The -D arguments of a compile command, in either form (-DNAME=V or -D NAME=V)."""
    words = shlex.split(command)
    found = []
    for i, word in enumerate(words):
        if word == '-D' and i + 1 < len(words):
            found.append(words[i + 1])
        elif word.startswith('-D') and len(word) > 2:
            found.append(word[2:])
    return found


def main():
    if len(sys.argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    commands_path, source_root, build_root = sys.argv[1:]
    try:
        with open(commands_path, encoding='utf-8') as f:
            entries = json.load(f)
    except (OSError, ValueError) as error:
        print(f'{commands_path}: cannot be read: {error}')
        return 1
    roots = {os.path.realpath(source_root), os.path.abspath(source_root),
             os.path.realpath(build_root), os.path.abspath(build_root)}
    faults = 0
    for entry in entries:
        command = entry.get('command') or ' '.join(shlex.quote(a) for a in entry.get('arguments', []))
        for definition in definitions(command):
            if any(root in definition for root in roots):
                unit = os.path.relpath(entry.get('file', '?'), build_root)
                print(f'{unit}: -D{definition} names a path of the clone')
                faults += 1
    if not entries:
        print(f'{commands_path}: no compile commands')
        return 1
    print(f'{len(entries)} units, {faults} definitions naming a path of the clone')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
