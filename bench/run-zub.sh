#!/bin/bash
# Writes 256 MB of text-like data into an encrypted file and reads it back, and compares the
# times with the same work done by `gzip -3 | openssl enc -aes-128-cbc` and its reverse.
# Prints the ratios (openssl pipeline time / ours: above 1 means ours is faster). Builds first.
#   bench/run-zub.sh [megabytes]
set -euo pipefail
MB="${1:-256}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" zub_bench

work="$(mktemp -d /tmp/zub-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
# words drawn from a small vocabulary: compresses about as well as documents do
python3 - "$work/input.txt" "$MB" <<'PY'
import random, sys
rng = random.Random(7)
words = [w for w in open("/usr/share/dict/words", encoding="utf-8", errors="ignore").read().split()[:5000]] \
    if __import__("os").path.exists("/usr/share/dict/words") else \
    ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 10))) for _ in range(5000)]
target = int(sys.argv[2]) * 1024 * 1024
with open(sys.argv[1], "w") as out:
    written = 0
    while written < target:
        line = " ".join(rng.choice(words) for _ in range(12)) + "\n"
        block = line * 1 + "".join(" ".join(rng.choice(words) for _ in range(12)) + "\n" for _ in range(2000))
        out.write(block)
        written += len(block)
PY
truncate -s "${MB}M" "$work/input.txt"

ours="$(run_bench zub_bench.exe "Z:$work/input.txt" "Z:$work")"
ours_write="$(echo "$ours" | awk '$1 == "zub-write" {print $2}')"
ours_read="$(echo "$ours" | awk '$1 == "zub-read" {print $2}')"
ours_size="$(echo "$ours" | awk '$1 == "zub-size" {print $2}')"

key=000102030405060708090a0b0c0d0e0f
seconds() { local s; s=$(date +%s.%N); "$@"; echo "$(date +%s.%N) - $s" | bc; }
pipe_write() { gzip -3 -c "$work/input.txt" | openssl enc -aes-128-cbc -K $key -iv $key -out "$work/pipe.bin"; }
pipe_read() { openssl enc -d -aes-128-cbc -K $key -iv $key -in "$work/pipe.bin" | gzip -d -c > "$work/back.txt"; }
theirs_write="$( { seconds pipe_write; } )"
theirs_read="$( { seconds pipe_read; } )"
cmp -s "$work/input.txt" "$work/back.txt" || { echo "the pipeline did not round-trip"; exit 1; }

echo "$MB MB of text; build: $ARCH under Wine; gzip -3 | openssl enc -aes-128-cbc native"
awk -v a="$ours_write" -v b="$theirs_write" -v c="$ours_read" -v d="$theirs_read" \
    -v s="$ours_size" -v p="$(stat -c %s "$work/pipe.bin")" 'BEGIN {
  printf "write  ours %7.2f s  pipeline %7.2f s  ratio %5.2f\n", a, b, b / a
  printf "read   ours %7.2f s  pipeline %7.2f s  ratio %5.2f\n", c, d, d / c
  printf "sizes  ours %d bytes, pipeline %d bytes\n", s, p }'
