#!/bin/bash
# Builds the suite if needed and starts Tavrix.exe under Wine, with a private X server when no
# display is set. Arguments go to Tavrix.exe.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/scripts/setup.sh" >/dev/null
TREE="$("$ROOT/scripts/build.sh" 2>/dev/null | tail -1)"
ARCH="$(basename "$TREE")"
. "$ROOT/scripts/xvfb.sh"
[ -n "$XVFB_PID" ] && trap 'kill $XVFB_PID 2>/dev/null' EXIT
rc=0
"$ROOT/cmake/wine-run-$ARCH.sh" "$TREE/programs/Tavrix/Tavrix.exe" "$@" || rc=$?
echo "Tavrix.exe exited with code $rc"
exit $rc
