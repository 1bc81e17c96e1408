#!/bin/bash
# LASTRESULT round trips per second over TheftSrv's command pipe against a plain message-mode
# echo pipe, in one run under Wine. Builds first.
#   bench/run-theftpipe.sh [calls]
set -euo pipefail
CALLS="${1:-2000}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" theftpipe_bench
echo "pipe round trips; build: $ARCH under Wine; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
run_bench theftpipe_bench.exe "$CALLS"
