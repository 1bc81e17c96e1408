#!/bin/bash
# Self-extracting programs on one disk, in one run: the command path of a program written by the
# builder library extracting 100 MB in four large files and 10,000 files of 1 KiB, against
# `7z x` of 7z archives of the same files made with -p and -mx=1 (p7zip-full); and the builder
# against `cat stub payload > out`. Prints the times and their ratios. The program's time
# includes starting it under Wine (the 7z run is native), and its encrypted file is compressed.
# Then the same extraction against 7za.exe under the same Wine (bench/setup-peers.sh), the fair
# peer for per-file work (ratio ours / 7za.exe: below 1 means ours is faster).
#   bench/run-sfxforge.sh
set -euo pipefail
BENCH_NEEDS="7z"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" sfxforge_bench SfxStub

work="$(mktemp -d "$ROOT/build/sfxforge-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
field() { echo "$1" | awk -v n="$2" '$1 == n {print $2}'; }
ratio() { echo "scale=2; $1 / $2" | bc; }

mkdir -p "$work/large" "$work/small"
for i in 1 2 3 4; do head -c $((25 * 1024 * 1024)) /dev/urandom >"$work/large/part$i.bin"; done
python3 - "$work/small" <<'PY'
import os, sys
for i in range(10000):
    with open(os.path.join(sys.argv[1], "f%05d.txt" % i), "wb") as out:
        out.write(os.urandom(512) + b"x" * 512)
PY
stub="$TREE/sfx/stub/SfxStub.exe"
sevenza_here=0
if have_sevenza "no same-Wine peer"; then sevenza_here=1; fi
echo "build: $ARCH under Wine; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for set in large small; do
  ours="$(run_bench sfxforge_bench.exe "Z:$work/$set/" "$(win "$work/$set.zub")" "$(win "$work/$set.exe")")"
  build="$(field "$ours" sfxforge-build)"
  cat_time="$(best_of_three sh -c "cat '$stub' '$work/$set.zub' > '$work/$set.cat'")"
  extract="$(seconds "$ROOT/cmake/wine-run-$ARCH.sh" "$work/$set.exe" decrypt -pwd=P "-targetdir=$(win "$work/out-$set")\\")"
  7z a -pP -mx=1 "$work/$set.7z" "$work/$set" >/dev/null
  seven="$(seconds 7z x -pP -y "-o$work/7z-$set" "$work/$set.7z")"
  diff -r "$work/$set" "$work/out-$set" >/dev/null || { echo "$set: the program's files differ" >&2; exit 1; }
  echo "$set: extraction $extract s (7z x $seven s, ratio $(ratio "$extract" "$seven")); build $build s (cat $cat_time s, ratio $(ratio "$build" "$cat_time"))"
  if [ "$sevenza_here" = 1 ]; then
    packed="$(sevenza_seconds sh -c "cd '$work/$set' && '$ROOT/cmake/wine-run-$ARCH.sh' '$SEVENZA' a -pP -mhe=on -mx=1 '$(win "$work/$set-wine.7z")' ." )"
    unpacked="$(seconds sevenza x -pP -y "-o$(win "$work/7za-$set")" "$(win "$work/$set-wine.7z")")"
    diff -r "$work/$set" "$work/7za-$set" >/dev/null || { echo "$set: 7za.exe's files differ" >&2; exit 1; }
    echo "$set, same Wine: extraction $extract s (7za.exe x $unpacked s, ratio $(ratio "$extract" "$unpacked"));" \
         "build with encryption $(echo "$(field "$ours" sfxforge-pack) + $build" | bc) s (7za.exe a $packed s)"
    rm -rf "$work/7za-$set" "$work/$set-wine.7z"
  fi
  rm -rf "$work/out-$set" "$work/7z-$set" "$work/$set.cat"
done
