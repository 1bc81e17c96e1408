#!/bin/bash
# Runs a test program whose test crashes: passes when the run fails quickly and Wine's debugger
# reports the fault with a backtrace (the prefix switches the crash dialog off).
# Arguments: the Wine wrapper, the test program.
out="$(mktemp)"
timeout 50 "$1" "$2" --gtest_filter=Selftest.Crashes >"$out" 2>&1
rc=$?
report=$(grep -c -E 'Unhandled (page fault|exception)|Backtrace' "$out")
rm -f "$out"
[ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] && [ "$report" -gt 0 ] && exit 0
echo "crash run: exit $rc, report lines $report" >&2
exit 1
