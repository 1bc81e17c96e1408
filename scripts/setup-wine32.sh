#!/bin/bash
# For kernels that cannot run 32-bit programs: a private 32-bit Wine and qemu-i386, with which
# scripts/i686-run.sh runs the i686 build (as root; idempotent, a second run takes a moment).
#   scripts/setup-wine32.sh      into build/wine32, or $VELMORAK_WINE32
# Nothing is installed system-wide:
# - wine32:i386 and the i386 libraries Wine loads are downloaded and unpacked under root/.
#   Installed, wine32 would make Debian's `wine` prefer the i386 loader, which cannot start here
#   (so every 64-bit run would fail too), and would upgrade ~90 amd64 libraries in lockstep.
# - qemu-user comes from the backports suite of the machine's own Debian mirror; its i386
#   emulator is kept as bin/qemu-i386. It must be 8.1 or later: Debian 12's qemu 7.2 ignores
#   MAP_FIXED_NOREPLACE, which Wine reserves its address space with, and takes minutes per process.
# The i386 package lists need the i386 architecture in dpkg (no i386 package gets installed).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
W32="${VELMORAK_WINE32:-$ROOT/build/wine32}"
log() { echo "[setup-wine32 $(date +%T)] $*"; }
case "$W32" in *[:,]*) echo "$W32: a folder name with ':' or ',' cannot go into the overlay mount options" >&2; exit 1;; esac
mkdir -p "$W32"

# ---------------------------------------------------------------- wine32:i386, unpacked
# libwine:i386 must match the installed libwine; bump the v when the unpacking changes
key="v1 wine=$(dpkg-query -W -f='${Version}' libwine 2>/dev/null || echo none)"
if [ -f "$W32/root/.stamp" ] && [ "$(cat "$W32/root/.stamp")" = "$key" ]; then
  log "32-bit Wine up to date in $W32/root"
else
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    log "adding the i386 architecture (for the package lists)"; dpkg --add-architecture i386
  fi
  if ! apt-cache show wine32:i386 >/dev/null 2>&1; then
    log "apt-get update"; apt-get update -q >/dev/null
  fi
  log "downloading wine32:i386 and its libraries"
  rm -rf "$W32/debs" "$W32/root"; mkdir -p "$W32/debs/partial" "$W32/root/usr"
  # download only: Wine's own i386 dependencies plus the libraries it loads at run time
  apt-get install -y -q --download-only --no-install-recommends -o Dir::Cache::archives="$W32/debs" \
    wine32:i386 libgnutls30:i386 libxcomposite1:i386 libxcursor1:i386 libxfixes3:i386 libxi6:i386 \
    libxinerama1:i386 libxrandr2:i386 libxrender1:i386 libxxf86vm1:i386 libdbus-1-3:i386 \
    libgssapi-krb5-2:i386 libkrb5-3:i386 >/dev/null
  for d in "$W32"/debs/*_i386.deb; do dpkg -x "$d" "$W32/root"; done
  # merged /usr: what the packages put in /lib, /bin... goes under usr/
  for d in bin sbin lib lib32 libx32; do
    if [ -d "$W32/root/$d" ] && [ ! -L "$W32/root/$d" ]; then
      mkdir -p "$W32/root/usr/$d"; cp -a "$W32/root/$d/." "$W32/root/usr/$d/"; rm -rf "${W32:?}/root/$d"
    fi
  done
  # what libwine's package scripts do: zlib1.dll marked as a Wine builtin (user32 needs it)
  in=/usr/i686-w64-mingw32/lib/zlib1.dll
  out="$W32/root/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"
  [ -f "$in" ] || { echo "$in is missing (package libz-mingw-w64)" >&2; exit 1; }
  { head -c 64 "$in"; printf 'Wine builtin DLL'; head -c 16 /dev/zero; tail -c +97 "$in"; } >"$out"
  [ -x "$W32/root/usr/lib/wine/wine" ] || { echo "no 32-bit Wine loader in the unpacked packages" >&2; exit 1; }
  rm -rf "$W32/debs"
  echo "$key" >"$W32/root/.stamp"
  log "32-bit Wine unpacked: $(du -sh "$W32/root" | cut -f1)"
fi

# ---------------------------------------------------------------- qemu-i386 from backports
qemu="$W32/bin/qemu-i386"
if [ -x "$qemu" ]; then
  log "qemu-i386 present: $("$qemu" --version | head -1)"
  exit 0
fi
. /etc/os-release
mirror="$("$ROOT/scripts/debian-mirror.sh")" ||
  { echo "no Debian mirror for $VERSION_CODENAME in this machine's apt sources" >&2; exit 1; }
keyring=""
[ -f /usr/share/keyrings/debian-archive-keyring.gpg ] && keyring="[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] "
apt="$W32/apt"
rm -rf "$apt"; mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
echo "deb $keyring$mirror $VERSION_CODENAME-backports main" >"$apt/sources.list"
cat >"$apt/apt.conf" <<CONF
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "/dev/null";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt/cache";
APT::Architectures { "$(dpkg --print-architecture)"; };
APT::Sandbox::User "root";
CONF
log "downloading qemu-user from $mirror $VERSION_CODENAME-backports"
APT_CONFIG="$apt/apt.conf" apt-get update -q >/dev/null
(cd "$apt/cache/archives" && APT_CONFIG="$apt/apt.conf" apt-get download -q qemu-user >/dev/null)
dpkg -x "$apt"/cache/archives/qemu-user_*.deb "$apt/unpacked"
[ -x "$apt/unpacked/usr/bin/qemu-i386" ] || { echo "no qemu-i386 in the qemu-user package" >&2; exit 1; }
read -r major minor < <("$apt/unpacked/usr/bin/qemu-i386" --version | sed -n '1s/.*version \([0-9]*\)\.\([0-9]*\).*/\1 \2/p')
if [ "${major:-0}" -lt 8 ] || { [ "$major" = 8 ] && [ "${minor:-0}" -lt 1 ]; }; then
  echo "qemu-i386 ${major:-?}.${minor:-?} from $VERSION_CODENAME-backports is too old for Wine (8.1 or later)" >&2; exit 1
fi
# only the i386 emulator (statically linked) of the package's many
mkdir -p "$W32/bin"; cp "$apt/unpacked/usr/bin/qemu-i386" "$qemu.tmp"; mv "$qemu.tmp" "$qemu"
rm -rf "$apt"
log "qemu-i386 $major.$minor ready in $W32/bin"
