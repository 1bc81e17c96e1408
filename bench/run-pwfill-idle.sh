#!/bin/bash
# The form-fill agent at rest, in one run: the CPU time PwFillAgent.exe takes over some seconds
# while it watches three idle browser windows (the stand-in browser), against a bare GetMessage
# loop over the same seconds; prints both and the ratio (agent / bare loop). Builds first.
#   bench/run-pwfill-idle.sh [seconds]
set -euo pipefail
SECONDS_IDLE="${1:-10}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" pwfill_idle_bench
. "$ROOT/scripts/xvfb.sh"
trap '[ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID"' EXIT
echo "build: $ARCH under Wine; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
run_bench pwfill_idle_bench.exe "Z:$TREE/formfill/agent/out/PwFillAgent.exe" \
  "Z:$TREE/standins/iebrowser/iebrowser-standin.dll" "$SECONDS_IDLE"
