#!/bin/bash
# The private favorites store of 10,000 favourites in 100 folders: LoadStore and a one-edit
# SaveStore against a plain read of the same data in the same run: the favourites as .url files
# read by a walk with GetPrivateProfileStringW, and cat of the store file. Then the favourites
# folder's branch against that walk over the same files: FillFolder of as many .url files in 100
# folders and in one folder, and RefreshFolder after one new file in a folder of a tenth as
# many; the ratio must not grow with the folder. Last Convert of 1,000 .url favourites into the
# store and Decrypt back, against the walk over the same files plus one SaveStore of them: each
# command writes the store once, so each should cost about that much. Builds first.
#   bench/run-favorites.sh [favourites]
set -euo pipefail
COUNT="${1:-10000}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" favorites_bench
# the tree is a window: a private Xvfb when no display is set
. "$ROOT/scripts/xvfb.sh"

work="$(mktemp -d /tmp/favorites-bench.XXXXXX)"
trap 'rm -rf "$work"; [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null' EXIT
field() { echo "$1" | awk -v n="$2" '$1 == n {print $2}'; }
echo "build: $ARCH under Wine; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
ours="$(run_bench favorites_bench.exe "$COUNT" "Z:$work")"
load="$(field "$ours" favorites-load)"; save="$(field "$ours" favorites-save)"
walk="$(field "$ours" url-walk)"; bytes="$(field "$ours" store-bytes)"
cat_s="$(best_of_three cat "$work/favorites.zub")"
awk -v n="$COUNT" -v l="$load" -v s="$save" -v w="$walk" -v c="$cat_s" -v b="$bytes" 'BEGIN {
  printf "%d favourites in 100 folders, store %d bytes\n", n, b
  printf "  LoadStore              %8.3f s\n  SaveStore, one edit    %8.3f s\n", l, s
  printf "  .url walk (profile)    %8.3f s\n  cat of the store file  %8.3f s\n", w, c
  printf "  LoadStore / .url walk  %8.2f   SaveStore / .url walk  %8.2f\n", l / w, s / w
  printf "  LoadStore / cat        %8.0f   SaveStore / cat        %8.0f\n", l / c, s / c }'
fs="$(field "$ours" fill-spread)"; ws="$(field "$ours" walk-spread)"; ff="$(field "$ours" fill-flat)"
wf="$(field "$ours" walk-flat)"; rf="$(field "$ours" refresh)"; wr="$(field "$ours" walk-refresh)"
awk -v n="$COUNT" -v fs="$fs" -v ws="$ws" -v ff="$ff" -v wf="$wf" -v rf="$rf" -v wr="$wr" 'BEGIN {
  printf "favourites folder, %d .url files\n", n
  printf "  FillFolder, 100 folders   %8.3f s   walk %8.3f s   ratio %6.2f\n", fs, ws, fs / ws
  printf "  FillFolder, one folder    %8.3f s   walk %8.3f s   ratio %6.2f\n", ff, wf, ff / wf
  printf "  RefreshFolder, %5d + 1  %8.3f s   walk %8.3f s   ratio %6.2f\n", n / 10, rf, wr, rf / wr }'
cv="$(field "$ours" convert)"; dc="$(field "$ours" decrypt)"
cw="$(field "$ours" convert-walk)"; cs="$(field "$ours" convert-save)"
awk -v cv="$cv" -v dc="$dc" -v cw="$cw" -v cs="$cs" 'BEGIN {
  printf "settings commands, 1000 .url favourites in 10 folders\n"
  printf "  .url walk + one SaveStore %8.3f s\n", cw + cs
  printf "  Convert                   %8.3f s   ratio %6.2f\n", cv, cv / (cw + cs)
  printf "  Decrypt                   %8.3f s   ratio %6.2f\n", dc, dc / (cw + cs) }'
