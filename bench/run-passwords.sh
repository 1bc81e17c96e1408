#!/bin/bash
# Generates 100,000 passwords of 20 characters and hashes 100,000 passwords with the suite's
# code, and compares the times with `pwgen -s 20 100000` (when installed) and with sha256sum
# over the same texts, printed as ratios (ours / theirs) in one run. Builds first.
#   bench/run-passwords.sh
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" password_bench

texts="$(mktemp)"
trap 'rm -f "$texts"' EXIT
# the program writes the texts to the same file through its Z: drive
ours="$(run_bench password_bench.exe "Z:$texts")"
gen_ours="$(echo "$ours" | awk '$1 == "generate" {print $3}')"
hash_ours="$(echo "$ours" | awk '$1 == "hash" {print $3}')"

seconds_of() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null; t1=$(date +%s.%N); echo "$t1 - $t0" | bc -l; }
line() {   # name, ours, theirs, tool
  awk -v n="$1" -v a="$2" -v b="$3" -v t="$4" 'BEGIN {
    printf "%-34s ours %8.3f s  %-22s %8.3f s  ratio %6.2f\n", n, a, t, b, a / b }'
}
echo "build: $ARCH under Wine; the other tools native"
if have_peer pwgen "the generation has no comparison"; then
  line "100,000 passwords of 20" "$gen_ours" "$(seconds_of pwgen -s 20 100000)" "pwgen -s 20 100000"
else
  printf '%-34s ours %8.3f s\n' "100,000 passwords of 20" "$gen_ours"
fi
# sha256sum reads the 100,000 texts (password and suffix, one per line) as one stream: the same
# bytes, without the per-text start-up a separate digest each would cost
line "100,000 password hashes" "$hash_ours" "$(seconds_of sha256sum "$texts")" "sha256sum, one stream"
echo "texts: $(wc -l <"$texts") lines, $(wc -c <"$texts") bytes"
