#!/usr/bin/env python3
"""Checks that every include between the top-level folders points down (docs/layout.md).

    scripts/check-include-direction.py [ROOT]

Reads each C and C++ source, header and resource script below ROOT (default: the checkout) and
every `#include "<folder>/..."` whose first path part is a top-level folder of the checkout. An
include from one top-level folder into another must be one that USES below allows; a top-level
folder with sources that USES does not name is reported too, so that a new folder gets its place.
Prints each fault as `file:line: folder includes folder/...` and exits with 1 when there is one.
"""
import os
import re
import sys

# Each top-level folder and the folders it may include, lowest first (docs/layout.md, "Which folder
# uses which", drawn per top-level folder).
USES = {
    'core': [],
    'crypto': ['core'],
    # the self-extractor's stub and builder carry their own layer: see SFX_PRODUCT_INCLUDES
    'sfx': ['crypto', 'core'],
    'shredding': ['crypto', 'core'],
    'ui': ['core'],
    'passwords': ['ui', 'crypto', 'core'],
    'product': ['passwords', 'ui', 'crypto', 'core'],
    'passwordpages': ['product', 'passwords', 'ui', 'crypto', 'core'],
    'formfill': ['webbrowser', 'crypto', 'core'],
    'theftsrv': ['core'],
    'webbrowser': ['core'],
    'standins': ['formfill', 'passwords', 'shredding', 'crypto', 'core'],
    # the tests of the features that erase use the throw-away prefix's helpers (tests/ground)
    'features': ['webbrowser', 'standins', 'formfill', 'passwordpages', 'product', 'passwords', 'ui', 'shredding',
                 'sfx', 'crypto', 'core', 'tests'],
    'shellext': ['features', 'passwordpages', 'product', 'passwords', 'ui', 'shredding', 'crypto', 'core'],
    'browserband': ['features', 'passwordpages', 'product', 'passwords', 'ui', 'crypto', 'core'],
    'mailop': ['features', 'passwordpages', 'product', 'passwords', 'ui', 'shredding', 'sfx', 'crypto', 'core'],
    'programs': ['features', 'webbrowser', 'standins', 'formfill', 'passwordpages', 'product', 'passwords', 'ui',
                 'shredding', 'sfx', 'crypto', 'core', 'tests'],
    'bench': ['programs', 'shellext', 'browserband', 'theftsrv', 'features', 'webbrowser', 'standins', 'formfill',
              'passwordpages', 'product',
              'passwords', 'ui', 'shredding', 'sfx', 'crypto', 'core', 'tests'],
    'tests': ['crypto', 'core'],
}

# Test sources that reach above their folder for a fixture the lower folder cannot make: the
# engine's drive tests use the shredder's volume letters and the stand-in's Wine drive, and
# crypto's shredder test installs the engine as a program does; the self-decrypting programs'
# dialog test saves its pictures with the window tests' picture helper.
TEST_EXCEPTIONS = {
    ('sfx/builder/SelfExtractorDialogs_guitest.cpp', 'ui'),
    ('crypto/fileops/Shredder_test.cpp', 'shredding'),
    ('shredding/ShredDrive_test.cpp', 'features'),
    ('shredding/ShredDrive_test.cpp', 'standins'),
}

# The stub links no library of core/ and of crypto/ only the block ciphers and SHA-1: its own
# sources (not its tests and test helpers) include nothing else of those two folders.
SFX_PRODUCT_INCLUDES = ('core/base/Result.h', 'core/base/Wipe.h', 'core/base/PlainName.h', 'core/base/LittleEndian.h',
                        'crypto/primitives/')
TEST_SOURCE = re.compile(r'(_test|_guitest|_screentest|_groundtest)\.cpp$')

SOURCE = re.compile(r'\.(c|cc|cpp|h|hpp|rc)$')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_]+)/([^"]*)"')
SKIP = {'build', '.git', '.ci'}


def check(root):
    tops = {entry for entry in os.listdir(root)
            if os.path.isdir(os.path.join(root, entry)) and entry not in SKIP and not entry.startswith('.')}
    faults = []
    for top in sorted(tops):
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d not in SKIP)
            for name in sorted(files):
                if not SOURCE.search(name):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root).replace(os.sep, '/')
                with open(path, encoding='utf-8', errors='replace') as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match or match.group(1) not in tops or match.group(1) == top:
                            continue
                        target = match.group(1)
                        included = target + '/' + match.group(2)
                        if (top == 'sfx' and '/testing/' not in rel and not TEST_SOURCE.search(name) and
                                not included.startswith(SFX_PRODUCT_INCLUDES)):
                            faults.append(f'{rel}:{number}: the stub includes {included}, a library it must not link')
                        elif top not in USES:
                            faults.append(f'{rel}:{number}: {top} has no place in USES (scripts/check-include-direction.py)')
                        elif target not in USES[top] and (rel, target) not in TEST_EXCEPTIONS:
                            faults.append(f'{rel}:{number}: {top} includes {line.strip()[len("#include "):]}, which lies above it')
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} include(s) run upward or from an unplaced folder')
        return 1
    print('every include between the top-level folders points down')
    return 0


if __name__ == '__main__':
    sys.exit(main())
