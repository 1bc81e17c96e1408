#!/bin/bash
# Encrypted files (".zub") against the same work done by `gzip -3 | openssl enc -aes-128-cbc`
# (with `tar c` in front for a folder) and its reverse, on the same input:
#   - one file of 256 MB of text-like data;
#   - a folder of 10,000 files of 1 KiB each, with Wine's floor of each step beside it: the bare
#     system calls on the same files (ZubBench.cpp's TimeFloors);
# and the unpacking of 2,500, 5,000 and 10,000 empty files, whose time per file should not grow
# with their number beyond what making the files costs the system itself ("bare creation":
# CreateFileW alone; Wine's case-insensitive lookup of a new name reads the whole folder).
# The folder is also added and extracted by 7za.exe under the same Wine (bench/setup-peers.sh),
# the fair peer for per-file work. Prints the ratios (peer time / ours: above 1 means ours is faster).
# Builds first.
#   bench/run-zub.sh [megabytes] [small files]
set -euo pipefail
MB="${1:-256}"
FILES="${2:-10000}"
BENCH_NEEDS="openssl"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" zub_bench

erase_work zub-bench   # the close shreds: in the prefix without a drive onto the host
work="$WORK"
trap 'rm -rf "$work"' EXIT
python3 "$ROOT/bench/benchdata.py" text-file "$work/input.txt" "$MB"
python3 "$ROOT/bench/benchdata.py" text-tree "$work/tree" "$FILES"
truncate -s "${MB}M" "$work/input.txt"

key=000102030405060708090a0b0c0d0e0f
seconds() { local s; s=$(date +%s.%N); "$@"; echo "$(date +%s.%N) - $s" | bc; }
field() { echo "$1" | awk -v n="$2" '$1 == n {print $2}'; }
ratio() { awk -v a="$2" -v b="$3" -v what="$1" 'BEGIN { printf "%-6s ours %7.2f s  pipeline %7.2f s  ratio %5.2f\n", what, a, b, b / a }'; }

echo "build: $ARCH under Wine; tar, gzip -3, openssl enc -aes-128-cbc native; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

ours="$(run_bench zub_bench.exe file "$(winpath "$work/input.txt")" "$(winpath "$work")")"
pipe_write() { gzip -3 -c "$work/input.txt" | openssl enc -aes-128-cbc -K $key -iv $key -out "$work/pipe.bin"; }
pipe_read() { openssl enc -d -aes-128-cbc -K $key -iv $key -in "$work/pipe.bin" | gzip -d -c > "$work/back.txt"; }
theirs_write="$(seconds pipe_write)"
theirs_read="$(seconds pipe_read)"
cmp -s "$work/input.txt" "$work/back.txt" || { echo "the pipeline did not round-trip"; exit 1; }
rm -f "$work/back.txt"
echo "$MB MB of text in one file:"
ratio write "$(field "$ours" zub-write)" "$theirs_write"
ratio read "$(field "$ours" zub-read)" "$theirs_read"
echo "       sizes: ours $(field "$ours" zub-size) bytes, pipeline $(stat -c %s "$work/pipe.bin") bytes"

ours="$(run_bench zub_bench.exe tree "$(winpath "$work/tree")" "$(winpath "$work")")"
tree_write() { tar c -C "$work" tree | gzip -3 -c | openssl enc -aes-128-cbc -K $key -iv $key -out "$work/tree.bin"; }
tree_read() { mkdir -p "$work/back"; openssl enc -d -aes-128-cbc -K $key -iv $key -in "$work/tree.bin" | gzip -d -c |
              tar x -C "$work/back"; }
theirs_write="$(seconds tree_write)"
theirs_read="$(seconds tree_read)"
diff -r -q "$work/tree" "$work/back/tree" >/dev/null || { echo "the tar pipeline did not round-trip"; exit 1; }
echo "$(field "$ours" zub-files) files of 1 KiB in $(ls "$work/tree" | wc -l) folders:"
# floor: Wine's own bare system calls on the same files (what no program under Wine goes below)
floor() { awk -v f="$1" -v p="$2" 'BEGIN { printf "  floor %7.2f s  floor ratio %5.2f\n", f, p / f }'; }
echo "$(ratio write "$(field "$ours" zub-write)" "$theirs_write")$(floor "$(field "$ours" zub-floor-write)" "$theirs_write")"
echo "$(ratio read "$(field "$ours" zub-read)" "$theirs_read")$(floor "$(field "$ours" zub-floor-read)" "$theirs_read")"
echo "       sizes: ours $(field "$ours" zub-size) bytes, pipeline $(stat -c %s "$work/tree.bin") bytes"
# the same-Wine peer: 7za.exe adding the folder with AES and encrypted headers, and extracting it
# (its program start taken off: ours are timed inside a running program)
if have_sevenza "no same-Wine peer for the folder"; then
  seven_write() { (cd "$work/tree" && sevenza a -pbench -mhe=on -mx=1 "$(win "$work/tree.7z")" .); }
  seven_read() { rm -rf "$work/back7"; sevenza x -pbench -y "-o$(win "$work/back7")" "$(win "$work/tree.7z")"; }
  seven_w="$(sevenza_seconds seven_write)"
  seven_r="$(sevenza_seconds seven_read)"
  diff -r -q "$work/tree" "$work/back7" >/dev/null || { echo "7za.exe did not round-trip"; exit 1; }
  for step in write read; do
    t="$([ $step = write ] && echo "$seven_w" || echo "$seven_r")"
    awk -v what="$step" -v a="$(field "$ours" zub-$step)" -v b="$t" 'BEGIN {
      printf "%-6s ours %7.2f s  7za.exe %7.2f s  ratio %5.2f  goal >= 1.0  %s\n", what, a, b, b / a, (b / a >= 1 ? "ok" : "BELOW GOAL") }'
  done
  echo "       sizes: 7za.exe $(stat -c %s "$work/tree.7z") bytes; 7za.exe's start under Wine $(printf %.2f "$SEVENZA_START") s, taken off"
  rm -rf "$work/back7" "$work/tree.7z"
fi
awk -v c="$(field "$ours" zub-close)" -v r="$(field "$ours" zub-read)" -v f="$(field "$ours" zub-floor-close)" 'BEGIN {
  printf "close  ours %7.2f s  (shredding the read working folder: %.2f times the read)  floor %7.2f s (%.2f times the read)\n", c, c / r, f, f / r }'
echo "  floors: write = open and read each file; read = create each file with its bytes and times;"
echo "          close = overwrite each file's bytes and flush them, then delete the files and folders"

echo "empty files in one folder (per-file times should stay flat):"
for n in $((FILES / 4)) $((FILES / 2)) "$FILES"; do
  ours="$(run_bench zub_bench.exe empty "$n" "$(winpath "$work")")"
  awk -v n="$n" -v w="$(field "$ours" zub-write)" -v r="$(field "$ours" zub-read)" -v c="$(field "$ours" zub-create)" 'BEGIN {
    printf "  %6d files  write %6.2f s (%5.0f us/file)  read %6.2f s (%5.0f us/file)  bare creation %6.2f s (%5.0f us/file)\n",
           n, w, w * 1e6 / n, r, r * 1e6 / n, c, c * 1e6 / n }'
done
