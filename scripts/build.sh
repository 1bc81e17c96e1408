#!/bin/bash
# Configures and builds both trees: build/i686 (the 32-bit deliverables, with every test program)
# and build/x86_64 (the same sources for 64-bit Windows, with the test programs of its suite,
# scripts/x86_64-tests.txt; others are built when asked for by name). A tree is
# configured afresh when the toolchain files or the generator changed since it was configured, so
# that new compiler flags reach it. Prints the folder of the tree that runs without emulation on this
# machine (i686 where the kernel runs 32-bit programs, see test-arch.sh) on its last line.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$ROOT/scripts/tree-settings.sh"
command -v ccache >/dev/null && { ccache --max-size=20G >/dev/null 2>&1 || true; }
configure_and_build() {   # <arch>
  local tree="$ROOT/build/$1"
  if [ -f "$tree/CMakeCache.txt" ] && [ "$(cat "$tree/.toolchain-key" 2>/dev/null)" != "$(tree_key "$1")" ]; then
    rm -rf "$tree/CMakeCache.txt" "$tree/CMakeFiles" "$tree/Makefile" "$tree/build.ninja"
  fi
  if [ ! -f "$tree/CMakeCache.txt" ] || ! grep -qx 'VELMORAK_BUILD_TESTS:BOOL=ON' "$tree/CMakeCache.txt"; then
    configure_tree "$1" "$tree" -DVELMORAK_BUILD_TESTS=ON >/dev/null
  fi
  cmake --build "$tree" -j"$(nproc)" >&2
  # a tree that builds its test programs on demand (x86_64) makes those its suite runs
  if grep -qx 'VELMORAK_TESTS_ON_DEMAND:BOOL=ON' "$tree/CMakeCache.txt"; then
    local programs
    mapfile -t programs < <(python3 "$ROOT/scripts/x86_64-tests.py" programs "$tree")
    [ ${#programs[@]} -eq 0 ] || cmake --build "$tree" -j"$(nproc)" -- "${programs[@]}" >&2
  fi
}
configure_and_build i686
configure_and_build x86_64
echo "$ROOT/build/$("$ROOT/scripts/test-arch.sh")"
