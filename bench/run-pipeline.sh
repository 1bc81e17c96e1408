#!/bin/bash
# Speed of the variant serialiser (a keyed list of 100,000 variants) and of the compression
# stage at levels 3 and 9, compared with gzip -3 / gzip -9 on the very same bytes in the same
# run. Builds first.
#   bench/run-pipeline.sh [seconds per measurement]
set -euo pipefail
SECONDS_EACH="${1:-2}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" pipeline_bench

DATA="$(mktemp /tmp/pipeline-bench.XXXXXX)"
trap 'rm -f "$DATA"' EXIT
# Wine sees the host's root as drive Z:.
ours="$(run_bench pipeline_bench.exe "Z:$DATA" "$SECONDS_EACH")"
value() { echo "$ours" | awk -v n="$1" '$1 == n {print $2}'; }

# gzip's throughput: repeated until the time is spent, like the program's own measurements.
gzip_rate() {   # level, decompress flag
  local level="$1" packed runs=0 start now
  packed="$(mktemp /tmp/pipeline-bench-gz.XXXXXX)"
  gzip "-$level" -c "$DATA" > "$packed"
  start="$(date +%s.%N)"
  while :; do
    if [ "$2" = 1 ]; then gzip -dc "$packed" > /dev/null; else gzip "-$level" -c "$DATA" > /dev/null; fi
    runs=$((runs + 1))
    now="$(date +%s.%N)"
    awk -v a="$start" -v b="$now" -v s="$SECONDS_EACH" 'BEGIN {exit !(b - a >= s)}' && break
  done
  awk -v n="$(stat -c %s "$DATA")" -v r="$runs" -v a="$start" -v b="$now" -v p="$(stat -c %s "$packed")" \
    'BEGIN {printf "%.3f %d\n", n * r / (b - a) / 1e6, p}'
  rm -f "$packed"
}

echo "build: $ARCH under Wine; gzip $(gzip --version | head -1 | awk '{print $2}') native; $(nproc) cores"
printf "variants: build %.1f ms, serialise %.1f ms (%.2f M/s), parse %.1f ms (%.2f M/s), %.0f bytes\n" \
  "$(value variant-build-ms)" "$(value variant-serialise-ms)" "$(value variant-serialise-rate)" \
  "$(value variant-parse-ms)" "$(value variant-parse-rate)" "$(value variant-stream-bytes)"
size="$(value data-bytes)"
for level in 3 9; do
  read -r gz_pack gz_size <<<"$(gzip_rate "$level" 0)"
  read -r gz_unpack _ <<<"$(gzip_rate "$level" 1)"
  awk -v l="$level" -v a="$(value level$level-compress)" -v b="$gz_pack" -v c="$(value level$level-decompress)" \
      -v d="$gz_unpack" -v s="$(value level$level-size)" -v g="$gz_size" -v n="$size" 'BEGIN {
    printf "level %s compress   ours %8.1f MB/s  gzip %8.1f MB/s  ratio %5.2f\n", l, a, b, a / b
    printf "level %s decompress ours %8.1f MB/s  gzip %8.1f MB/s  ratio %5.2f\n", l, c, d, c / d
    printf "level %s size       ours %5.1f %%  gzip %5.1f %% of %d bytes\n", l, 100 * s / n, 100 * g / n, n }'
done
