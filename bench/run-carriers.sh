#!/bin/bash
# Times the carriers against other tools on the same files, in one run, and prints each ratio
# (ours / theirs, lower is faster):
#   F5 at its largest payload into a 12-megapixel JPEG, and extraction, against steghide
#   (Debian's steghide at its own largest payload for the same cover);
#   1 MB hidden in 100 MB BMP and WAV carriers against cp of the same file.
# Builds first. Needs steghide (apt-get install steghide).
#   bench/run-carriers.sh [width height]
set -euo pipefail
WIDTH="${1:-4000}"; HEIGHT="${2:-3000}"
BENCH_NEEDS="steghide"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" carrier_bench

WORK="$(mktemp -d /tmp/carrier-bench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
BENCH() { run_bench carrier_bench.exe "$@"; }
winpath() { echo "Z:$1"; }
now() { date +%s.%N; }

BENCH jpeg-cover "$(winpath "$WORK/cover.jpg")" "$WIDTH" "$HEIGHT"
ours_f5="$(BENCH f5 "$(winpath "$WORK/cover.jpg")" "$(winpath "$WORK")")"
ours_lsb="$(BENCH lsb "$(winpath "$WORK")" 100 1)"
value() { echo "$1" | awk -v n="$2" -v f="$3" '$1 == n {print $f}'; }

# steghide at its own largest payload: start from the capacity it reports and shrink until the
# embedding succeeds (its figure is an estimate).
# (info also tries to extract with the passphrase given, finds nothing and fails: ignored)
capacity_kb="$( (steghide info -p x "$WORK/cover.jpg" 2>/dev/null || true) | awk '/capacity:/ {v=$2; u=$3; if (u=="MB") v*=1024; if (u=="Byte") v/=1024; print int(v)}')"
bytes=$((capacity_kb * 1024))
while :; do
  head -c "$bytes" /dev/urandom >"$WORK/secret.bin"
  start="$(now)"
  if steghide embed -q -f -Z -N -p benchpw -cf "$WORK/cover.jpg" -ef "$WORK/secret.bin" -sf "$WORK/stego.jpg" 2>/dev/null; then
    theirs_embed="$(echo "$(now) - $start" | bc)"; break
  fi
  bytes=$((bytes * 95 / 100))
  [ "$bytes" -gt 1024 ] || { echo "steghide embedding failed" >&2; exit 1; }
done
start="$(now)"
steghide extract -q -f -p benchpw -sf "$WORK/stego.jpg" -xf "$WORK/extracted.bin"
theirs_extract="$(echo "$(now) - $start" | bc)"
cmp -s "$WORK/secret.bin" "$WORK/extracted.bin" || { echo "steghide extraction differs" >&2; exit 1; }

# cp of a 100 MB file, the plain read-modify-write copy the LSB carriers are measured against;
# once more with the copy flushed to disk, as the carriers flush theirs before replacing
head -c $((100 * 1024 * 1024)) /dev/urandom >"$WORK/plain.bin"
start="$(now)"; cp "$WORK/plain.bin" "$WORK/copy.bin"; theirs_cp="$(echo "$(now) - $start" | bc)"
rm -f "$WORK/copy.bin"
start="$(now)"; cp "$WORK/plain.bin" "$WORK/copy.bin"; sync "$WORK/copy.bin"; theirs_cp_sync="$(echo "$(now) - $start" | bc)"

line() {   # name, ours (s), theirs (s), note
  awk -v n="$1" -v a="$2" -v b="$3" -v note="$4" 'BEGIN {
    printf "%-14s ours %8.3f s  theirs %8.3f s  ratio %6.2f  %s\n", n, a, b, a / b, note }'
}
echo "build: $ARCH under Wine; cover ${WIDTH}x${HEIGHT}; steghide $(steghide --version | awk 'NR==1 {print $3}') native"
echo "payloads: F5 $(value "$ours_f5" f5-embed 3) bytes, steghide $bytes bytes; LSB 1 MiB into 100 MiB"
line f5-embed "$(value "$ours_f5" f5-embed 2)" "$theirs_embed" "vs steghide embed"
line f5-extract "$(value "$ours_f5" f5-extract 2)" "$theirs_extract" "vs steghide extract"
line bmp-embed "$(value "$ours_lsb" bmp-embed 2)" "$theirs_cp" "vs cp"
line bmp-embed "$(value "$ours_lsb" bmp-embed 2)" "$theirs_cp_sync" "vs cp + sync"
line wav-embed "$(value "$ours_lsb" wav-embed 2)" "$theirs_cp" "vs cp"
line wav-embed "$(value "$ours_lsb" wav-embed 2)" "$theirs_cp_sync" "vs cp + sync"
line bmp-extract "$(value "$ours_lsb" bmp-extract 2)" "$theirs_cp" "vs cp"
line wav-extract "$(value "$ours_lsb" wav-extract 2)" "$theirs_cp" "vs cp"
