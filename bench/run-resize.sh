#!/bin/bash
# Speed of a safe's resize, in one run on one file system (a folder of the build tree): a safe on
# the stand-in engine holding 200 MB in 2,000 files is given a larger container (a new container,
# the copy of every file, the swap), against `cp -a` of the same tree between two folders plus
# `openssl enc` of the same bytes (the work of a copy into an encrypted volume). Prints both
# times and the factor (ours / theirs: above 1 is slower), and beside them Wine's floor: one bare
# copy of the tree under Wine with the fewest calls a copy makes (a file's creation alone costs
# Wine some hundred microseconds). Builds first. Needs about 1.5 GB of free space in the build
# tree for the moment it runs.
#   bench/run-resize.sh [files, 2000] [bytes per file, 100000]
set -euo pipefail
FILES="${1:-2000}"
BYTES="${2:-100000}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" resize_bench
WORK="$ROOT/build/resize-bench"
rm -rf "$WORK"; mkdir -p "$WORK/tree" "$WORK/safe"
trap 'rm -rf "$WORK"' EXIT
winpath() { echo "Z:$1" | tr '/' '\\'; }
# 2,000 files in 20 folders of 100, each of its own random bytes
python3 - "$WORK/tree" "$FILES" "$BYTES" <<'PY'
import os, sys
root, files, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for i in range(files):
    folder = os.path.join(root, "folder %02d" % (i // 100))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "file %04d.bin" % i), "wb") as out:
        out.write(os.urandom(size))
PY
sync
total_mb=$(( FILES * BYTES / 1000000 ))
# the container holds the content with room to spare, the new one twice that
old_mib=$(( FILES * BYTES / 1048576 + 64 )); new_mib=$(( old_mib * 2 ))
echo "build: $ARCH under Wine; cp $(cp --version | head -1 | awk '{print $NF}') native; file system $(stat -f -c %T "$WORK")"
out="$(run_bench resize_bench.exe "$(winpath "$WORK/safe")" "$(winpath "$WORK/tree")" "$old_mib" "$new_mib")"
ours="$(echo "$out" | awk '$1 == "seconds" {print $2}')"
files="$(echo "$out" | awk '$1 == "files" {print $2}')"
floor="$(run_bench resize_bench.exe floor "$(winpath "$WORK/tree")" "$(winpath "$WORK/floor")" | awk '$1 == "floor" {print $2}')"
rm -rf "$WORK/floor"
key=000102030405060708090a0b0c0d0e0f
start=$(date +%s.%N); cp -a "$WORK/tree" "$WORK/copy"; sync; end=$(date +%s.%N)
copied="$(echo "$end - $start" | bc -l)"
start=$(date +%s.%N)
find "$WORK/tree" -type f -print0 | sort -z | xargs -0 cat | openssl enc -aes-256-cbc -K $key$key -iv $key -out "$WORK/enc.bin"
sync; end=$(date +%s.%N)
encrypted="$(echo "$end - $start" | bc -l)"
rm -f "$WORK/enc.bin"
theirs="$(echo "$copied + $encrypted" | bc -l)"
printf "cp -a %.2f s, openssl enc %.2f s\n" "$copied" "$encrypted"
awk -v n="resize (${total_mb} MB in ${files} files) vs cp -a + openssl enc" -v a="$ours" -v b="$theirs" -v f="$floor" 'BEGIN {
  printf "%-58s ours %8.2f  theirs %8.2f  s  ours/theirs %6.2f  (Wine floor %6.2f s, %5.2f x theirs)\n", n, a, b, a / b, f, f / b }'
