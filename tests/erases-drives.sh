#!/bin/bash
# The prefixes of the tests that erase (cmake/wine-run.sh, VELMORAK_ERASES) accept one drive
# that leads out of them, Y: onto the build tree of their flavour, and only while no symbolic
# link in that tree leads out of it; any other drive that leads out refuses the run.
#   erases-drives.sh <arch>
# Runs a copy of cmake/wine-run.sh in a scratch checkout (its build tree build/<arch>) with a
# prefix whose markers say it is made, so that "--init" runs the checks alone and no Wine
# starts; the real build tree, where other entries run at the same time, is never touched.
set -uo pipefail
arch="$1"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/velmorak-erases-drives.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
checkout="$scratch/checkout"
tree="$checkout/build/$arch"
host="$scratch/host"            # stands for the host's files
prefix="$checkout/build/wineprefix-erases"
mkdir -p "$checkout/cmake" "$tree/tests" "$host" "$prefix/dosdevices" "$prefix/drive_c/mounted"
cp "$ROOT/cmake/wine-run.sh" "$checkout/cmake/"
echo host >"$host/keep.txt"
touch "$prefix/.prefix-ready-v1" "$prefix/.shell-folders-plain-v1" "$prefix/.no-host-drive-v1"
ln -s ../drive_c "$prefix/dosdevices/c:"

failures=0
# run <expected status> <case> [expected text]: wine-run.sh --init in the erases prefix
run() {
  local want="$1" name="$2" text="${3:-}" out rc
  out="$(VELMORAK_ARCH="$arch" VELMORAK_ERASES=1 WINEPREFIX="$prefix" "$checkout/cmake/wine-run.sh" --init 2>&1)"
  rc=$?
  if [ "$rc" != "$want" ]; then
    echo "FAIL: $name: exit status $rc, expected $want"; echo "$out" | sed 's/^/  /'; failures=$((failures + 1))
  elif [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL: $name: the message does not name \"$text\""; echo "$out" | sed 's/^/  /'; failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}
drive() { readlink "$prefix/dosdevices/$1" 2>/dev/null; }
reset_drives() { find "$prefix/dosdevices" -maxdepth 1 -name '?:' ! -name c: -delete; }

run 0 "a run makes drive Y: onto the build tree"
[ "$(drive y:)" = "$tree" ] || { echo "FAIL: drive Y: leads to '$(drive y:)', not to $tree"; failures=$((failures + 1)); }

ln -s tests "$tree/inside"
ln -s .. "$tree/tests/up-to-the-tree"
run 0 "links that stay inside the tree are accepted"

ln -s "$host" "$tree/tests/host"
run 1 "a link in the tree onto a folder outside it is refused" "$tree/tests/host -> $host"
rm "$tree/tests/host"

ln -s "$host/keep.txt" "$tree/keep.txt"
run 1 "a link in the tree onto a file outside it is refused" "$tree/keep.txt -> $host/keep.txt"
rm "$tree/keep.txt"

ln -s ../../.. "$tree/tests/above"
run 1 "a link in the tree onto the folder above it is refused" "$tree/tests/above"
rm "$tree/tests/above"

ln -s "$host" "$scratch/hop"
ln -s "$scratch/hop" "$tree/tests/two-hops"
run 1 "a link in the tree that leads out through another link is refused" "$tree/tests/two-hops -> $host"
rm "$tree/tests/two-hops"

run 0 "the tree without links out is accepted again"

reset_drives
ln -s "$host" "$prefix/dosdevices/y:"
run 1 "drive Y: onto another folder than the build tree is refused" "(y: )"

reset_drives
ln -s "$host" "$prefix/dosdevices/x:"
run 1 "another drive onto a folder of the host is refused" "(x: )"

reset_drives
mkdir -p "$host/clean"
ln -s "$host/clean" "$prefix/dosdevices/x:"
run 1 "another drive onto a folder without links, outside the prefix, is refused" "(x: )"

reset_drives
ln -s ../drive_c/mounted "$prefix/dosdevices/m:"
run 0 "a drive onto a folder inside the prefix is accepted"

[ "$(cat "$host/keep.txt")" = host ] || { echo "FAIL: the host's file changed"; failures=$((failures + 1)); }
echo "$failures case(s) failed"
[ "$failures" = 0 ]
