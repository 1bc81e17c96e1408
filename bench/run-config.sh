#!/bin/bash
# Speed of the XML parser (against pugixml built for the same target from Debian's source
# package, fetched into build/pugixml and never committed), of string-table lookups and of icon
# loads from a resource archive. Builds first.
#   bench/run-config.sh [runs]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RUNS="${1:-5}"
PUGI="$ROOT/build/pugixml"
if ! ls "$PUGI"/pugixml-*/src/pugixml.cpp >/dev/null 2>&1; then
  mkdir -p "$PUGI"
  if (cd "$PUGI" && apt-get source --download-only pugixml >/dev/null 2>&1); then
    (cd "$PUGI" && tar xzf pugixml_*.orig.tar.gz)
  else
    echo "pugixml source not available: the XML parser is compared with a second run of its own"
  fi
fi
TREE="$("$ROOT/scripts/build.sh" 2>/dev/null | tail -1)"
ARCH="$(basename "$TREE")"
# a tree configured before the source was fetched does not know about it yet
cmake "$TREE" >/dev/null && cmake --build "$TREE" --target xml_bench resource_bench >/dev/null
echo "build: $ARCH under Wine"
"$ROOT/cmake/wine-run-$ARCH.sh" "$TREE/bench/xml_bench.exe" "$RUNS" | tr -d '\r'
"$ROOT/cmake/wine-run-$ARCH.sh" "$TREE/bench/resource_bench.exe" | tr -d '\r'
