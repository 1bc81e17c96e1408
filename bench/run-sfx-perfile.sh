#!/bin/bash
# The self-extracting program's time per file: packages of 1,000, 3,000 and 10,000 files of
# 1 KiB, in one folder and in 20 folders, extracted by the program (command path, under Wine),
# against 7za.exe (bench/setup-peers.sh puts it in build/peers/) extracting a 7z archive of the
# same files with AES and encrypted headers under the same Wine. Each pair runs pinned to the same
# two cores. Prints seconds, milliseconds per file and the ratio to 7za.exe.
#   bench/run-sfx-perfile.sh [counts...]
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" sfxforge_bench SfxStub

have_sevenza "nothing to compare with" >&2 || exit 1
work="$(mktemp -d "$ROOT/build/sfx-perfile.XXXXXX")"
trap 'rm -rf "$work"' EXIT
field() { echo "$1" | awk -v n="$2" '$1 == n {print $2}'; }
cores="${BENCH_CORES:-2,3}"
wine_run() { taskset -c "$cores" "$ROOT/cmake/wine-run-$ARCH.sh" "$@"; }
echo "build: $ARCH under Wine; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); pinned to cores $cores"
printf '%-8s %-10s %9s %9s %9s %9s %7s\n' files layout "ours s" "ms/file" "7za s" "ms/file" ratio
for count in "${@:-1000 3000 10000}"; do
  for layout in flat folders; do
    set_dir="$work/$layout-$count"
    python3 - "$set_dir" "$count" "$layout" <<'PY'
import os, sys
root, count, layout = sys.argv[1], int(sys.argv[2]), sys.argv[3]
for i in range(count):
    folder = os.path.join(root, "d%02d" % (i % 20)) if layout == "folders" else root
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%05d.txt" % i), "wb") as out:
        out.write(os.urandom(512) + b"x" * 512)
PY
    run_bench sfxforge_bench.exe "Z:$set_dir/" "$(win "$work/p.zub")" "$(win "$work/p.exe")" >/dev/null
    ours="$(seconds wine_run "$work/p.exe" decrypt -pwd=P "-targetdir=$(win "$work/out")\\")"
    diff -r "$set_dir" "$work/out" >/dev/null || { echo "$layout $count: the program's files differ" >&2; exit 1; }
    (cd "$set_dir" && wine_run "$SEVENZA" a -pP -mhe=on -mx=1 "$(win "$work/p.7z")" . >/dev/null)
    peer="$(seconds wine_run "$SEVENZA" x -pP -y "-o$(win "$work/out7")" "$(win "$work/p.7z")")"
    diff -r "$set_dir" "$work/out7" >/dev/null || { echo "$layout $count: 7za's files differ" >&2; exit 1; }
    printf '%-8s %-10s %9.2f %9.2f %9.2f %9.2f %7.2f\n' "$count" "$layout" "$ours" \
      "$(echo "$ours * 1000 / $count" | bc -l)" "$peer" "$(echo "$peer * 1000 / $count" | bc -l)" \
      "$(echo "$ours / $peer" | bc -l)"
    rm -rf "$set_dir" "$work/out" "$work/out7" "$work/p.zub" "$work/p.exe" "$work/p.7z"
  done
done
