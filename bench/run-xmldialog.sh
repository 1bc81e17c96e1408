#!/bin/bash
# Builds and lays out again a form of 200 controls from a dialog description, and creates the
# same controls with plain CreateWindowExW, in one run under Wine (best of the runs each).
# Prints the times and the ratios description build / plain creation and description build /
# the same form operations called by code (near 1: the description costs next to nothing on top
# of the form). Builds first.
#   bench/run-xmldialog.sh [runs]
set -euo pipefail
RUNS="${1:-5}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" xmldialog_bench
# The controls need a display: a private Xvfb when none is set.
source "$ROOT/scripts/xvfb.sh"
[ -n "$XVFB_PID" ] && trap 'kill "$XVFB_PID" 2>/dev/null' EXIT
echo "200 controls; build: $ARCH under Wine; milliseconds, best of $RUNS runs"
run_bench xmldialog_bench.exe "$RUNS"
