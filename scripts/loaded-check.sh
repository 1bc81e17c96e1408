#!/bin/bash
# The suite on a busy machine: runs the tests while a CPU hog of twice the cores (plain shell
# busy loops, ended with this script) runs beside them, and prints each run's time, result and
# flaky lists. A run passes only with empty flaky lists.
#   scripts/loaded-check.sh [runs]                  .ci/run from a fresh clone of HEAD, 3 times
#   scripts/loaded-check.sh --here [runs] ARGS...   the i686 suite of this checkout's built tree
#                                                   (ctest ARGS, e.g. -R 'FormFill|PwFillAgent' -j4),
#                                                   without building; 10 times unless given
# VELMORAK_HOG sets the number of busy loops (twice the cores unless set).
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
here=0
if [ "${1:-}" = --here ]; then here=1; shift; fi
runs=3; [ $here = 1 ] && runs=10
case "${1:-}" in [0-9]*) runs="$1"; shift ;; esac

hog=()
XVFB_PID=""
stop_hog() {
  [ ${#hog[@]} -gt 0 ] && kill "${hog[@]}" 2>/dev/null; hog=()
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; XVFB_PID=""
}
trap stop_hog EXIT
trap 'exit 130' INT TERM
# the tests' windows go to a private X server, as in ci-test.sh (.ci/run starts its own)
[ $here = 1 ] && . "$ROOT/scripts/xvfb.sh"
for _ in $(seq "${VELMORAK_HOG:-$(( 2 * $(nproc) ))}"); do
  ( while :; do :; done ) &
  hog+=($!)
done
echo "loaded-check: ${#hog[@]} busy loops beside the runs"

if [ $here = 0 ]; then
  work="$(mktemp -d "${TMPDIR:-/tmp}/velmorak-loaded.XXXXXX")"
  git clone -q "$ROOT" "$work/clone" || exit 1
  # the clone's set-up finds the same third-party sources; its own build tree is made by the runs
fi
failed=0
for run in $(seq "$runs"); do
  t0=$SECONDS
  if [ $here = 1 ]; then
    rm -f "$ROOT/build/i686/flaky-tests.txt"
    "$ROOT/scripts/i686-run.sh" "$ROOT/scripts/ctest-under-wine.sh" i686 "$@" >"$ROOT/build/loaded-check-$run.log" 2>&1
    rc=$?; lists=("$ROOT/build/i686/flaky-tests.txt")
  else
    (cd "$work/clone" && ./.ci/run) >"$work/run-$run.log" 2>&1
    rc=$?; lists=("$work/clone/build/i686/flaky-tests.txt" "$work/clone/build/x86_64/flaky-tests.txt")
  fi
  flaky="$(cat "${lists[@]}" 2>/dev/null | tr '\n' ' ')"
  echo "run $run: $([ $rc = 0 ] && echo passed || echo FAILED) in $((SECONDS - t0)) s; flaky: ${flaky:-none}"
  [ $rc = 0 ] && [ -z "$flaky" ] || failed=1
done
exit $failed
