#!/bin/bash
# Builds the suite if needed and starts the i686 Tavrix.exe, the program users get, under Wine
# (natively or through qemu, see scripts/i686-run.sh), with a private X server when no display
# is set. Where the i686 build cannot run at all, says so and starts the x86_64 one.
# Arguments go to Tavrix.exe.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/scripts/setup.sh" >/dev/null
"$ROOT/scripts/build.sh" >/dev/null 2>"$ROOT/build/build.log" ||
  { tail -n 30 "$ROOT/build/build.log" >&2; echo "build failed (build/build.log)" >&2; exit 1; }
ARCH=i686
if [ "$("$ROOT/scripts/i686-run.sh" --mode)" = none ]; then
  echo "the i686 build cannot run on this machine (see above); starting the x86_64 build" >&2
  ARCH=x86_64
fi
. "$ROOT/scripts/xvfb.sh"
[ -n "$XVFB_PID" ] && trap 'kill $XVFB_PID 2>/dev/null' EXIT
rc=0
"$ROOT/cmake/wine-run-$ARCH.sh" "$ROOT/build/$ARCH/programs/Tavrix/Tavrix.exe" "$@" || rc=$?
echo "Tavrix.exe ($ARCH) exited with code $rc"
exit $rc
