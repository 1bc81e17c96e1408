# Sourced by the bench/run-*.sh scripts: builds the tree and the given benchmark targets (a tree
# configured before a target existed learns of it here) and sets ROOT, TREE and ARCH. With
# BENCH_TREE set (e.g. build/x86_64) only the targets are built, in that tree as it is.
#   . "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" <target>...
# Then run_bench <program.exe> [args...] runs bench/<program.exe> under Wine, output without CRs.
# The builds print nothing; one that fails ends the script with its errors on stderr.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The tools compared with run natively; bench/peers.txt names the Debian package of each and
# bench/setup-peers.sh installs them. A script names the ones it cannot do without in
# BENCH_NEEDS (e.g. BENCH_NEEDS="7z openssl") before sourcing this file: a missing one ends it
# here, before anything is built. bc is needed by the timings below.
peer_missing() {
  local package
  package="$(awk -v c="$1" '!/^#/ && $1 == c {print $2; exit}' "$ROOT/bench/peers.txt")"
  echo "$1 is not installed (Debian package ${package:-unknown}; bench/setup-peers.sh installs every peer)"
}
# need_peers <command>...: each missing command named with its package on stderr, then the end
need_peers() {
  local command missing=0
  for command in "$@"; do
    command -v "$command" >/dev/null && continue
    echo "$(basename "$0"): $(peer_missing "$command")" >&2
    missing=1
  done
  [ "$missing" = 0 ] || exit 1
}
# have_peer <command> <what is left out without it>: true when the command is installed, else
# says which peer is missing and what is left out
have_peer() {
  command -v "$1" >/dev/null && return 0
  echo "$(peer_missing "$1"): $2"
  return 1
}
# shellcheck disable=SC2086 # a list of command names
need_peers bc ${BENCH_NEEDS:-}
# quietly <what> <command...>: the command's output kept aside; on failure its errors (from the
# first failed step on, else its last lines) go to stderr and the script ends
quietly() {
  local what="$1" log status=0; shift
  log="$(mktemp /tmp/bench-build.XXXXXX)"
  "$@" >"$log" 2>&1 || status=$?
  if [ "$status" != 0 ]; then
    echo "$what failed (exit code $status):" >&2
    if grep -q '^FAILED: ' "$log"; then sed -n '/^FAILED: /,$p' "$log" | head -n 80 >&2; else tail -n 40 "$log" >&2; fi
    rm -f "$log"
    exit 1
  fi
  QUIETLY_OUTPUT="$(cat "$log")"
  rm -f "$log"
}
if [ -n "${BENCH_TREE:-}" ]; then
  TREE="$(cd "$BENCH_TREE" && pwd)"
else
  quietly "scripts/build.sh" "$ROOT/scripts/build.sh"
  TREE="$(tail -n 1 <<<"$QUIETLY_OUTPUT")"
fi
ARCH="$(basename "$TREE")"; ARCH="${ARCH%-bench}"   # build/x86_64-bench is an x86_64 tree
# The x86_64 tree of build.sh checks and is optimised less (VELMORAK_CHECK_BUILD): where the
# benchmarks run on x86_64 they get a tree of their own, build/x86_64-bench, at full optimisation,
# with its libraries and programs built as the check tree has them.
if [ -z "${BENCH_TREE:-}" ] && grep -qx 'VELMORAK_CHECK_BUILD:BOOL=ON' "$TREE/CMakeCache.txt"; then
  TREE="$ROOT/build/$ARCH-bench"
  . "$ROOT/scripts/tree-settings.sh"
  if [ ! -f "$TREE/CMakeCache.txt" ] || [ "$(cat "$TREE/.toolchain-key" 2>/dev/null)" != "$(tree_key "$ARCH")" ]; then
    rm -rf "$TREE"
    quietly "configuring $TREE" configure_tree "$ARCH" "$TREE" \
      -DVELMORAK_BUILD_TESTS=ON -DVELMORAK_TESTS_ON_DEMAND=ON -DVELMORAK_CHECK_BUILD=OFF
  fi
  quietly "the build of $TREE" cmake --build "$TREE" -j"$(nproc)"
