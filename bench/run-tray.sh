#!/bin/bash
# The start of Tavrix.exe as the resident agent ("-agent") until its icon is in the notification
# area, against a bare program that adds one icon, alternately in one run under Wine (a private
# Xvfb, whose desktop Wine's shell gives a tray of its own). Prints both times and the ratio.
# Builds first.
#   bench/run-tray.sh [runs]
set -euo pipefail
RUNS="${1:-5}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" tray_bench Tavrix resources
source "$ROOT/scripts/xvfb.sh"
[ -n "$XVFB_PID" ] && trap 'kill "$XVFB_PID" 2>/dev/null' EXIT
# Wine's desktop, and with it the tray, belongs to the display the prefix's server started on:
# a server still running from an earlier program (a benchmark without windows, a display that
# has gone) leaves the programs here without a tray, and no icon ever comes. The server is
# ended first, so that the desktop starts on this display.
prefix="$ROOT/build/wineprefix-$ARCH-$([ "$ARCH" = x86_64 ] && echo winxp64 || echo winxp)"
WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
echo "start to tray icon; build: $ARCH under Wine; best of $RUNS runs"
run_bench tray_bench.exe "Z:$TREE/programs/Tavrix/Tavrix.exe" "$RUNS"
