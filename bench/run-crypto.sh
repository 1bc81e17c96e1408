#!/bin/bash
# Compares the suite's ciphers and hashes with openssl on this machine, on 16 KiB buffers, and
# prints each ratio (ours / openssl) next to its goal. Builds first.
#   bench/run-crypto.sh [seconds per measurement]
set -euo pipefail
SECONDS_EACH="${1:-3}"
BENCH_NEEDS="openssl"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" crypto_bench

ours="$(run_bench crypto_bench.exe "$SECONDS_EACH")"

# openssl speed -mr prints "+F:<n>:<name>:<bytes per second>" for the one buffer size asked.
openssl_rate() {
  openssl speed -mr -seconds "$SECONDS_EACH" -bytes 16384 "$@" 2>/dev/null | awk -F: '/^\+F:/ {print $4}'
}
theirs_aes_enc="$(openssl_rate -evp aes-128-cbc)"
theirs_aes_dec="$(openssl_rate -decrypt -evp aes-128-cbc)"
theirs_bf_enc="$(openssl_rate -provider legacy -provider default -evp bf-cbc)"
theirs_bf_dec="$(openssl_rate -decrypt -provider legacy -provider default -evp bf-cbc)"
theirs_sha1="$(openssl_rate -evp sha1)"
theirs_sha256="$(openssl_rate -evp sha256)"

rate_of() { echo "$ours" | awk -v n="$1" '$1 == n {print $2}'; }
line() {   # name, ours, theirs, goal
  awk -v n="$1" -v a="$2" -v b="$3" -v g="$4" 'BEGIN {
    r = a / b; printf "%-22s ours %9.1f MB/s  openssl %9.1f MB/s  ratio %5.2f  goal >= %.1f  %s\n",
      n, a / 1e6, b / 1e6, r, g, (r >= g ? "ok" : "BELOW GOAL") }'
}
echo "build: $ARCH under Wine; openssl $(openssl version | awk '{print $2}') native"
line aes-128-cbc-encrypt "$(rate_of aes-128-cbc-encrypt)" "$theirs_aes_enc" 0.9
line aes-128-cbc-decrypt "$(rate_of aes-128-cbc-decrypt)" "$theirs_aes_dec" 0.9
line bf-cbc-encrypt "$(rate_of bf-cbc-encrypt)" "$theirs_bf_enc" 1.0
line bf-cbc-decrypt "$(rate_of bf-cbc-decrypt)" "$theirs_bf_dec" 1.0
line sha1 "$(rate_of sha1)" "$theirs_sha1" 0.8
line sha256 "$(rate_of sha256)" "$theirs_sha256" 0.8
