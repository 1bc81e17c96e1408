#!/bin/bash
# The file manager's carrier search against find on the same tree: 20,000 files in 20 folders
# (24-bit bitmaps that can and cannot take 3000 bytes, 16-bit waves, JPEGs, ".jpg" files and
# others) plus the two folders the search skips. The search walks it with 3000 bytes to hide
# (every picture and sound probed); find walks it with the same name patterns and skips. Prints
# files examined per second for both (best of three each) and the ratio find / ours. Builds first.
#   bench/run-carriersearch.sh [files]
set -euo pipefail
FILES="${1:-20000}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" carriersearch_bench

work="$(mktemp -d /tmp/carriersearch-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
run_bench carriersearch_bench.exe make "Z:$work/tree" "$FILES" >/dev/null
field() { echo "$1" | awk -v n="$2" '$1 == n {print $2}'; }

echo "build: $ARCH under Wine; find native; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
ours="$(run_bench carriersearch_bench.exe search "Z:$work/tree" 3)"
examined="$(field "$ours" cs-examined)"
echo "$examined files examined, $(field "$ours" cs-found) listed, $(field "$ours" cs-ms) ms"
walk() { find "$work/tree" \( -name Recycler -o -name 'QALT_*' \) -prune -o -type f -name '*.*' -print; }
listed="$(walk | wc -l)"
theirs="$(best_of_three walk)"
awk -v n="$examined" -v ms="$(field "$ours" cs-ms)" -v m="$listed" -v s="$theirs" 'BEGIN {
  ours = n * 1000 / ms; find = m / s
  printf "search %10.0f files/s\nfind   %10.0f files/s (%d files)\nratio find/search %.1f\n", ours, find, m, find / ours }'
