#!/bin/bash
# The start of Tavrix.exe as the resident agent ("-agent") until its icon is in the notification
# area, against a bare program that adds one icon, alternately in one run under Wine (a private
# Xvfb, whose desktop Wine's shell gives a tray of its own). Prints both times and the ratio.
# With "desktop" both run on a Wine desktop (explorer /desktop), whose taskbar holds the tray.
# Builds first.
#   bench/run-tray.sh [runs] [desktop]
set -euo pipefail
RUNS="${1:-5}"
DESKTOP="${2:-}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" tray_bench Tavrix resources
source "$ROOT/scripts/xvfb.sh"
[ -n "$XVFB_PID" ] && trap 'kill "$XVFB_PID" 2>/dev/null' EXIT
# Wine's desktop, and with it the tray, belongs to the display the prefix's server started on:
# a server still running from an earlier program (a benchmark without windows, a display that
# has gone) leaves the programs here without a tray, and no icon ever comes. The server is
# ended first, so that the desktop starts on this display.
# The agent's first start in a prefix offers the update wizard (a modal dialog, no icon until it
# is closed); the user's setting that turns the check at start off spares the measured starts it.
"$ROOT/cmake/wine-run-$ARCH.sh" reg add 'HKCU\Software\Velmorak\Tavrix\8\Update' /v Disable /t REG_DWORD /d 1 /f \
  >/dev/null 2>&1
prefix="$ROOT/build/wineprefix-$ARCH-$([ "$ARCH" = x86_64 ] && echo winxp64 || echo winxp)"
WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
agent="Z:$TREE/programs/Tavrix/Tavrix.exe"
if [ "$DESKTOP" = desktop ]; then
  echo "start to tray icon; build: $ARCH under Wine, on a Wine desktop; best of $RUNS runs"
  # The desktop lasts while any window of the prefix does, and the agent leaves processes of its
  # features behind: the run ends with the benchmark's last line, and the server with it.
  out="$(mktemp)"
  "$ROOT/cmake/wine-run-$ARCH.sh" explorer /desktop=traybench,1024x768 "Z:${TREE//\//\\}\\bench\\tray_bench.exe" \
    "$agent" "$RUNS" >"$out" 2>&1 &
  desktop=$!
  while kill -0 "$desktop" 2>/dev/null && ! grep -q -e '^ratio' -e 'no icon' -e '^usage' "$out"; do sleep 1; done
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  wait "$desktop" || true
  tr -d '\r' <"$out"; rm -f "$out"
else
  echo "start to tray icon; build: $ARCH under Wine; best of $RUNS runs"
  run_bench tray_bench.exe "$agent" "$RUNS"
fi
