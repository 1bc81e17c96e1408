#!/usr/bin/env python3
"""Outside check of the encrypted-file format.

Has the program pack a folder tree into a ".zub" file, then decrypts that file here, following
only the published description of the format: the header as serialised variants, the key
derived from the password (SHA-1 of the password and the cipher's suffix, first 16 bytes), the
two-byte password check word, the chunks with their encrypted length records, the compression
blocks and the payload's file objects. The cipher itself is openssl's (`openssl enc -d`),
decompression Python's zlib. The unpacked tree must equal the tree the program was given.

    check_zub.py <wine wrapper> <crypto test program>
"""
import hashlib
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

MAGIC = "Velmorak Encrypted File"
SUFFIX = {0: "_Quendrik", 2: "_KVR"}
BLOCK = {0: 8, 2: 16}
OPENSSL_CIPHER = {0: ["-provider", "legacy", "-provider", "default", "-bf-cbc"], 2: ["-aes-128-cbc"]}
PASSWORD = "Grüße aus Жуковка"


class Reader:
    def __init__(self, data, pos=0):
        self.data, self.pos = data, pos

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("stream ends early at %d (wanted %d bytes)" % (self.pos, n))
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def at_end(self):
        return self.pos >= len(self.data)


def short_string(r):
    n = r.u8()
    if n == 0xFF:
        n = r.u32()
    return r.take(n)


def variant(r):
    """(type, key, value) of one serialised variant; lists hold their children."""
    vtype, key, word = r.u16(), r.u16(), r.u32()
    if vtype in (0, 81, 100):
        value = None
    elif vtype == 2:
        value = [variant(r) for _ in range(r.u32())]
    elif vtype == 10:
        value = r.u8()
    elif vtype == 20:
        value = r.u16()
    elif vtype == 40:
        value = struct.unpack("<i", r.take(4))[0]
    elif vtype == 41:
        value = r.u32()
    elif vtype == 80:
        value = struct.unpack("<d", r.take(8))[0]
    elif vtype == 110:
        value = short_string(r).decode("utf-8")
    elif vtype in (115, 116):
        value = short_string(r).decode("cp1252")
    elif vtype == 3100:
        record = variant(r)
        content = None
        if child(record, 100, 0) == 0:
            content = r.take(r.u32())
        value = (record, content)
    else:
        value = r.take(word)
    return vtype, key, value


def child(listed, key, default=None):
    for vtype, k, value in listed[2]:
        if k == key:
            return value
    return default


def cbc_decrypt(cipher, key, iv, data):
    return subprocess.run(["openssl", "enc", "-d"] + OPENSSL_CIPHER[cipher] +
                          ["-K", key.hex(), "-iv", iv.hex(), "-nopad"],
                          input=data, capture_output=True, check=True).stdout


def decrypt(path, password):
    r = Reader(open(path, "rb").read())
    header = variant(r)
    assert header[0] == 2 and header[1] == 0, "the file starts with a keyed list of key 0"
    assert child(header, 10) == MAGIC, "magic text"
    cipher = child(header, 20, 0)
    compression = child(header, 21, 0)
    block = BLOCK[cipher]
    iv = child(header, 25)
    iv = iv[:block] if isinstance(iv, bytes) and len(iv) >= block else bytes(block)

    key = hashlib.sha1((password + SUFFIX[cipher]).encode("utf-8")).digest()[:16]
    word = r.take(2)
    assert word == hashlib.sha1(password.encode("utf-8")).digest()[:2], "password check word"

    # Both chains start at the IV; a CBC block decrypts with the previous ciphertext block.
    length_chain = data_chain = iv
    stream = bytearray()
    chunks = 0
    while not r.at_end():
        record = r.take(block)
        n = struct.unpack("<I", cbc_decrypt(cipher, key, length_chain, record)[:4])[0]
        length_chain = record
        assert n <= block * 65536, "chunk length within the capacity"
        body = r.take((n + block - 1) // block * block)
        stream += cbc_decrypt(cipher, key, data_chain, body)[:n]
        data_chain = body[-block:]
        chunks += 1

    s = Reader(bytes(stream))
    payload = bytearray()
    while not s.at_end():
        flag, stored = s.u8(), s.take(s.u32())
        payload += zlib.decompress(stored) if flag and compression in (1, 2) else stored
    return variant(Reader(bytes(payload))), chunks


def unpack(payload, folder):
    files = child(payload, 200)
    assert files is not None, "the payload lists its files under key 200"
    for vtype, _, value in files:
        assert vtype == 3100, "file objects only"
        record, content = value
        relative = (child(record, 201, "") + child(record, 200, "")).strip("/")
        assert ".." not in relative.split("/"), "no way out of the folder"
        target = os.path.join(folder, *relative.split("/")) if relative else folder
        if child(record, 100, 0) == 1:
            os.makedirs(target, exist_ok=True)
        else:
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as out:
                out.write(content)


def tree(folder):
    entries = {}
    for root, dirs, files in os.walk(folder):
        for d in dirs:
            entries[os.path.relpath(os.path.join(root, d), folder) + "/"] = None
        for f in files:
            p = os.path.join(root, f)
            entries[os.path.relpath(p, folder)] = open(p, "rb").read()
    return entries


def make_input(folder):
    rng = random.Random(20240611)
    os.makedirs(os.path.join(folder, "docs", "old"))
    os.makedirs(os.path.join(folder, "nothing here"))
    # random bytes do not compress: 1.5 MiB of them need two AES chunks
    with open(os.path.join(folder, "noise.bin"), "wb") as f:
        f.write(bytes(rng.getrandbits(8) for _ in range(1536 * 1024)))
    with open(os.path.join(folder, "docs", "letter.txt"), "w", encoding="utf-8") as f:
        f.write("Dear reader,\n" * 5000)
    with open(os.path.join(folder, "docs", "old", "Zürich-Жук.txt"), "wb") as f:
        f.write("non-ASCII name".encode("utf-8"))
    open(os.path.join(folder, "empty.dat"), "wb").close()


def main():
    wine, program = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="zub-check-")
    try:
        source = os.path.join(work, "input")
        make_input(source)
        env = dict(os.environ, VELMORAK_OUTSIDE_CHECK="Z:" + work, VELMORAK_OUTSIDE_PASSWORD=PASSWORD)
        run = subprocess.run([wine, program, "--gtest_filter=EncryptedFile.PacksAFolderForTheOutsideCheck"],
                             env=env, capture_output=True, text=True, errors="replace")
        if run.returncode != 0 or "[  PASSED  ] 1 test" not in run.stdout:
            print(run.stdout, run.stderr)
            print("the program did not write the file")
            return 1
        payload, chunks = decrypt(os.path.join(work, "out.zub"), PASSWORD)
        unpacked = os.path.join(work, "output")
        os.makedirs(unpacked)
        unpack(payload, unpacked)
        expected, found = tree(source), tree(unpacked)
        if expected != found:
            print("differs:", sorted(set(expected) ^ set(found)) or
                  [k for k in expected if expected[k] != found.get(k)])
            return 1
        print("decrypted %d chunks; %d entries equal the input" % (chunks, len(found)))
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
