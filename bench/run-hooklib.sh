#!/bin/bash
# The window hooks' cost to a program, in one run: app.exe opens and closes 1,000 log-in dialogs
# without hooks, then with the hooks installed and a manager answering every dialog; prints both
# and the ratio (with hooks / without). Builds first.
#   bench/run-hooklib.sh [dialogs]
set -euo pipefail
DIALOGS="${1:-1000}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" hook_bench
. "$ROOT/scripts/xvfb.sh"
trap '[ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID"' EXIT
echo "build: $ARCH under Wine; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
run_bench hook_bench.exe "Z:$TREE/formfill/hooklib/out/" "$DIALOGS"
