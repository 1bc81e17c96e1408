#!/bin/bash
# Builds both trees and runs every test under Wine with a private X server for the windows:
# first the i686 build (the deliverables) in 32-bit prefixes, natively or through qemu
# (scripts/i686-run.sh), then the x86_64 build of the same sources in 64-bit prefixes, with the
# entries whose code can differ between 32 and 64 bits (scripts/x86_64-tests.txt). Fails
# when either suite fails, and when this machine cannot run the i686 build at all.
#   scripts/ci-test.sh [ctest args...]      e.g. -L gui, -R Str (for both suites)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/build.sh" >/dev/null

. "$ROOT/scripts/xvfb.sh"
trap '[ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true' EXIT

results=()
run_suite() {   # <arch> <how> <command...>
  local arch="$1" how="$2" t0=$SECONDS rc=0; shift 2
  echo "==================== $arch suite ($how)"
  "$@" || rc=$?
  results+=("$arch suite ($how): $([ $rc = 0 ] && echo passed || echo FAILED) in $((SECONDS - t0)) s")
  return $rc
}
failed=0
rm -f "$ROOT"/build/{i686,x86_64}/flaky-tests.txt
mode="$("$ROOT/scripts/i686-run.sh" --mode)"
if [ "$mode" = none ]; then
  echo "==================== i686 suite: this machine cannot run the i686 build (see above)" >&2
  results+=("i686 suite: NOT RUN, this machine cannot run 32-bit Windows programs")
  failed=1
else
  run_suite i686 "$mode" "$ROOT/scripts/i686-run.sh" "$ROOT/scripts/ctest-under-wine.sh" i686 "$@" || failed=1
fi
# The x86_64 build runs the entries of its list (scripts/x86_64-tests.txt) among those selected.
x86_64_only="$(python3 "$ROOT/scripts/x86_64-tests.py" regex "$ROOT/build/x86_64" "$@")"
if [ -n "$x86_64_only" ]; then
  run_suite x86_64 native "$ROOT/scripts/ctest-under-wine.sh" x86_64 "$@" -R "$x86_64_only" || failed=1
else
  results+=("x86_64 suite: none of the selected entries is one of its list")
fi
echo "===================="
printf '%s\n' "${results[@]}"
for arch in i686 x86_64; do
  list="$ROOT/build/$arch/flaky-tests.txt"
  if [ -s "$list" ]; then
    echo "Flaky in the $arch suite (failed, then passed on its repeat):"
    sed 's/^/  /' "$list"
  fi
done
exit $failed
