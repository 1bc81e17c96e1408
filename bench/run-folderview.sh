#!/bin/bash
# Refreshes the file manager's simple folder list over a folder of 10,000 files, and lists the
# same folder with FindFirstFileW/FindNextFileW into a plain list view with LVM_INSERTITEMW, in
# one run under Wine (best of the runs each). Prints the times in milliseconds and the ratio
# refresh / bare listing. Builds first.
#   bench/run-folderview.sh [runs]
set -euo pipefail
RUNS="${1:-3}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" folderview_bench
# The list needs a display: a private Xvfb when none is set.
source "$ROOT/scripts/xvfb.sh"
[ -n "$XVFB_PID" ] && trap 'kill "$XVFB_PID" 2>/dev/null' EXIT
echo "10,000 files; build: $ARCH under Wine; milliseconds, best of $RUNS runs"
run_bench folderview_bench.exe "$RUNS"
