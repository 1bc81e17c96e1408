#!/bin/bash
# The password database against KeePassXC's command line on the same records: opening a
# database of 10,000 records (keepassxc-cli ls) and one edit (keepassxc-cli edit: open, change
# one entry's user name, save). keepassxc-cli imports the records once from KeePass XML into a
# KDBX (not timed); its key-derivation settings, whose cost is part of each of its runs, are
# printed with the ratios (keepassxc-cli time / ours: above 1 means ours is faster).
# keepassxc-cli comes from Debian's "keepassxc" package (apt-get install keepassxc); without it
# only our times are printed and the script ends with 0.
# Builds first.
#   bench/run-pwdb.sh [records]
set -euo pipefail
RECORDS="${1:-10000}"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" pwdb_bench

work="$(mktemp -d /tmp/pwdb-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
password="bench-password"
field() { echo "$1" | awk -v n="$2" '$1 == n {print $2}'; }
ratio() { awk -v a="$2" -v b="$3" -v what="$1" 'BEGIN { printf "%-5s ours %7.3f s  keepassxc-cli %7.3f s  ratio %6.2f\n", what, a, b, b / a }'; }

echo "build: $ARCH under Wine; keepassxc-cli native; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
ours="$(run_bench pwdb_bench.exe "$RECORDS" "Z:$work" "$password")"
echo "$RECORDS records; our database $(field "$ours" pwdb-size) bytes"

if ! have_peer keepassxc-cli "no comparison"; then
  printf "open  ours %7.3f s\nedit  ours %7.3f s\n" "$(field "$ours" pwdb-open)" "$(field "$ours" pwdb-edit)"
  exit 0
fi
keepass_xml "$work/records.xml" "$RECORDS"
printf '%s\n%s\n' "$password" "$password" | keepassxc-cli import -q -p "$work/records.xml" "$work/bench.kdbx" >/dev/null 2>&1
kpx_ls() { echo "$password" | keepassxc-cli ls -q "$work/bench.kdbx"; }
kpx_edit() { echo "$password" | keepassxc-cli edit -q -u changed "$work/bench.kdbx" "Entry $(printf %05d $((RECORDS / 2)))"; }
[ "$(kpx_ls | wc -l)" -eq "$RECORDS" ] || { echo "keepassxc-cli did not list the imported records"; exit 1; }
theirs_open="$(best_of_three kpx_ls)"
theirs_edit="$(best_of_three kpx_edit)"
info="$(echo "$password" | keepassxc-cli db-info -q "$work/bench.kdbx")"
echo "KDBX: $(stat -c %s "$work/bench.kdbx") bytes; $(echo "$info" | grep -E '^(Cipher|KDF):' | tr '\n' ' ')(keepassxc-cli's defaults for a new database; every open derives the key once)"
ratio open "$(field "$ours" pwdb-open)" "$theirs_open"
ratio edit "$(field "$ours" pwdb-edit)" "$theirs_edit"
