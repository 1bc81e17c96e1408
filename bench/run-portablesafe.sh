#!/bin/bash
# Speed of the portable safe builder's image step, in one run on one file system (a folder of the
# build tree): MakeIsoImage of the Finalize page, which starts the stand-in mkisofs and polls the
# image's growth for its progress, against the same mkisofs command line started directly and
# waited for. The working folder holds a few large random files and some small ones. Prints both
# times, the polling loop's overhead in percent and whether it stays within 5 %. Both run under
# Wine, once each. Builds first; with BENCH_TREE set (e.g. build/x86_64) only iso_bench is built,
# in that tree as it is. Needs about twice the size of free space in the build tree, or in
# BENCH_WORK (e.g. /dev/shm, where the disk's write-back does not decide the figures).
#   bench/run-portablesafe.sh [megabytes, 700]
set -euo pipefail
MEGABYTES="${1:-700}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" iso_bench
work="$(mktemp -d "${BENCH_WORK:-$ROOT/build}/iso-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
field() { echo "$1" | awk -v n="$2" '$1 == n {print $2}'; }

# about 2 % in 200 small files (1 to 32 KiB, some with long names, in sub-folders), the rest in
# large random files of at most 128 MiB
python3 - "$work/Portable Safe" "$MEGABYTES" <<'PY'
import os, random, sys
root, megabytes = sys.argv[1], int(sys.argv[2])
rng = random.Random(7)
os.makedirs(root)
left = megabytes << 20
for i in range(200):
    folder = os.path.join(root, "documents %d" % (i % 5))
    os.makedirs(folder, exist_ok=True)
    size = min(left, rng.randint(1, 32) << 10)
    name = "a small file with a name longer than eight and three %03d.txt" % i if i % 3 == 0 else "f%03d.dat" % i
    with open(os.path.join(folder, name), "wb") as out:
        out.write(os.urandom(size))
    left -= size
large = max(1, -(-left // (128 << 20)))
for i in range(large):
    size = left // (large - i)
    with open(os.path.join(root, "large file %d.bin" % i), "wb") as out:
        written = 0
        while written < size:
            chunk = min(8 << 20, size - written)
            out.write(os.urandom(chunk))
            written += chunk
    left -= size
PY
mkdir "$work/scratch"
sync

size="$(du -sm "$work/Portable Safe" | cut -f1) MB, $(find "$work/Portable Safe" -type f | wc -l) files"
echo "build: $ARCH under Wine; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); file system $(stat -f -c %T "$work")"
out="$(run_bench iso_bench.exe "$(win "$work/Portable Safe")" "$(win "$work/scratch")")"
ours="$(field "$out" iso-ours)" direct="$(field "$out" iso-direct)"
if [ -z "$ours" ] || [ -z "$direct" ]; then
  echo "the benchmark gave no times:" >&2; echo "$out" >&2; exit 1
fi
overhead="$(echo "scale=1; 100 * ($ours - $direct) / $direct" | bc)"
echo "folder: $size; image $(field "$out" iso-image) bytes, $(field "$out" iso-reports) progress reports"
echo "MakeIsoImage $ours s, mkisofs directly $direct s, overhead $overhead %" \
     "(of it the walk over the folder for its size: $(field "$out" iso-walk) s)"
if [ "$(echo "$overhead <= 5" | bc)" = 1 ]; then
  echo "within 5 %"
else
  echo "NOT within 5 %"
fi
# the image maker itself (the stand-in mkisofs under Wine) against genisoimage on the same folder
if have_peer genisoimage "no comparison of the image maker"; then
  theirs="$(printf %.3f "$(seconds genisoimage -quiet -J -joliet-long -o "$work/scratch/theirs.iso" "$work/Portable Safe")")"
  start="$(field "$out" iso-start)"
  echo "image maker: stand-in mkisofs $direct s, of it Wine's program start $start s; genisoimage $theirs s" \
       "(native); ratio genisoimage / ours $(echo "scale=2; $theirs / $direct" | bc), without the start" \
       "$(echo "scale=2; $theirs / ($direct - $start)" | bc)"
fi
