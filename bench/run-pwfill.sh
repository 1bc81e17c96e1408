#!/bin/bash
# The form fill's answer to the agent against KeePassXC's command line, in one run: our
# GetHookURLData round trip (agent -> resident server -> the instance that holds the database
# open gives its password -> the server opens the database of 10,000 records, finds the URL,
# closes it -> answer) against `keepassxc-cli show` of one entry (open the KDBX, find the entry,
# print it) on a KDBX of the same records, imported from KeePass XML (not timed). The ratio is
# keepassxc-cli time / ours: above 1 means ours is faster. Both derive the database key on each
# round trip. keepassxc-cli comes from Debian's "keepassxc" package; without it only our time
# is printed and the script ends with 0. Builds first.
#   bench/run-pwfill.sh [records]
set -euo pipefail
RECORDS="${1:-10000}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" pwfill_bench
. "$ROOT/scripts/xvfb.sh"

work="$(mktemp -d /tmp/pwfill-bench.XXXXXX)"
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; [ -n "$XVFB_PID" ] && kill "$XVFB_PID"; rm -rf "$work"' EXIT
password="bench-password"
entry="$(printf %05d $((RECORDS / 2)))"
# the server starts the agent beside itself, and gives the database password only to its own
# program: the three processes run one program from one folder
cp "$TREE/bench/pwfill_bench.exe" "$work/pwfill_bench.exe"
cp "$TREE/bench/pwfill_bench.exe" "$work/PwFillAgent.exe"
wine_run() { "$ROOT/cmake/wine-run-$ARCH.sh" "$@"; }

echo "build: $ARCH under Wine; keepassxc-cli native; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
wine_run "$work/pwfill_bench.exe" hold "Z:$work/bench.zub" "$RECORDS" "$password" "Z:$work/ready" &
holder=$!
for _ in $(seq 600); do [ -f "$work/ready" ] && break; sleep 0.5; done
[ -f "$work/ready" ] || { echo "the database holder did not start"; exit 1; }
PWFILL_BENCH_URL="https://site$entry.example/login" PWFILL_BENCH_CALLS=5 PWFILL_BENCH_OUT="Z:$work/agent.txt" \
  wine_run "$work/pwfill_bench.exe" serve "Z:$work/bench.zub"
ours="$(tr -d '\r' <"$work/agent.txt")"
field() { echo "$1" | awk -v n="$2" '$1 == n {print $2}'; }
[ "$(field "$ours" pwfill-answer)" = "user$entry" ] || { echo "the agent got no answer: $ours"; exit 1; }
echo "$RECORDS records; our database $(stat -c %s "$work/bench.zub") bytes; agent got user$entry"

if ! have_peer keepassxc-cli "no comparison"; then
  printf "get   ours %7.3f s\n" "$(field "$ours" pwfill-get)"
  exit 0
fi
keepass_xml "$work/records.xml" "$RECORDS"
printf '%s\n%s\n' "$password" "$password" | keepassxc-cli import -q -p "$work/records.xml" "$work/bench.kdbx" >/dev/null 2>&1
kpx_show() { echo "$password" | keepassxc-cli show -q "$work/bench.kdbx" "Entry $entry"; }
[[ "$(kpx_show)" == *"user$entry"* ]] || { echo "keepassxc-cli did not show the entry"; exit 1; }
theirs="$(best_of_three kpx_show)"
awk -v a="$(field "$ours" pwfill-get)" -v b="$theirs" \
  'BEGIN { printf "get   ours %7.3f s  keepassxc-cli show %7.3f s  ratio %6.2f\n", a, b, b / a }'
