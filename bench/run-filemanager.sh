#!/bin/bash
# The file manager's working copy against 7-Zip on the same files: a container of 10,000 small
# files in 20 folders filled by an add and saved against `7z a` of a .7z with the same files
# (AES-256, encrypted headers, same password); opened and listed (open plus a walk of the
# working folder) against `7z l`; extracted completely into a folder against `7z x`. The add
# alone is also set against `cp -r` of the same folders. Prints for each the times and their
# factor (ours / theirs: below 1 means ours is faster) beside the floor: a bare copy of the same
# files under Wine with the fewest calls a copy makes, below which no add, open or extract of
# them can go while each file is a file of the host (a file's creation alone costs Wine some
# hundred microseconds). 7z comes from Debian's "7zip" or "p7zip-full" package; without it only
# the copy is compared and the script ends with 0.
# The same steps are also set against 7za.exe under the same Wine (bench/setup-peers.sh).
# Builds first.
#   bench/run-filemanager.sh [files]
set -euo pipefail
FILES="${1:-10000}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" filemanager_bench

erase_work filemanager-bench   # the close shreds: in the prefix without a drive onto the host
work="$WORK"
trap 'rm -rf "$work"' EXIT
password="bench-password"
python3 - "$work/tree" "$FILES" <<'PY'
import os, random, sys
tree, files = sys.argv[1], int(sys.argv[2])
rng = random.Random(11)
words = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 10))) for _ in range(3000)]
for i in range(files):
    folder = os.path.join(tree, "d%02d" % (i * 20 // files))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%05d.txt" % i), "w") as out:
        out.write(" ".join(rng.choice(words) for _ in range(rng.randint(20, 300))))
PY

field() { echo "$1" | awk -v n="$2" '$1 == n {print $2}'; }
floor=""
# ratio <what> <ours> <theirs> <who>: both times, ours / theirs, and Wine's floor beside them
ratio() {
  awk -v a="$2" -v b="$3" -v what="$1" -v who="$4" -v f="$floor" 'BEGIN {
    printf "%-8s ours %7.3f s  %-6s %7.3f s  ours/theirs %6.2f", what, a, who, b, a / b
    if (f != "") printf "  (Wine floor %7.3f s, %6.2f x theirs)", f, f / b
    printf "\n" }'
}

echo "build: $ARCH under Wine; 7z and cp native; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
mkdir -p "$work/scratch"
ours="$(run_bench filemanager_bench.exe "$(winpath "$work/tree")" "$(winpath "$work/scratch")" "$password")"
echo "$(field "$ours" fm-files) entries; container $(field "$ours" fm-size) bytes; add $(field "$ours" fm-add) s, save $(field "$ours" fm-save) s, close $(field "$ours" fm-close) s"
echo "Wine floor: a bare copy of the files $(field "$ours" fm-floor) s"

copy_tree() { rm -rf "$work/copy"; mkdir -p "$work/copy"; cp -r "$work/tree/." "$work/copy/"; }
floor="$(field "$ours" fm-floor)"
ratio "add" "$(field "$ours" fm-add)" "$(best_of_three copy_tree)" "cp -r"

# the same-Wine peer: 7za.exe (bench/setup-peers.sh) on the same files, which pays Wine's cost per
# file as ours does; its ratio is its time (less its program start: ours are timed inside a
# running program) / ours (above 1: ours is faster), against a goal of 1
versus_sevenza() {
  awk -v a="$2" -v b="$3" -v what="$1" 'BEGIN {
    printf "%-8s ours %7.3f s  7za.exe %7.3f s  7za/ours %5.2f  goal >= 1.0  %s\n", what, a, b, b / a, (b / a >= 1 ? "ok" : "BELOW GOAL") }'
}
if have_sevenza "no same-Wine peer"; then
  add_7za() { rm -f "$work/bench-wine.7z"; (cd "$work/tree" && sevenza a -t7z -mhe=on -p"$password" "$(win "$work/bench-wine.7z")" .); }
  list_7za() { sevenza l -p"$password" "$(win "$work/bench-wine.7z")"; }
  extract_7za() { rm -rf "$work/x7w"; sevenza x -p"$password" -y "-o$(win "$work/x7w")" "$(win "$work/bench-wine.7z")"; }
  versus_sevenza "add+save" "$(echo "$(field "$ours" fm-add) + $(field "$ours" fm-save)" | bc)" "$(sevenza_seconds add_7za)"
  versus_sevenza open "$(field "$ours" fm-open)" "$(sevenza_seconds list_7za)"
  versus_sevenza extract "$(field "$ours" fm-extract)" "$(sevenza_seconds extract_7za)"
  rm -rf "$work/x7w" "$work/bench-wine.7z"
fi

sevenzip="$(command -v 7z || command -v 7zz || true)"
if [ -z "$sevenzip" ]; then
  echo "$(peer_missing 7z): no comparison with it"
  printf "open     ours %7.3f s\nextract  ours %7.3f s\n" "$(field "$ours" fm-open)" "$(field "$ours" fm-extract)"
  exit 0
fi
add_7z() { rm -f "$work/bench.7z"; (cd "$work/tree" && "$sevenzip" a -t7z -mhe=on -p"$password" "$work/bench.7z" .); }
added="$(best_of_three add_7z)"
echo "7z archive $(stat -c %s "$work/bench.7z") bytes"
ours_added="$(echo "$(field "$ours" fm-add) + $(field "$ours" fm-save)" | bc)"
ratio "add+save" "$ours_added" "$added" "7z a"
list_7z() { "$sevenzip" l -p"$password" "$work/bench.7z"; }
extract_7z() { rm -rf "$work/x7"; "$sevenzip" x -p"$password" -o"$work/x7" "$work/bench.7z"; }
ratio open "$(field "$ours" fm-open)" "$(best_of_three list_7z)" "7z l"
ratio extract "$(field "$ours" fm-extract)" "$(best_of_three extract_7z)" "7z x"
