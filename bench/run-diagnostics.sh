#!/bin/bash
# A whole diagnostics report into a sink that keeps its text, against Wine's "reg export" of the
# keys of the report's nine registry groups plus "cmd /c dir /s" of its two folders (the
# program's and the system's driver folder), in one run under Wine (best of the runs each).
# Prints both times in milliseconds and the ratio report / tools. Builds first.
#   bench/run-diagnostics.sh [runs]
set -euo pipefail
RUNS="${1:-3}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" diagnostics_bench
# The report walks the windows of the display: a private Xvfb when none is set.
source "$ROOT/scripts/xvfb.sh"
[ -n "$XVFB_PID" ] && trap 'kill "$XVFB_PID" 2>/dev/null' EXIT
echo "diagnostics report; build: $ARCH under Wine; milliseconds, best of $RUNS runs"
run_bench diagnostics_bench.exe "$RUNS"
