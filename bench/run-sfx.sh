#!/bin/bash
# The self-extractor's reader unpacking a quarter, a half and all of 5,000 files of 100 bytes
# from one encrypted file into one folder: the time per file should stay flat, as the system's
# own cost of making the files ("bare creation": CreateFileA and WriteFile alone; Wine's
# case-insensitive lookup of a new name reads the whole folder) does. Builds first. Both grow
# with the folder under Wine, so the run's time grows faster than the count: 5,000 files take
# about 6 minutes on a loaded 8-core machine, 8,000 took 13.
#   bench/run-sfx.sh [files]
set -euo pipefail
FILES="${1:-5000}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" sfx_bench

work="$(mktemp -d /tmp/sfx-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
field() { echo "$1" | awk -v n="$2" '$1 == n {print $2}'; }
echo "build: $ARCH under Wine; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "files unpacked by the stub's reader into one folder (per-file times should stay flat):"
for n in $((FILES / 4)) $((FILES / 2)) "$FILES"; do
  ours="$(run_bench sfx_bench.exe "$n" "Z:$work")"
  awk -v n="$n" -v r="$(field "$ours" sfx-read)" -v c="$(field "$ours" sfx-create)" 'BEGIN {
    printf "  %6d files  read %6.2f s (%5.0f us/file)  bare creation %6.2f s (%5.0f us/file)\n",
           n, r, r * 1e6 / n, c, c * 1e6 / n }'
done
