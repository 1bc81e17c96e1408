#!/usr/bin/env python3
"""One line per file, folder and link below a prefix's drive_c, sorted byte-wise:
    D <path>/            a folder
    L <path> -> <target> a link (never followed)
    F <path> <sha1>      a file and its content hash
  snapshot.py <drive_c>
  snapshot.py <drive_c> --changed <upper drive_c> --pristine <list>
With --changed, drive_c is the merged view of a copy-on-write prefix whose files that were never
written are still those of the pristine prefix: only the files present in the upper layer are
hashed, the others take their line from the pristine prefix's own list (made by this program).
"""
import hashlib
import os
import sys


def content_hash(path):
    digest = hashlib.sha1()
    with open(path, 'rb') as f:
        for block in iter(lambda: f.read(1 << 20), b''):
            digest.update(block)
    return digest.hexdigest()


def lines(root, changed=None, pristine=None):
    out = []
    root = os.fsencode(root)
    for folder, dirs, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        for name in dirs + files:
            path = os.path.join(folder, name)
            rel = os.path.normpath(os.path.join(rel_folder, name))
            if os.path.islink(path):
                out.append(b'L ' + rel + b' -> ' + os.readlink(path))
            elif os.path.isdir(path):
                out.append(b'D ' + rel + b'/')
            elif os.path.isfile(path):
                if changed is not None and rel in pristine and \
                        not os.path.lexists(os.path.join(changed, rel)):
                    out.append(pristine[rel])
                else:
                    out.append(b'F ' + rel + b' ' + content_hash(path).encode())
        # os.walk lists links to folders among the folders: never descend into them
        dirs[:] = [d for d in dirs if not os.path.islink(os.path.join(folder, d))]
    out.sort()
    return out


def read_pristine(path):
    entries = {}
    with open(path, 'rb') as f:
        for line in f.read().split(b'\n'):
            if line.startswith(b'F '):
                entries[line[2:line.rindex(b' ')]] = line
    return entries


def main(argv):
    if len(argv) == 2:
        result = lines(argv[1])
    elif len(argv) == 6 and argv[2] == '--changed' and argv[4] == '--pristine':
        result = lines(argv[1], os.fsencode(argv[3]), read_pristine(argv[5]))
    else:
        sys.stderr.write(__doc__)
        return 2
    out = sys.stdout.buffer
    for line in result:
        out.write(line + b'\n')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
