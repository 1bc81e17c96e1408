#!/bin/bash
# Fills and re-sorts the entry list with 10,000 password records, and inserts 10,000 plain rows
# into a list view of the same style (as they come, and with drawing held off), in one run under
# Wine (best of the runs each); then re-sorts and fills the same records in the password
# manager's window, through its sort command. Prints the times in milliseconds and the ratios
# fill / plain rows. Builds first.
#   bench/run-entrylist.sh [runs]
set -euo pipefail
RUNS="${1:-3}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" entrylist_bench passwordmanager_window_bench
# The list needs a display: a private Xvfb when none is set.
source "$ROOT/scripts/xvfb.sh"
[ -n "$XVFB_PID" ] && trap 'kill "$XVFB_PID" 2>/dev/null' EXIT
# The records' icons as loose files beside the program, where the resources are looked for
# first, so that every row shows its icon as in the product.
mkdir -p "$TREE/bench/res/ICON"
cp "$ROOT/resources/Tavrix/res/ICON/IDI_AUTOFILL.ico" "$ROOT/resources/Tavrix/res/ICON/IDI_FEATURE_PASSWORDMANAGER.ico" \
  "$TREE/bench/res/ICON/"
echo "10,000 records; build: $ARCH under Wine; milliseconds, best of $RUNS runs"
run_bench entrylist_bench.exe "$RUNS"
run_bench passwordmanager_window_bench.exe "$RUNS"
