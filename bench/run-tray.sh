#!/bin/bash
# Start of Tavrix.exe (the resident agent, "-boot") to its tray icon against a bare Win32 program
# that adds an icon, under Wine with a private X server when no display is set. Builds first.
#   bench/run-tray.sh [runs]
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" tray_start_bench Tavrix
. "$ROOT/scripts/xvfb.sh"
[ -n "${XVFB_PID:-}" ] && trap 'kill $XVFB_PID 2>/dev/null' EXIT
echo "build: $ARCH under Wine"
run_bench tray_start_bench.exe "$("$ROOT/cmake/wine-run-$ARCH.sh" winepath -w "$TREE/programs/Tavrix/Tavrix.exe" | tr -d '\r')" "${1:-5}"
