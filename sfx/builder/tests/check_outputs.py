#!/usr/bin/env python3
"""Outside checks of the programs and the cabinet that the builder library writes.

    check_outputs.py <objdump> <wine wrapper> <builder test program>

The test program's case SelfExtractingScript.DISABLED_WriteOutputs writes, into a folder of this
script's, the source files, their encrypted file p.zub, the programs o.exe and o2.exe built from
it, e.exe from an empty payload and the cabinet x.CAB. Then, by the toolchain's objdump and by
the bytes: the last section is "_kvnq_" with characteristics 0x42000040, a raw size in pages and
SizeOfImage at its end; its content is the 12-byte header and the payload; both builds are the
same bytes; the cabinet (cabextract) holds exactly x.exe, which is that program; and o.exe run
under Wine writes the source files again.
"""
import filecmp
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def sections(objdump, path):
    out = subprocess.run([objdump, "-h", "-p", path], capture_output=True, text=True, check=True).stdout
    table = []
    for line in out.splitlines():
        match = re.match(r"\s*(\d+)\s+(\S+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)\s", line)
        if match:
            table.append((match.group(2), int(match.group(3), 16), int(match.group(4), 16), int(match.group(5), 16)))
    base = int(re.search(r"^ImageBase\s+([0-9a-f]+)", out, re.M).group(1), 16)
    image_size = int(re.search(r"^SizeOfImage\s+([0-9a-f]+)", out, re.M).group(1), 16)
    return table, base, image_size


def raw_entry(path, index):
    data = open(path, "rb").read()
    nt, = struct.unpack_from("<I", data, 60)
    count, optional_size = struct.unpack_from("<H", data, nt + 6)[0], struct.unpack_from("<H", data, nt + 20)[0]
    at = nt + 24 + optional_size + 40 * (index if index >= 0 else count + index)
    name, vsize, vaddr, rsize, rptr = struct.unpack_from("<8sIIII", data, at)
    characteristics, = struct.unpack_from("<I", data, at + 36)
    return name, vsize, vaddr, rsize, rptr, characteristics, data


def check_program(objdump, path, payload):
    table, base, image_size = sections(objdump, path)
    name, size, vma, offset = table[-1]
    if name != "_kvnq_":
        fail(f"{path}: last section {name}")
    raw_name, vsize, vaddr, rsize, rptr, characteristics, data = raw_entry(path, -1)
    if raw_name != b"_kvnq_\0\0" or characteristics != 0x42000040:
        fail(f"{path}: name {raw_name!r}, characteristics {characteristics:#x}")
    if rsize % 4096 or rptr != offset or vma - base != vaddr:
        fail(f"{path}: raw size {rsize:#x} at {rptr:#x}, objdump {offset:#x}")
    if image_size != vaddr + (vsize + 4095) // 4096 * 4096:
        fail(f"{path}: SizeOfImage {image_size:#x}, section {vaddr:#x}+{vsize:#x}")
    addresses = [entry[2] for entry in table]
    if addresses != sorted(addresses):
        fail(f"{path}: sections out of address order")
    content = data[rptr:rptr + rsize]
    if content[:12] != struct.pack("<III", 12, 23, len(payload)) or content[12:12 + len(payload)] != payload:
        fail(f"{path}: header or payload")
    if len(data) != rptr + rsize:
        fail(f"{path}: bytes after the section")
    return data


def main():
    objdump, wine, program = sys.argv[1:4]
    work = tempfile.mkdtemp(prefix="sfx-outputs-")
    try:
        env = dict(os.environ, SFX_OUTPUT_DIR="Z:" + work.replace("/", "\\"))
        run = subprocess.run([wine, program, "--gtest_also_run_disabled_tests",
                              "--gtest_filter=SelfExtractingScript.DISABLED_WriteOutputs"],
                             env=env, capture_output=True, text=True, errors="replace")
        if run.returncode != 0 or "[  PASSED  ] 1 test" not in run.stdout:
            fail("writing the outputs:\n" + run.stdout + run.stderr)
        payload = open(os.path.join(work, "p.zub"), "rb").read()
        first = check_program(objdump, os.path.join(work, "o.exe"), payload)
        if first != open(os.path.join(work, "o2.exe"), "rb").read():
            fail("two builds of the same input differ")
        check_program(objdump, os.path.join(work, "e.exe"), b"")

        listing = subprocess.run(["cabextract", "-l", os.path.join(work, "x.CAB")], capture_output=True, text=True,
                                 check=True).stdout
        names = [line.split("|")[-1].strip() for line in listing.splitlines() if line.count("|") == 2]
        names = [n for n in names if n and n not in ("Name", "File Name")]
        if names != ["x.exe"]:
            fail(f"cabinet holds {names}")
        os.mkdir(os.path.join(work, "cab"))
        subprocess.run(["cabextract", "-q", "-d", os.path.join(work, "cab"), os.path.join(work, "x.CAB")], check=True)
        if open(os.path.join(work, "cab", "x.exe"), "rb").read() != first:
            fail("the cabinet's program is not the builder's program")

        target = "Z:" + os.path.join(work, "out").replace("/", "\\") + "\\"
        code = subprocess.run([wine, os.path.join(work, "cab", "x.exe"), "decrypt", "-pwd=P", "-targetdir=" + target],
                              capture_output=True).returncode
        if code != 0:
            fail(f"decrypt ended with {code}")
        compared = filecmp.dircmp(os.path.join(work, "source"), os.path.join(work, "out"))
        pending = [compared]
        while pending:
            current = pending.pop()
            if current.left_only or current.right_only or current.diff_files or current.funny_files:
                fail(f"the decrypted files differ: {current.left_only} {current.right_only} {current.diff_files}")
            _, mismatch, errors = filecmp.cmpfiles(current.left, current.right, current.common_files, shallow=False)
            if mismatch or errors:
                fail(f"the decrypted files differ: {mismatch} {errors}")
            pending.extend(current.subdirs.values())
        print("outputs checked: layout, payload, identical builds, cabinet, decrypted files")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
