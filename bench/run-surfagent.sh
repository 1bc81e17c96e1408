#!/bin/bash
# 1,000 requests of 64 KiB and 20 of 16 MiB through the stand-in surfing agent against the same
# sent straight to a local server (requests/s, MB/s), and the agent client's questions
# (isenginerunning) per second against a registry read of the same state, in one run under Wine.
# Builds first.
#   bench/run-surfagent.sh [small requests] [large requests]
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" surfagent_bench
echo "surfing agent; build: $ARCH under Wine; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
run_bench surfagent_bench.exe "Z:${TREE//\//\\}\\standins\\surfagent" "${1:-1000}" "${2:-20}"
