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
# (a tree configured before the source was fetched learns of it in the build)
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" xml_bench resource_bench
echo "build: $ARCH under Wine"
run_bench xml_bench.exe "$RUNS"
run_bench resource_bench.exe
