#!/usr/bin/env python3
"""Packs the folders below resources/ into the program folder's .res zip archives.

Every folder <name> below the source folder becomes <name>.res; the paths inside the folder
(res/<TYPE>/<NAME>.<ext>) are the entry paths. String tables (res/TEXTSTRINGTABLE/*.txt) are
kept as UTF-8 in the sources and stored as UTF-16LE with a byte-order mark and CR LF line ends.
Product and channel descriptions (.qyp, .qyc) are stored scrambled.

    pack-resources.py [--update-key <public key .pem>] <source folder> <program folder>
    pack-resources.py --table <table .txt> <output>   one string table as the archives hold it

--update-key writes the maker's public key (PEM "PUBLIC KEY", the DER SubjectPublicKeyInfo)
into the main program's product description as the property strUpdatePublicKey, against which
the update check verifies the update information. Without it the program has no key and its
update check says that it cannot check.
"""
import os
import re
import sys
import zipfile

SCRAMBLED_EXTENSIONS = {".qyp", ".qyc"}
# Fixed entry times keep the archives byte-identical from build to build.
ENTRY_TIME = (2000, 1, 1, 0, 0, 0)


# The descriptions of the programs that run the update check.
UPDATE_KEY_ENTRIES = {"res/XMLPRODUCT/PRODUCT_TAVRIX.qyp"}
UPDATE_KEY_PROPERTY = "strUpdatePublicKey"


def read_public_key(path):
    """The base64 body of a PEM public key; refuses anything else, a private key above all."""
    with open(path, "rb") as f:
        text = f.read().decode("ascii", "replace")
    if "PRIVATE" in text:
        raise SystemExit("pack-resources: %s holds a private key; give the public key only" % path)
    match = re.search(r"-----BEGIN PUBLIC KEY-----(.*?)-----END PUBLIC KEY-----", text, re.S)
    if not match:
        raise SystemExit("pack-resources: %s is no PEM public key (-----BEGIN PUBLIC KEY-----)" % path)
    body = "".join(match.group(1).split())
    if not body or not re.fullmatch(r"[A-Za-z0-9+/=]+", body):
        raise SystemExit("pack-resources: %s holds no base64 key" % path)
    return body


def with_update_key(data, key):
    """The description with the key as its property, replacing one it had."""
    text = data.decode("windows-1252")
    text = re.sub(r"\s*<%s\b[^>]*/>" % UPDATE_KEY_PROPERTY, "", text)
    element = '<%s value="%s"/>' % (UPDATE_KEY_PROPERTY, key)
    if "<Properties>" in text:
        text = text.replace("<Properties>", "<Properties>\n      " + element, 1)
    elif "</product>" in text:
        text = text.replace("</product>", "  <Properties>\n      %s\n    </Properties>\n  </product>" % element, 1)
    else:
        raise SystemExit("pack-resources: a product description without <product> element")
    return text.encode("windows-1252")


def scramble(data):
    return bytes(b ^ (0xA7 if i & 1 else 0x5C) for i, b in enumerate(data))


def string_table(data):
    text = data.decode("utf-8").replace("\r\n", "\n")
    return b"\xff\xfe" + text.replace("\n", "\r\n").encode("utf-16-le")


def convert(entry, data, update_key=None):
    if update_key is not None and entry in UPDATE_KEY_ENTRIES:
        data = with_update_key(data, update_key)
    parts = entry.split("/")
    extension = os.path.splitext(entry)[1].lower()
    if len(parts) == 3 and parts[1] == "TEXTSTRINGTABLE" and extension == ".txt":
        return string_table(data)
    if extension in SCRAMBLED_EXTENSIONS:
        return scramble(data)
    return data


def pack_folder(folder, archive, update_key=None):
    temporary = archive + ".tmp"
    with zipfile.ZipFile(temporary, "w", zipfile.ZIP_DEFLATED) as out:
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(root, name)
                entry = os.path.relpath(path, folder).replace(os.sep, "/")
                with open(path, "rb") as source:
                    data = convert(entry, source.read(), update_key)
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
    update_key = None
    if len(argv) >= 3 and argv[1] == "--update-key":
        update_key = read_public_key(argv[2])
        argv = argv[:1] + argv[3:]
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    source, target = argv[1], argv[2]
    os.makedirs(target, exist_ok=True)
    for name in sorted(os.listdir(source)):
        folder = os.path.join(source, name)
        if os.path.isdir(folder):
            pack_folder(folder, os.path.join(target, name + ".res"), update_key)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
