#!/bin/bash
# The write of an encrypted-data session (the e-mail roads' and the favourites store's: a working
# folder packed into one encrypted file, with a progress sink) against `tar c | gzip -3 | openssl
# enc -aes-128-cbc` of the same tree, in one run over two trees:
#   - a working folder of 5,000 files of 1 KiB each;
#   - 200 MB of mixed files: text-like and incompressible, from a few KiB to 16 MiB, nested.
# For each it also prints the share of the write that the payload step takes (the folder walk
# with the access check of every file) and that the access check alone takes.
# Prints the ratios (pipeline time / ours: above 1 means ours is faster). Builds first.
#   bench/run-session.sh [small files] [megabytes]
set -euo pipefail
FILES="${1:-5000}"
MB="${2:-200}"
BENCH_NEEDS="openssl"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" zub_bench

work="$(mktemp -d /tmp/session-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
python3 "$ROOT/bench/benchdata.py" text-tree "$work/small" "$FILES"
python3 "$ROOT/bench/benchdata.py" mixed-tree "$work/mixed" "$MB"

key=000102030405060708090a0b0c0d0e0f
field() { echo "$1" | awk -v n="$2" '$1 == n {print $2}'; }

echo "build: $ARCH under Wine; tar, gzip -3, openssl enc -aes-128-cbc native; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for tree in small mixed; do
  ours="$(run_bench zub_bench.exe session "Z:$work/$tree" "Z:$work")"
  pipe() { tar c -C "$work" "$tree" | gzip -3 -c | openssl enc -aes-128-cbc -K $key -iv $key -out "$work/$tree.bin"; }
  theirs="$(seconds pipe)"
  echo "$tree: $(field "$ours" zub-files) files, $(du -sm "$work/$tree" | cut -f1) MB"
  awk -v w="$(field "$ours" zub-write)" -v p="$(field "$ours" zub-payload)" -v c="$(field "$ours" zub-check)" \
      -v t="$theirs" 'BEGIN {
    printf "  write    ours %7.2f s  pipeline %7.2f s  ratio %5.2f\n", w, t, t / w
    printf "  payload step %6.2f s (%4.1f %% of the write), of it the access check %6.2f s (%4.1f %%)\n",
           p, 100 * p / w, c, 100 * c / w }'
  echo "  sizes: ours $(field "$ours" zub-size) bytes, pipeline $(stat -c %s "$work/$tree.bin") bytes"
  rm -f "$work/$tree.bin"
done
