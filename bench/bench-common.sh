# Sourced by the bench/run-*.sh scripts: builds the tree and the given benchmark targets (a tree
# configured before a target existed learns of it here) and sets ROOT, TREE and ARCH.
#   . "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" <target>...
# Then run_bench <program.exe> [args...] runs bench/<program.exe> under Wine, output without CRs.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TREE="$("$ROOT/scripts/build.sh" 2>/dev/null | tail -1)"
ARCH="$(basename "$TREE")"
cmake "$TREE" >/dev/null && cmake --build "$TREE" --target "$@" >/dev/null
run_bench() { local program="$1"; shift; "$ROOT/cmake/wine-run-$ARCH.sh" "$TREE/bench/$program" "$@" | tr -d '\r'; }
# seconds <command...>: the seconds the command takes, its output dropped; best_of_three the
# least of three runs.
seconds() { local s; s=$(date +%s.%N); "$@" >/dev/null; echo "$(date +%s.%N) - $s" | bc; }
best_of_three() {
  local best="" t
  for _ in 1 2 3; do
    t="$(seconds "$@")"
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best="$t"; fi
  done
  echo "$best"
}
