#!/bin/bash
# Speed of the trace catalogue's erases, in a throw-away Wine prefix of its own (never the test
# prefixes), against bleachbit on identical copies in a scratch HOME:
#  - a browser-cache-style tree (FILES small files, 512 B to 16 KiB, in 256 hashed subfolders) in
#    the prefix's Windows temp folder, erased by Windows_TempFiles through the controller's
#    EraseTraces: its counting pass against `bleachbit --preview system.cache` (enumeration), the
#    whole erase (counting pass, then overwrite and delete) against
#    `bleachbit --clean --overwrite system.cache`, and `find -delete` as the plain floor;
#  - the MRU set (RecentDocs, OpenSaveMRU, UserAssist) erased by the Explorer traces against a
#    bare RegDeleteTreeW of the same keys (bleachbit's registry cleaners exist only on Windows).
# Prints each time and the ratio theirs / ours (above 1: ours is faster; goal >= 1.0 against
# bleachbit). Without bleachbit (Debian's package "bleachbit") it says so, skips those rows
# and exits 0. Builds first.
#   bench/run-tracecatalogue.sh [FILES, 50000] [registry rounds, 3]
set -euo pipefail
FILES="${1:-50000}"
ROUNDS="${2:-3}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" tracecatalogue_bench
scratch="$(mktemp -d "$ROOT/build/tracecatalogue-bench.XXXXXX")"
export WINEPREFIX="$scratch/prefix" HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/.local/share"
export XDG_CONFIG_HOME="$scratch/home/.config" XDG_CACHE_HOME="$scratch/home/.cache"
mkdir -p "$HOME"
cleanup() { WINEPREFIX="$scratch/prefix" wineserver -k 2>/dev/null || true; rm -rf "$scratch"; }
trap cleanup EXIT
"$ROOT/cmake/wine-run-$ARCH.sh" --init
rm -f "$WINEPREFIX/dosdevices/z:"

# make_tree <folder>: the same files every time (fixed seed)
make_tree() {
  python3 - "$1" "$FILES" <<'PY'
import hashlib, os, random, sys
root, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(48)
block = os.urandom(16384)
for i in range(count):
    name = hashlib.sha1(str(i).encode()).hexdigest()
    folder = os.path.join(root, name[:2])
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name[2:12] + "_0"), "wb") as f:
        f.write(block[: rng.randint(512, 16384)])
PY
}
seconds_of() { local start end; start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N); echo "$end - $start" | bc -l; }
row() {  # name, ours, theirs
  awk -v n="$1" -v a="$2" -v b="$3" 'BEGIN {
    r = b / a; printf "%-44s ours %8.2f s  theirs %8.2f s  ratio %5.2f  goal >= 1.0  %s\n", n, a, b, r, (r >= 1 ? "ok" : "BELOW GOAL") }'
}
floor_row() {
  awk -v n="$1" -v a="$2" -v b="$3" 'BEGIN { printf "%-44s ours %8.2f s  floor  %8.2f s  ratio %5.2f\n", n, a, b, b / a }'
}

temp="$WINEPREFIX/drive_c/windows/temp"
echo "build: $ARCH under Wine; $FILES files; file system $(stat -f -c %T "$scratch")"
make_tree "$temp/cache"
sync
out="$(WINEDEBUG=-all run_bench tracecatalogue_bench.exe temp)"
count="$(awk '$1 == "count_seconds" {print $2}' <<<"$out")"
erase="$(awk '$1 == "seconds" {print $2}' <<<"$out")"
left="$(find "$temp" -type f | wc -l)"
echo "Windows_TempFiles: $(awk '$1 == "steps" {print $2}' <<<"$out") counted steps, result $(awk '$1 == "result" {print $2}' <<<"$out"), $left files left"

make_tree "$scratch/floor"; sync
floor="$(seconds_of find "$scratch/floor" -delete)"
if have_peer bleachbit "its comparisons are skipped"; then
  make_tree "$HOME/.cache/bench"; sync
  preview="$(seconds_of bleachbit --preview system.cache)"
  clean="$(seconds_of bleachbit --clean --overwrite system.cache)"
  echo "bleachbit $(bleachbit --version 2>/dev/null | awk '/[Vv]ersion/ {print $NF; exit}'): $(find "$HOME/.cache" -type f | wc -l) files left"
  row "counting pass vs bleachbit --preview" "$count" "$preview"
  row "erase vs bleachbit --clean --overwrite" "$erase" "$clean"
fi
floor_row "erase vs find -delete (no overwrite)" "$erase" "$floor"

out="$(WINEDEBUG=-all run_bench tracecatalogue_bench.exe registry "$ROUNDS")"
ours="$(awk '$1 == "traces_seconds" {print $2}' <<<"$out")"
bare="$(awk '$1 == "bare_seconds" {print $2}' <<<"$out")"
floor_row "MRU set x$ROUNDS vs bare RegDeleteTreeW" "$ours" "$bare"
