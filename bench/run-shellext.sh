#!/bin/bash
# Explorer's cost of TavrixSE's context menu: menus per second for one file against Wine's own
# item menu, and one Initialize of a new handler with a selection of many names (a search's
# results handed over at once), which must take time in proportion to the names. Builds first.
#   bench/run-shellext.sh [names, 100000] [seconds per side, 3]
set -euo pipefail
NAMES="${1:-100000}"
SECONDS_PER_SIDE="${2:-3}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" shellext_bench TavrixSE Tavrix resources
WORK="$(mktemp -d "$ROOT/build/shellext-bench.XXXXXX")"   # a folder of its own: runs side by side do not meet
trap 'rm -rf "$WORK"' EXIT
echo "menu text" >"$WORK/selected file.txt"
# Wine sees the host's files through drive Z:
winpath() { echo "Z:$1" | tr '/' '\\'; }
echo "build: $ARCH under Wine ($("$ROOT/scripts/i686-run.sh" --mode 2>/dev/null || echo native) for i686)"
run_bench shellext_bench.exe "$(winpath "$TREE/programs/Tavrix/TavrixSE.dll")" "$(winpath "$WORK/selected file.txt")" \
  "$SECONDS_PER_SIDE" "$NAMES"
