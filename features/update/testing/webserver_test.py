#!/usr/bin/env python3
"""webserver.py ends with the test that started it: when its stop file appears, also when the
test deletes its control folder at once after writing it (the server may never see the file),
and when the folder goes without one. Each server started here is waited for on its process,
with a time limit only against a hang (it would otherwise serve on for its 300 seconds)."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GUARD = 60


def start(work):
    control = os.path.join(work, "control")
    os.mkdir(control)
    server = subprocess.Popen([sys.executable, os.path.join(HERE, "webserver.py"), "--root", work,
                               "--ready", control + "/port", "--stop", control + "/stop",
                               "--seconds", "300"])
    while not os.path.exists(control + "/port"):
        if server.poll() is not None:
            raise AssertionError("the server ended before it served")
        time.sleep(0.01)
    return server, control


def main():
    cases = [
        ("the stop file", lambda control: open(control + "/stop", "w").close()),
        ("the stop file, its folder deleted at once",
         lambda control: (open(control + "/stop", "w").close(), shutil.rmtree(control))),
        ("the folder deleted", lambda control: shutil.rmtree(control)),
    ]
    failed = 0
    for name, end in cases:
        with tempfile.TemporaryDirectory() as work:
            server, control = start(work)
            end(control)
            try:
                server.wait(timeout=GUARD)
                print("ends after %s: ok" % name)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()
                print("ends after %s: FAILED, it served on" % name)
                failed = 1
    return failed


if __name__ == "__main__":
    sys.exit(main())
