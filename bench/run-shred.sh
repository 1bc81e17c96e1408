#!/bin/bash
# Speed of the secure-deletion engine, in one run on one file system (a folder of the build
# tree): a file shredded with scheme 1 (3 passes) against `shred -n 3 -u` and with scheme 0
# against `shred -n 1 -u`; Gutmann (35 passes) against secure-delete's `srm` (38 passes) per
# pass when srm is installed; the engine's random generator against reading /dev/urandom,
# which it must not fall below. Prints each ratio (ours / theirs, time ratios: above 1 is
# slower). Builds first.
#   bench/run-shred.sh [MiB of the large file, 1024] [MiB of the Gutmann file, 64]
set -euo pipefail
BIG_MB="${1:-1024}"
GUTMANN_MB="${2:-64}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" shred_bench
erase_work shred-bench   # a folder of its own (runs side by side do not meet) on the erasing prefix's C:
trap 'rm -rf "$WORK"' EXIT
make_file() { head -c "$(($2 << 20))" /dev/urandom >"$1"; sync "$1"; }
seconds_of() { local start end; start=$(date +%s.%N); "$@" >/dev/null; end=$(date +%s.%N); echo "$end - $start" | bc -l; }
ours() {   # <file> <mode>: the engine's seconds; a run that gives none ends the script with its output
  local out errors seconds
  errors="$(mktemp)"
  out="$(run_bench shred_bench.exe file "$(winpath "$1")" "$2" 2>"$errors")" || true
  seconds="$(awk '$1 == "seconds" {print $2}' <<<"$out")"
  if [ -z "$seconds" ]; then
    echo "shred_bench gave no time for scheme $2 on $1:" >&2; echo "$out" >&2; cat "$errors" >&2
  fi
  rm -f "$errors"
  [ -n "$seconds" ] && echo "$seconds"
}
ratio() {  # name, ours, theirs, unit text
  awk -v n="$1" -v a="$2" -v b="$3" -v u="$4" 'BEGIN {
    printf "%-34s ours %8.2f  theirs %8.2f  %s  ratio %5.2f\n", n, a, b, u, a / b }'
}
echo "build: $ARCH under Wine; shred $(shred --version | head -1 | awk '{print $NF}') native; file system $(stat -f -c %T "$WORK")"

make_file "$WORK/big" "$BIG_MB"
dod="$(ours "$WORK/big" 1)"
make_file "$WORK/big" "$BIG_MB"
shred3="$(seconds_of shred -n 3 -u "$WORK/big")"
ratio "scheme 1 vs shred -n 3 (${BIG_MB} MiB)" "$dod" "$shred3" "s"
make_file "$WORK/big" "$BIG_MB"
random="$(ours "$WORK/big" 0)"
make_file "$WORK/big" "$BIG_MB"
shred1="$(seconds_of shred -n 1 -u "$WORK/big")"
ratio "scheme 0 vs shred -n 1 (${BIG_MB} MiB)" "$random" "$shred1" "s"

if have_peer srm "the Gutmann comparison is skipped"; then
  make_file "$WORK/gutmann" "$GUTMANN_MB"
  gutmann="$(ours "$WORK/gutmann" 2)"
  make_file "$WORK/gutmann" "$GUTMANN_MB"
  srm38="$(seconds_of srm "$WORK/gutmann")"
  ratio "Gutmann vs srm, per pass (${GUTMANN_MB} MiB)" "$(echo "$gutmann / 35" | bc -l)" "$(echo "$srm38 / 38" | bc -l)" "s"
fi

generator="$(run_bench shred_bench.exe random 512 | awk '$1 == "bytes_per_second" {print $2}')"
# 512 MiB read in the writers' chunk size
start=$(date +%s.%N); dd if=/dev/urandom of=/dev/null bs=132096 count=4064 2>/dev/null; end=$(date +%s.%N)
urandom_rate="$(echo "132096 * 4064 / ($end - $start)" | bc -l)"
awk -v a="$generator" -v b="$urandom_rate" 'BEGIN {
  r = a / b; printf "%-34s ours %8.1f  theirs %8.1f  MB/s  ratio %5.2f  goal >= 1.0  %s\n",
    "generator vs /dev/urandom", a / 1e6, b / 1e6, r, (r >= 1 ? "ok" : "BELOW GOAL") }'
