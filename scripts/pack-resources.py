#!/usr/bin/env python3
"""Packs the folders below resources/ into the program folder's .res zip archives.

Every folder <name> below the source folder becomes <name>.res; the paths inside the folder
(res/<TYPE>/<NAME>.<ext>) are the entry paths. String tables (res/TEXTSTRINGTABLE/*.txt) are
kept as UTF-8 in the sources and stored as UTF-16LE with a byte-order mark and CR LF line ends.
Product and channel descriptions (.qyp, .qyc) are stored scrambled.

    pack-resources.py <source folder> <program folder>
    pack-resources.py --table <table .txt> <output>   one string table as the archives hold it
"""
import os
import sys
import zipfile

SCRAMBLED_EXTENSIONS = {".qyp", ".qyc"}
# Fixed entry times keep the archives byte-identical from build to build.
ENTRY_TIME = (2000, 1, 1, 0, 0, 0)


def scramble(data):
    return bytes(b ^ (0xA7 if i & 1 else 0x5C) for i, b in enumerate(data))


def string_table(data):
    text = data.decode("utf-8").replace("\r\n", "\n")
    return b"\xff\xfe" + text.replace("\n", "\r\n").encode("utf-16-le")


def convert(entry, data):
    parts = entry.split("/")
    extension = os.path.splitext(entry)[1].lower()
    if len(parts) == 3 and parts[1] == "TEXTSTRINGTABLE" and extension == ".txt":
        return string_table(data)
    if extension in SCRAMBLED_EXTENSIONS:
        return scramble(data)
    return data


def pack_folder(folder, archive):
    temporary = archive + ".tmp"
    with zipfile.ZipFile(temporary, "w", zipfile.ZIP_DEFLATED) as out:
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(root, name)
                entry = os.path.relpath(path, folder).replace(os.sep, "/")
                with open(path, "rb") as source:
                    data = convert(entry, source.read())
                info = zipfile.ZipInfo(entry, ENTRY_TIME)
                info.compress_type = zipfile.ZIP_DEFLATED
                out.writestr(info, data)
    os.replace(temporary, archive)


def main(argv):
    if len(argv) == 4 and argv[1] == "--table":
        with open(argv[2], "rb") as source:
            data = string_table(source.read())
        with open(argv[3], "wb") as out:
            out.write(data)
        return 0
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    source, target = argv[1], argv[2]
    os.makedirs(target, exist_ok=True)
    for name in sorted(os.listdir(source)):
        folder = os.path.join(source, name)
        if os.path.isdir(folder):
            pack_folder(folder, os.path.join(target, name + ".res"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
