# Sourced by the scripts that take pictures of a sample program:
#   . screenshot-common.sh <program.exe> "$@"
# With two arguments they are the built program and the folder for the pictures (the ctest
# entries pass them); without, the tree is built and the program beside the main program is
# taken, with build/screenshots/. Sets ROOT, exe and out, starts the X server when needed (and
# stops it on exit) and prepares the Wine prefix. Then: shoot <png> <seconds> [args...] takes
# one picture (once the window is drawn, at most after <seconds>) and fails when it shows hardly
# any colours (an empty desktop).
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
_program="$1"; shift
if [ $# -ge 2 ]; then
  exe="$1"; out="$2"
else
  TREE="$("$ROOT/scripts/build.sh" | tail -1)"
  exe="$TREE/programs/Tavrix/$_program"; out="$ROOT/build/screenshots"
fi
case "$exe" in */x86_64/*) export VELMORAK_ARCH=x86_64 ;; *) export VELMORAK_ARCH=i686 ;; esac
mkdir -p "$out"
. "$ROOT/scripts/xvfb.sh"
trap '[ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true' EXIT
"$ROOT/cmake/wine-run.sh" --init

shoot() {
  local png="$1" delay="$2"; shift 2
  rm -f "$png"
  "$ROOT/scripts/screenshot.sh" "$png" "$delay" "$exe" "$@"
  local colours
  colours="$(identify -format '%k' "$png")"
  echo "$png: $colours colours"
  [ "$colours" -gt 50 ] || { echo "$png shows next to nothing" >&2; exit 1; }
}
