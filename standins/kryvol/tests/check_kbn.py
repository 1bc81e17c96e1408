#!/usr/bin/env python3
"""Outside checks of the stand-in engine's containers, driving the test program's script steps.

    check_kbn.py decrypt <wine wrapper> <kryvolapi test program>
        The program writes a container with a marker file and unmounts it; this script decrypts
        it following only FORMAT.md (Python's hashlib.pbkdf2_hmac and hmac, `openssl enc -d` for
        AES) and finds the marker; a flipped byte of ciphertext fails the body MAC.
    check_kbn.py crash <wine wrapper> <kryvolapi test program> [<desktop program>]
        The program mounts and ends; `wineserver -k` ends the engine process and the Wine session.
        The next load must save the working folder back: the marker is in the container again.
        The desktop program (tests/WineDesktop.cpp) starts the session's desktop again, as the
        test run had it before the kill.
"""
import hashlib
import hmac
import os
import shutil
import struct
import subprocess
import sys
import tempfile

PASSWORD = b"correct horse 42"
MARKER = b"MARKER-7f3e-plaintext-must-not-leak"
HEADER = 16384


def openssl_decrypt(key, iv, data, pad):
    return subprocess.run(["openssl", "enc", "-d", "-aes-256-cbc", "-K", key.hex(), "-iv", iv.hex()] +
                          ([] if pad else ["-nopad"]), input=data, capture_output=True, check=True).stdout


def decrypt(path, password):
    data = open(path, "rb").read()
    assert data[0:8] == b"KRYVOLC1", "magic"
    version, header_size, size_kib = struct.unpack_from("<IIQ", data, 8)
    assert version == 1 and header_size == HEADER
    assert len(data) == size_kib * 1024, "the file has its nominal size"
    iterations, = struct.unpack_from("<I", data, 40)
    salt, wrap_iv, wrapped = data[44:76], data[76:92], data[92:156]
    verifier, header_mac, body_mac = data[156:188], data[188:220], data[220:252]

    derived = hashlib.pbkdf2_hmac("sha256", password, salt, iterations, 64)
    assert hashlib.sha256(derived[32:]).digest() == verifier, "password verifier"
    keys = openssl_decrypt(derived[:32], wrap_iv, wrapped, pad=False)
    data_key, mac_key = keys[:32], keys[32:]
    assert hmac.new(mac_key, data[:188], "sha256").digest() == header_mac, "header MAC"

    body_iv = data[HEADER:HEADER + 16]
    length, = struct.unpack_from("<Q", data, HEADER + 16)
    cipher = data[HEADER + 24:HEADER + 24 + (length // 16 + 1) * 16]
    volume_id = data[24:40]
    assert hmac.new(mac_key, volume_id + data[HEADER:HEADER + 24] + cipher, "sha256").digest() == body_mac, "body MAC"
    payload = openssl_decrypt(data_key, body_iv, cipher, pad=True)
    assert len(payload) == length
    return parse_tree(payload)


def parse_tree(payload):
    assert payload[:4] == b"KVT1"
    count, = struct.unpack_from("<I", payload, 4)
    at, files = 8, {}
    for _ in range(count):
        kind, _attributes, _created, _accessed, _written, name_length = struct.unpack_from("<BIQQQH", payload, at)
        at += 31
        name = payload[at:at + name_length].decode("utf-8")
        at += name_length
        if kind == 0:
            size, = struct.unpack_from("<Q", payload, at)
            files[name] = payload[at + 8:at + 8 + size]
            at += 8 + size
        else:
            files[name + "/"] = None
    assert at == len(payload), "nothing after the last entry"
    return files


def run_step(wine, program, base, step):
    env = dict(os.environ, KRYVOL_TEST_BASE="Z:" + base.replace("/", "\\"))
    run = subprocess.run([wine, program, "--gtest_also_run_disabled_tests", "--gtest_filter=KryvolScript.DISABLED_" + step], env=env,
                         capture_output=True, text=True, errors="replace")
    if run.returncode != 0 or "[  PASSED  ] 1 test" not in run.stdout:
        print(run.stdout, run.stderr)
        raise SystemExit("step %s failed" % step)


def check_decrypt(wine, program, base):
    run_step(wine, program, base, "WriteContainer")
    path = os.path.join(base, "files", "script.kbn")
    files = decrypt(path, PASSWORD)
    assert files.get("a/b/marker.txt") == MARKER, "marker found: %s" % sorted(files)
    assert MARKER not in open(path, "rb").read(), "the marker is not in clear"
    # A flipped byte is refused by the same checks (Kryvol.DamagedContainersAreRefused mounts
    # such files); here the MACs this script computes must see it too.
    data = bytearray(open(path, "rb").read())
    data[HEADER + 40] ^= 0x80
    open(path, "wb").write(data)
    try:
        decrypt(path, PASSWORD)
    except AssertionError as refused:
        assert "body MAC" in str(refused), refused
    else:
        raise AssertionError("a flipped byte went unnoticed")
    print("decrypted %d entries; the marker is there; a flipped byte fails the body MAC" % len(files))


def check_crash(wine, program, base, desktop=None):
    run_step(wine, program, base, "MountAndLeave")
    prefix = open(os.path.join(base, "wineprefix.txt")).read().strip()
    assert prefix, "the program names its Wine prefix"
    env = dict(os.environ, WINEPREFIX=prefix)
    subprocess.run(["wineserver", "-k"], env=env, check=False)
    subprocess.run(["wineserver", "-w"], env=env, check=False)
    path = os.path.join(base, "files", "script.kbn")
    assert MARKER not in open(path, "rb").read()
    try:
        run_step(wine, program, base, "RestoredAfterCrash")
    finally:
        # the test run keeps a persistent server and its desktop for the tests after this one,
        # as it had
        subprocess.run(["wineserver", "-p"], env=env, check=False)
        if desktop:
            subprocess.run([wine, desktop], check=True)
    assert decrypt(path, PASSWORD).get("marker.txt") == MARKER, "the saved-back container holds the marker"
    print("the working folder of the killed session was saved back and wiped")


def main():
    mode, wine, program = sys.argv[1], sys.argv[2], sys.argv[3]
    extra = sys.argv[4:]
    # tmpfs, as the working area of mounted safes must be
    base = tempfile.mkdtemp(prefix="kryvol-check-", dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    try:
        os.makedirs(os.path.join(base, "files"))
        {"decrypt": check_decrypt, "crash": check_crash}[mode](wine, program, base, *extra)
        return 0
    finally:
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
