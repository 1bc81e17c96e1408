#!/bin/bash
# Builds and runs every test under Wine, with a private X server for the windows.
#   scripts/ci-test.sh [ctest args...]      e.g. -L gui, -R Str
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TREE="$("$ROOT/scripts/build.sh" | tail -1)"
ARCH="$(basename "$TREE")"
WINE="$ROOT/cmake/wine-run-$ARCH.sh"
prefix() { echo "$ROOT/build/wineprefix-$ARCH-$1"; }
XP=winxp; [ "$ARCH" = x86_64 ] && XP=winxp64

. "$ROOT/scripts/xvfb.sh"
cleanup() {
  for v in $XP win10; do WINEPREFIX="$(prefix $v)" wineserver -k 2>/dev/null || true; done
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT

"$WINE" --init
VELMORAK_WINVER=win10 "$WINE" --init
# keep the servers warm between tests (-p fails when one runs already)
for v in $XP win10; do WINEPREFIX="$(prefix $v)" wineserver -p 2>/dev/null || true; done
cd "$TREE"
# A test that fails is run once more before it counts as failed: on a loaded machine Wine now
# and then fails to start a windowed program at all (no output, under a second). A real fault
# fails both runs; the first failure stays visible in the log.
ctest --output-on-failure --timeout 120 -j"$(nproc)" --repeat until-pass:2 "$@"
