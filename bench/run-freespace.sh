#!/bin/bash
# Speed of the free-space fill of the secure-deletion engine, in one run on one 216 MiB volume
# mounted for it (shredding/tests/drive-volume.sh): the engine's fill
# (scheme 0, option 0x100) through a drive letter that Wine's mount manager gives a folder of the
# volume, against `dd if=/dev/zero of=<volume>/fill bs=132096 oflag=direct` until the volume is
# full, and against secure-delete's `sfill -l -l` when it is installed. Prints each ratio (ours /
# theirs; times: above 1 is slower). Mounting needs root: where it is refused the benchmark says
# so and ends with 0. Builds first.
#   bench/run-freespace.sh
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ -z "${VELMORAK_DRIVE_VOLUME:-}" ]; then
  # the volume is mounted for this script, which runs again inside
  rc=0
  "$HERE/../shredding/tests/drive-volume.sh" "$HERE/run-freespace.sh" || rc=$?
  [ "$rc" = 77 ] && rc=0   # mounting refused: said so, nothing to compare
  exit "$rc"
fi
VOL="$VELMORAK_DRIVE_VOLUME"
MNT="$(dirname "$VOL")"
. "$HERE/bench-common.sh" shred_bench
free_bytes() { df -B1 --output=avail "$MNT" | tail -1 | tr -d ' '; }
seconds_since() { echo "$(date +%s.%N) - $1" | bc -l; }
ratio() {  # name, ours, theirs, unit text
  awk -v n="$1" -v a="$2" -v b="$3" -v u="$4" 'BEGIN {
    printf "%-34s ours %8.2f  theirs %8.2f  %s  ratio %5.2f\n", n, a, b, u, a / b }'
}
echo "build: $ARCH under Wine; volume: 216 MiB tmpfs, $(free_bytes) bytes free"

before="$(free_bytes)"
out="$(run_bench shred_bench.exe fill "$VOL")"
ours="$(awk '$1 == "seconds" {print $2}' <<<"$out")"
ours_bytes="$(awk '$1 == "free_bytes" {print $2}' <<<"$out")"
[ -n "$ours" ] || { echo "the engine's fill failed: $out" >&2; exit 1; }
left="$(ls -A "$VOL")"
[ -z "$left" ] || echo "WARNING: the fill left behind: $left"
[ "$(free_bytes)" -ge "$before" ] || echo "WARNING: the free space is not back: $(free_bytes) of $before bytes"

start=$(date +%s.%N)
dd if=/dev/zero of="$VOL/fill" bs=132096 oflag=direct 2>/dev/null || true   # ends on the full volume
dd_seconds="$(seconds_since "$start")"
dd_bytes="$(stat -c %s "$VOL/fill")"
rm -f "$VOL/fill"
ratio "fill vs dd, time" "$ours" "$dd_seconds" "s"
ratio "fill vs dd, volume filled" "$(echo "$ours_bytes / 1048576" | bc -l)" "$(echo "$dd_bytes / 1048576" | bc -l)" "MiB"

if have_peer sfill "the sfill comparison is skipped"; then
  start=$(date +%s.%N)
  sfill -l -l "$VOL" >/dev/null 2>&1 || true
  ratio "fill vs sfill -l -l, time" "$ours" "$(seconds_since "$start")" "s"
fi
