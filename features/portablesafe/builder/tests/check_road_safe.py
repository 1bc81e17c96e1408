#!/usr/bin/env python3
"""The safe that the removable road put on a stick, read from outside the program.

    check_road_safe.py <password> <command...>
        Runs the command (the test program's road case, through tests/with-tmpfs.sh and Wine)
        with VELMORAK_KEEP_CONTAINER naming a file for a copy of the finished run's "wux.kbn",
        then decrypts that copy as the stand-in engine's FORMAT.md describes (check_kbn.py) and
        looks for the files written into the safe: the one held open while the engine closed the
        new drive, and the one written after the stick's starter opened it. Exits 77 (skipped)
        when the program's case skipped and kept nothing.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "standins", "kryvol", "tests"))
import check_kbn  # noqa: E402

MARKER = b"held while the engine closed the new drive"


def main():
    password, command = sys.argv[1].encode("latin-1"), sys.argv[2:]
    folder = tempfile.mkdtemp(prefix="road-safe-")
    try:
        kept = os.path.join(folder, "wux.kbn")
        env = dict(os.environ, VELMORAK_KEEP_CONTAINER="Z:" + kept.replace("/", "\\"))
        run = subprocess.run(command, env=env, capture_output=True, text=True, errors="replace")
        print(run.stdout, run.stderr)
        if run.returncode != 0:
            return 1
        if not os.path.exists(kept):
            if "[  SKIPPED ]" in run.stdout:
                return 77
            print("the road's case kept no safe")
            return 1
        files = check_kbn.decrypt(kept, password)
        assert files.get("held.txt") == MARKER, "the held file in the safe: %s" % sorted(files)
        assert files.get("note.txt") == b"filled", "the file written after opening: %s" % sorted(files)
        assert MARKER not in open(kept, "rb").read(), "the files' content is not in clear"
        print("the road's safe decrypts with its password and holds %d entries" % len(files))
        return 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
