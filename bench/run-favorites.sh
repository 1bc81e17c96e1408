#!/bin/bash
# The private favorites store of 10,000 favourites in 100 folders: LoadStore and a one-edit
# SaveStore against a plain read of the same data in the same run: the favourites as .url files
# read by a walk with GetPrivateProfileStringW, and cat of the store file. Builds first.
#   bench/run-favorites.sh [favourites]
set -euo pipefail
COUNT="${1:-10000}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" favorites_bench

work="$(mktemp -d /tmp/favorites-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
field() { echo "$1" | awk -v n="$2" '$1 == n {print $2}'; }
echo "build: $ARCH under Wine; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
ours="$(run_bench favorites_bench.exe "$COUNT" "Z:$work")"
load="$(field "$ours" favorites-load)"; save="$(field "$ours" favorites-save)"
walk="$(field "$ours" url-walk)"; bytes="$(field "$ours" store-bytes)"
cat_s="$(best_of_three cat "$work/favorites.zub")"
awk -v n="$COUNT" -v l="$load" -v s="$save" -v w="$walk" -v c="$cat_s" -v b="$bytes" 'BEGIN {
  printf "%d favourites in 100 folders, store %d bytes\n", n, b
  printf "  LoadStore              %8.3f s\n  SaveStore, one edit    %8.3f s\n", l, s
  printf "  .url walk (profile)    %8.3f s\n  cat of the store file  %8.3f s\n", w, c
  printf "  LoadStore / .url walk  %8.2f   SaveStore / .url walk  %8.2f\n", l / w, s / w
  printf "  LoadStore / cat        %8.0f   SaveStore / cat        %8.0f\n", l / c, s / c }'
