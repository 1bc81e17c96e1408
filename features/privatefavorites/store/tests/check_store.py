#!/usr/bin/env python3
"""Outside check of a new favourites store.

Has the program make a missing store (the password chosen on the new-password page), then reads
"favorites.zub" with the decoder of crypto/format/tests/check_zub.py, which knows only the
published encrypted-file format: the header must describe the password (a 36-character
identifier and its kind), the content must hold key 350 alone, and that must be the database
with its one default record.

    check_store.py <wine wrapper> <store test program>
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..",
                                "crypto", "format", "tests"))
import check_zub  # noqa: E402

PASSWORD = "Grüße aus Жуковка"
HOMEPAGE = "http://home.example/"


def keys(listed):
    return [k for _, k, _ in listed[2]]


def node(listed, key):
    """The child variant itself (type, key, value), for lists inside lists."""
    return next(v for v in listed[2] if v[1] == key)


def main():
    wine, program = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="favorites-check-")
    try:
        env = dict(os.environ, VELMORAK_OUTSIDE_CHECK="Z:" + work, VELMORAK_OUTSIDE_PASSWORD=PASSWORD)
        run = subprocess.run([wine, program, "--gtest_filter=PrivateFavoritesStore.WritesANewStoreForTheOutsideCheck"],
                             env=env, capture_output=True, text=True, errors="replace")
        if run.returncode != 0 or "[  PASSED  ] 1 test" not in run.stdout:
            print(run.stdout, run.stderr)
            print("the program did not make the store")
            return 1
        path = os.path.join(work, "favorites.zub")
        header = check_zub.variant(check_zub.Reader(open(path, "rb").read()))
        identifier, kind = check_zub.child(header, 11), check_zub.child(header, 12)
        assert isinstance(identifier, str) and len(identifier) == 36, "password identifier %r" % (identifier,)
        assert kind, "password kind"
        payload, _ = check_zub.decrypt(path, PASSWORD)
        assert keys(payload) == [350], "content keys %r" % keys(payload)
        database = node(payload, 350)
        assert check_zub.child(database, 1) == "PrivateFavoritesDatabase", "database name"
        assert check_zub.child(database, 70) == 1, "unique identifiers"
        records = check_zub.child(database, 100)
        assert len(records) == 1, "one record, found %d" % len(records)
        record = records[0]
        found = {k: check_zub.child(record, k) for k in (1, 300, 301, 302, 303)}
        expected = {1: "/Velmorak Homepage", 300: "", 301: HOMEPAGE, 302: 0, 303: "Velmorak Homepage"}
        assert found == expected, "record %r" % found
        print("store of one record, password %s (%s)" % (identifier, kind))
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
