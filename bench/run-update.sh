#!/bin/bash
# The downloader against curl on a 100 MB file from a local web server, and the update check's
# round trip (information file, signature, check and reading) against curl fetching the same
# two files, in one run under Wine. Builds first.
#   bench/run-update.sh [megabytes] [checks]
set -euo pipefail
MB="${1:-100}"
CHECKS="${2:-20}"
BENCH_NEEDS="openssl curl"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" update_bench
WORK="$(mktemp -d)"
trap 'touch "$WORK/stop"; rm -rf "$WORK"' EXIT
mkdir -p "$WORK/root" "$WORK/out"
head -c "$((MB * 1048576))" /dev/urandom >"$WORK/root/big.bin"
printf '[UpdateInfo]\r\nResult=0\r\nProductID=Tavrix\r\nProductVersion=9.0.0\r\n' >"$WORK/root/updateinfo.ini"
openssl genrsa -out "$WORK/maker.pem" 2048 2>/dev/null
openssl rsa -in "$WORK/maker.pem" -pubout -out "$WORK/maker.pub" 2>/dev/null
openssl dgst -sha256 -sign "$WORK/maker.pem" -out "$WORK/root/updateinfo.sig" "$WORK/root/updateinfo.ini"
python3 "$ROOT/features/update/testing/webserver.py" --root "$WORK/root" --ready "$WORK/port" --stop "$WORK/stop" \
  --seconds 600 --requests $((CHECKS * 4 + 10)) &
for _ in $(seq 200); do [ -f "$WORK/port" ] && break; sleep 0.05; done
HOST="127.0.0.1:$(cat "$WORK/port")"
echo "update download and check; build: $ARCH under Wine; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
OUT="$(run_bench update_bench.exe "$HOST" "Z:${WORK//\//\\}\\out" "Z:${WORK//\//\\}\\maker.pub" "$CHECKS")"
echo "$OUT"
own_download="$(echo "$OUT" | awk '/^download/ {print $3}')"
own_check="$(echo "$OUT" | awk '/^check/ {print $3}')"
curl_download="$(seconds curl -s -o "$WORK/out/curl.bin" "http://$HOST/file/big.bin")"
start=$(date +%s.%N)
for _ in $(seq "$CHECKS"); do
  curl -s -o "$WORK/out/i.ini" "http://$HOST/?area=updateinfo&updateinfoversion=1"
  curl -s -o "$WORK/out/i.sig" "http://$HOST/?area=updateinfo&updateinfoversion=1&updateinfosig=1"
done
curl_check="$(echo "($(date +%s.%N) - $start) * 1000 / $CHECKS" | bc -l)"
printf 'download %d MB: own %.3f s, curl %.3f s, ratio %.2f\n' "$MB" "$own_download" "$curl_download" \
  "$(echo "$own_download / $curl_download" | bc -l)"
printf 'update check: own %.2f ms, curl (two files) %.2f ms, ratio %.2f\n' "$own_check" "$curl_check" \
  "$(echo "$own_check / $curl_check" | bc -l)"
