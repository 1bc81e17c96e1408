#!/bin/bash
# Pictures of the sample dialog with every control kind of the window library, for people to
# look at: controls-sample.png and controls-sample-disabled.png (every control disabled).
#   scripts/screenshot-controls.sh               builds, then saves them in build/screenshots/
#   scripts/screenshot-controls.sh <exe> <out>   with a built sample (the ctest entry does this)
# A picture with hardly any colours in it (an empty desktop) fails the run.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ $# -ge 2 ]; then
  exe="$1"; out="$2"
else
  TREE="$("$ROOT/scripts/build.sh" | tail -1)"
  exe="$TREE/programs/Tavrix/controls_sample.exe"; out="$ROOT/build/screenshots"
fi
case "$exe" in */x86_64/*) export VELMORAK_ARCH=x86_64 ;; *) export VELMORAK_ARCH=i686 ;; esac
mkdir -p "$out"
. "$ROOT/scripts/xvfb.sh"
trap '[ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true' EXIT
"$ROOT/cmake/wine-run.sh" --init
export SHOT_SIZE=800x520
for variant in "" "--disabled"; do
  png="$out/controls-sample${variant:+-disabled}.png"
  rm -f "$png"
  "$ROOT/scripts/screenshot.sh" "$png" 10 "$exe" $variant
  colours="$(identify -format '%k' "$png")"
  echo "$png: $colours colours"
  [ "$colours" -gt 50 ] || { echo "$png shows next to nothing" >&2; exit 1; }
done
