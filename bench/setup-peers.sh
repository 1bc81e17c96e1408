#!/bin/bash
# Installs with apt the tools the benchmarks compare with (bench/peers.txt) on Debian 12, as
# root; idempotent: installed packages are left alone and a second run installs nothing. With
# SKIP_APT=1 nothing is installed, only the missing packages are named. The build's own
# packages come from scripts/setup.sh.
#   bench/setup-peers.sh
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# 7za.exe, the same-Wine peer of the per-file benchmarks: win/ia32 of the npm package 7zip-bin,
# unpacked into build/peers/7zip-bin (no global install).
peer_dir="$HERE/../build/peers"
if [ ! -f "$peer_dir/7zip-bin/win/ia32/7za.exe" ] && command -v npm >/dev/null; then
  mkdir -p "$peer_dir"
  (cd "$peer_dir" && npm pack --silent 7zip-bin@5.2.0 >/dev/null && rm -rf 7zip-bin &&
   mkdir 7zip-bin && tar xzf 7zip-bin-5.2.0.tgz -C 7zip-bin --strip-components=1 && rm 7zip-bin-5.2.0.tgz)
  echo "7za.exe: $peer_dir/7zip-bin/win/ia32/7za.exe"
fi
mapfile -t packages < <(awk '!/^#/ && NF {print $2}' "$HERE/peers.txt" | sort -u)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} = 0 ]; then
  echo "every peer of the benchmarks is installed: ${packages[*]}"
  exit 0
fi
if [ "${SKIP_APT:-0}" = 1 ]; then
  echo "SKIP_APT=1: not installing the missing peers: ${missing[*]}"
  exit 0
fi
if [ "$(id -u)" != 0 ]; then
  echo "installing packages needs root; missing: ${missing[*]}" >&2
  exit 1
fi
echo "installing: ${missing[*]}"
apt-get update -q
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
