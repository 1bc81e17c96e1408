#!/bin/bash
# Runs a test program whose test crashes: passes when the run fails quickly and the test main's
# crash handler printed the fault with a backtrace. Arguments: the Wine wrapper, the test program,
# and optionally the test to run and how many report lines it must print (an overflowed stack
# leaves room for one line only).
out="$(mktemp)"
timeout 50 "$1" "$2" --gtest_filter="${3:-Selftest.Crashes}" >"$out" 2>&1
rc=$?
report=$(grep -c -E '^Unhandled exception|^Backtrace:' "$out")
[ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] && [ "$report" -ge "${4:-2}" ] && { rm -f "$out"; exit 0; }
echo "crash run: exit $rc, report lines $report" >&2
cat "$out" >&2; rm -f "$out"
exit 1
