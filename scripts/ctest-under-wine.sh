#!/bin/bash
# Runs the test suite of one built tree under Wine, in its prefixes that report Windows XP (the
# primary target; "XP x64" for x86_64) and Windows 10; ci-test.sh runs the i686 one inside
# scripts/i686-run.sh.
#   scripts/ctest-under-wine.sh <i686|x86_64> [ctest args...]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ARCH="$1"; shift
WINE="$ROOT/cmake/wine-run-$ARCH.sh"
prefix() { echo "$ROOT/build/wineprefix-$ARCH-$1"; }
XP=winxp; [ "$ARCH" = x86_64 ] && XP=winxp64
# each version's shared prefix and the one of the tests that erase (no Z:, cmake/wine-run.sh)
PREFIXES="$XP win10 $XP-erases win10-erases"
stop_servers() { for v in $PREFIXES; do WINEPREFIX="$(prefix $v)" wineserver -k 2>/dev/null || true; done; }
trap stop_servers EXIT
# Only c: and z: belong to a prefix (c: and y:, onto the build tree, to one of the tests that
# erase); any other drive letter was mounted by a test of a run that was stopped before it could
# unmount, and would be found taken by this run's tests. The links are removed while no server
# of the prefix runs.
stop_servers
for v in $XP win10; do
  find "$(prefix $v)/dosdevices" -maxdepth 1 -name '?:' ! -name c: ! -name z: -delete 2>/dev/null || true
  find "$(prefix $v-erases)/dosdevices" -maxdepth 1 -name '?:' ! -name c: ! -name y: -delete 2>/dev/null || true
done

"$WINE" --init
VELMORAK_WINVER=win10 "$WINE" --init
VELMORAK_ERASES=1 "$WINE" --init
VELMORAK_ERASES=1 VELMORAK_WINVER=win10 "$WINE" --init
# keep the servers warm between tests (-p fails when one runs already)
for v in $PREFIXES; do WINEPREFIX="$(prefix $v)" wineserver -p 2>/dev/null || true; done
# Each prefix's desktop (explorer.exe /desktop) runs, and answers, before a test makes a window,
# and stays while the tests run: Wine starts it with the first window and waits 10 s for it,
# after which that window's process makes a desktop no program of the session can draw on
# (tests/WineDesktop.cpp).
for v in $XP win10; do
  VELMORAK_WINVER=$v "$WINE" "$ROOT/build/$ARCH/tests/wine_desktop.exe" ||
    { echo "ctest-under-wine: the $v prefix's desktop did not start; no test could make a window" >&2; exit 1; }
  VELMORAK_ERASES=1 VELMORAK_WINVER=$v "$WINE" "$ROOT/build/$ARCH/tests/wine_desktop.exe" ||
    { echo "ctest-under-wine: the $v-erases prefix's desktop did not start; no test could make a window" >&2; exit 1; }
done
cd "$ROOT/build/$ARCH"
# A tree whose suite has not run yet knows nothing of how long its entries take: seed ctest's
# figures with those of the longest entries (scripts/test-costs.txt), which it then starts first.
costs=Testing/Temporary/CTestCostData.txt
if [ ! -s "$costs" ]; then
  mkdir -p "$(dirname "$costs")"
  { awk '!/^#/ && NF == 2 { print $1, 1, $2 }' "$ROOT/scripts/test-costs.txt"; echo ---; } >"$costs"
fi
# A test that fails is run once more before it counts as failed: on a loaded machine Wine now
# and then fails to start a windowed program at all (no output, under a second). A real fault
# fails both runs; the first failure stays visible in the log.
# A test that passes only on its repeat is still listed by name, in flaky-tests.txt beside the
# tree, which ci-test.sh prints at the end of the run: an intermittent fault stays visible.
log="$(mktemp)"
trap 'stop_servers; rm -f "$log"' EXIT
rc=0
# At least four entries at a time: many of them spend their time waiting on another process or a
# window rather than computing, which on a 2-core machine would leave a core idle.
jobs="$(nproc)"; [ "$jobs" -lt 4 ] && jobs=4
ctest --output-on-failure --timeout 120 -j"$jobs" --repeat until-pass:2 "$@" 2>&1 |
  tee "$log" || rc=$?
"$ROOT/scripts/flaky-tests.sh" <"$log" >flaky-tests.txt
exit $rc