fi
quietly "cmake of $TREE" cmake "$TREE"
quietly "the build of $*" cmake --build "$TREE" --target "$@"
run_bench() { local program="$1"; shift; "$ROOT/cmake/wine-run-$ARCH.sh" "$TREE/bench/$program" "$@" | tr -d '\r'; }
# The same-Wine peer of the per-file benchmarks: 7za.exe of the npm package 7zip-bin, which
# bench/setup-peers.sh unpacks into build/peers (the 32-bit program for the i686 build, the 64-bit
# one for x86_64). have_sevenza <what is left out without it> says so when it is missing, and
# measures its start otherwise (SEVENZA_START);
# sevenza <args...> runs it under the benchmark's Wine, its output dropped.
SEVENZA="$ROOT/build/peers/7zip-bin/win/$([ "$ARCH" = x86_64 ] && echo x64 || echo ia32)/7za.exe"
have_sevenza() {
  if [ -f "$SEVENZA" ]; then
    # Wine's start of the program: 7za.exe listing its formats, the least of three
    SEVENZA_START="$(best_of_three sevenza i)"
    return 0
  fi
  echo "no 7za.exe (bench/setup-peers.sh installs it): $1"
  return 1
}
# (in the shared prefix, also beside a benchmark that erases: 7za.exe erases nothing, and its
# files are reached through Z: wherever they lie)
sevenza() { env -u VELMORAK_ERASES "$ROOT/cmake/wine-run-$ARCH.sh" "$SEVENZA" "$@" >/dev/null; }
# sevenza_seconds <command...>: the seconds a command that starts 7za.exe once takes, less
# Wine's start of the program (measured by have_sevenza), for setting it against our steps that
# are timed inside a running program
sevenza_seconds() {
  local t; t="$(seconds "$@")"
  echo "t = $t - $SEVENZA_START; if (t < 0.001) t = 0.001; t" | bc
}
# win <host path>: the path as Wine programs see it (drive Z:)
win() { echo "Z:${1//\//\\}"; }
# erase_work <name>: for a benchmark that erases or shreds. Its runs go to the prefix that has no
# drive onto the host (VELMORAK_ERASES, cmake/wine-run.sh), and WORK becomes a new folder on that
# prefix's drive C: (in the build folder: the file system of the build tree); winpath names a file
# below it as the programs see it. The caller removes WORK at its end.
erase_work() {
  export VELMORAK_ERASES=1
  local prefix
  prefix="$("$ROOT/cmake/wine-run-$ARCH.sh" --prefix)"
  ERASE_DRIVE_C="$prefix/drive_c"
  WORK="$(mktemp -d "$ERASE_DRIVE_C/$1.XXXXXX")"
}
winpath() {
  case "$1" in "$ERASE_DRIVE_C"/*) ;; *) echo "winpath: $1 is not on the prefix's drive C:" >&2; return 1 ;; esac
  echo "C:${1#"$ERASE_DRIVE_C"}" | tr '/' '\\'
}
# seconds <command...>: the seconds the command takes, its output dropped; best_of_three the
# least of three runs.
seconds() { local s; s=$(date +%s.%N); "$@" >/dev/null; echo "$(date +%s.%N) - $s" | bc; }
best_of_three() {
  local best="" t
  for _ in 1 2 3; do
    t="$(seconds "$@")"
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best="$t"; fi
  done
  echo "$best"
}
# keepass_xml <file> <records>: the records of the password benchmarks as KeePass XML, for
# keepassxc-cli import: title "Entry %05d", user name "user%05d", password "pw-%05d-secret",
# URL "https://site%05d.example/login".
keepass_xml() {
  python3 - "$1" "$2" <<'PY'
import base64, sys
path, count = sys.argv[1], int(sys.argv[2])
def uuid(n): return base64.b64encode(n.to_bytes(16, "little")).decode()
with open(path, "w", encoding="utf-8") as out:
    out.write('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<KeePassFile><Meta><DatabaseName>bench'
              '</DatabaseName></Meta><Root><Group><UUID>%s</UUID><Name>Root</Name>\n' % uuid(1 << 100))
    for i in range(count):
        out.write('<Entry><UUID>%s</UUID><String><Key>Title</Key><Value>Entry %05d</Value></String>'
                  '<String><Key>UserName</Key><Value>user%05d</Value></String>'
                  '<String><Key>Password</Key><Value>pw-%05d-secret</Value></String>'
                  '<String><Key>URL</Key><Value>https://site%05d.example/login</Value></String></Entry>\n'
                  % (uuid(i + 1), i, i, i, i))
    out.write('</Group></Root></KeePassFile>\n')
PY
}
