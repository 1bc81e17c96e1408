#!/bin/bash
# Configures (once) and builds: build/i686 always (the 32-bit deliverables; with the tests when
# this machine runs them on i686), and build/x86_64 with the tests when they run there.
# Prints the folder of the tree whose tests run on its last line.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TEST_ARCH="$("$ROOT/scripts/test-arch.sh")"
configure_and_build() {   # <arch> <build tests ON|OFF>
  local tree="$ROOT/build/$1"
  if [ ! -f "$tree/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$1-w64-mingw32.cmake" \
          -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORAK_BUILD_TESTS="$2" >/dev/null
  fi
  cmake --build "$tree" -j"$(nproc)" >&2
}
if [ "$TEST_ARCH" = i686 ]; then
  configure_and_build i686 ON
else
  configure_and_build i686 OFF
  configure_and_build x86_64 ON
fi
echo "$ROOT/build/$TEST_ARCH"
