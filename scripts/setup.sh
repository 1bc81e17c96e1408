#!/bin/bash
# Set-up for cross-building the Windows suite on Debian 12 (as root) and testing both builds
# under Wine; idempotent, a second run takes a few seconds.
#   scripts/setup.sh            packages, the 32-bit Wine, third-party static libraries
#   SKIP_APT=1 scripts/setup.sh no package installation
#   scripts/setup.sh i686       the third-party libraries of the i686 build only (what
#                               run-suite.sh starts); by default those of both builds
# Third-party libraries go to build/deps/<arch> (or $WIN32_DEPS_ROOT/<arch>), built from
# Debian's source packages for i686 (the deliverables) and x86_64. The i686 build runs on
# wine32, installed where the kernel runs 32-bit programs; where it does not, a private copy
# runs through qemu (scripts/setup-wine32.sh, scripts/i686-run.sh).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DEPS_ROOT="${WIN32_DEPS_ROOT:-$ROOT/build/deps}"
WORK="$DEPS_ROOT/work"             # downloaded sources + build trees
JOBS="$(nproc)"
NATIVE_ARCH="$("$ROOT/scripts/test-arch.sh")"
log() { echo "[setup $(date +%T)] $*"; }

# ---------------------------------------------------------------- 1. Debian packages
PKGS=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
      wine wine64 fonts-wine fonts-liberation fonts-dejavu-core xvfb xauth x11-apps imagemagick
      nasm cmake ninja-build dpkg-dev util-linux googletest python3 python3-pyftpdlib openssl ccache
      dosfstools mtools locales cabextract p7zip-full)
# Where the kernel runs 32-bit programs, wine32 is installed; wine-run.sh names the 64-bit loader
# for the x86_64 build, which Debian's `wine` would not pick then.
[ "$NATIVE_ARCH" = i686 ] && PKGS+=(wine32:i386)
if [ "${SKIP_APT:-0}" != 1 ]; then
  need_update=0
  # i386 package lists: wine32 is installed from them, or unpacked privately
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    log "adding i386 architecture"; dpkg --add-architecture i386; need_update=1
  fi
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    # the source packages come from the mirror the machine already uses
    . /etc/os-release
    mirror="$("$ROOT/scripts/debian-mirror.sh")" ||
      { echo "no Debian mirror for $VERSION_CODENAME in this machine's apt sources" >&2; exit 1; }
    log "adding deb-src entry for $mirror $VERSION_CODENAME"
    {
      echo "Types: deb-src"
      echo "URIs: $mirror"
      echo "Suites: $VERSION_CODENAME"
      echo "Components: main"
      [ -f /usr/share/keyrings/debian-archive-keyring.gpg ] &&
        echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
    } >/etc/apt/sources.list.d/src.sources
    need_update=1
  fi
  missing=()
  for p in "${PKGS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ] || [ "$need_update" = 1 ]; then
    log "apt-get update"; apt-get update -q
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
fi
# the ground tests of files that must not go through the ANSI code page run once more in a
# Chinese locale (code page 936), and the window tests of programs with German resources take
# their German pictures in a German one (Wine takes a program's language from the Unix locale);
# generated once, beside whatever locales the machine has
if command -v localedef >/dev/null; then
  for wanted in zh_CN de_DE; do
    if ! locale -a 2>/dev/null | grep -qix "$wanted.utf8"; then
      log "generating the locale $wanted.UTF-8"
      localedef -i "$wanted" -f UTF-8 "$wanted.UTF-8" || log "the locale $wanted.UTF-8 could not be generated"
    fi
  done
fi
# the toolchain files name the -posix compilers (std::thread); make the plain names agree
for a in i686 x86_64; do
  for t in gcc g++; do
    update-alternatives --set $a-w64-mingw32-$t /usr/bin/$a-w64-mingw32-$t-posix >/dev/null 2>&1 || true
  done
done
# the kernel cannot run 32-bit programs: a private 32-bit Wine and qemu-i386 instead
if [ "$NATIVE_ARCH" != i686 ]; then
  bash "$ROOT/scripts/setup-wine32.sh"
fi

# ---------------------------------------------------------------- 2. third-party static libs
mkdir -p "$WORK"
cd "$WORK"
if ! ls -d zlib-*/contrib/minizip >/dev/null 2>&1; then
  log "apt-get source zlib"; apt-get source -q zlib
fi
if ! ls -d libjpeg-turbo-*/simd >/dev/null 2>&1; then
  log "apt-get source libjpeg-turbo"; apt-get source -q libjpeg-turbo
fi
ZSRC="$(ls -d "$WORK"/zlib-*/ | head -1)"; JSRC="$(ls -d "$WORK"/libjpeg-turbo-*/ | head -1)"

build_deps() {   # <arch>
  local arch="$1" cc="$1-w64-mingw32-gcc-posix"
  local deps="$DEPS_ROOT/$arch" toolchain="$ROOT/cmake/toolchain-$arch-w64-mingw32.cmake"
  # the toolchain files carry the compiler flags (SSE2 arithmetic for i686)
  local flags; flags="$(cat "$toolchain" "$ROOT/cmake/toolchain-common.cmake" | sha1sum | cut -c1-12)"
  local key="v4 zlib=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev) jpeg=$(basename "$JSRC") gcc=$($cc -dumpversion) simd=${JPEG_SIMD:-1} gtest=$(dpkg-query -W -f='${Version}' googletest) toolchain=$flags"
  if [ -f "$deps/.stamp" ] && [ "$(cat "$deps/.stamp")" = "$key" ]; then
    log "third-party libs for $arch up to date"; return
  fi
  rm -rf "$deps"; mkdir -p "$deps/include/minizip" "$deps/lib"
  local w="$WORK/$arch"; rm -rf "$w"; mkdir -p "$w/minizip"

  # minizip, unzip part only; iowin32 opens archives by wide path
  log "building minizip (unzip) for $arch"
  local mz="$ZSRC/contrib/minizip"
  for f in unzip ioapi iowin32; do
    $cc -O2 -DUNICODE -D_UNICODE -DNOCRYPT -DNOUNCRYPT -I"$mz" -c "$mz/$f.c" -o "$w/minizip/$f.o"
  done
  $1-w64-mingw32-ar rcs "$deps/lib/libminizip_unz.a" "$w"/minizip/*.o
  cp "$mz"/{unzip.h,ioapi.h,iowin32.h} "$deps/include/minizip/"

  # libjpeg-turbo: static, 8-bit, libjpeg 6b API (62), SIMD through nasm; -fexceptions because
  # the JPEG carrier's error exit throws through the library's C frames (CFLAGS adds to the
  # toolchain's flags, where -DCMAKE_C_FLAGS would replace them)
  log "building libjpeg-turbo for $arch (SIMD=${JPEG_SIMD:-1})"
  CFLAGS=-fexceptions cmake -S "$JSRC" -B "$w/jpeg" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -DWITH_JPEG7=OFF \
    -DWITH_12BIT=OFF -DWITH_SIMD="${JPEG_SIMD:-1}" \
    -DREQUIRE_SIMD="${JPEG_SIMD:-1}" -DCMAKE_ASM_NASM_COMPILER=nasm >"$w/jpeg-configure.log"
  cmake --build "$w/jpeg" -j"$JOBS" --target jpeg-static >"$w/jpeg-build.log"
  cp "$w/jpeg/libjpeg.a" "$deps/lib/libjpeg.a"
  cp "$JSRC"/{jpeglib.h,jmorecfg.h,jerror.h} "$w/jpeg/jconfig.h" "$deps/include/"

  # GoogleTest + GoogleMock from Debian's /usr/src/googletest, Windows threads
  log "building googletest for $arch"
  cmake -S /usr/src/googletest -B "$w/gtest" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
    -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON \
    >"$w/gtest-configure.log"
  cmake --build "$w/gtest" -j"$JOBS" >"$w/gtest-build.log"
  cmake --install "$w/gtest" >/dev/null
  echo "$key" > "$deps/.stamp"
  log "done for $arch: $(ls "$deps/lib" | tr '\n' ' ')"
}
ARCHS=("$@"); [ ${#ARCHS[@]} -gt 0 ] || ARCHS=(i686 x86_64)
for arch in "${ARCHS[@]}"; do
  build_deps "$arch"
done
case "$("$ROOT/scripts/i686-run.sh" --mode)" in
  native) log "the i686 build runs natively" ;;
  qemu) log "the i686 build runs through qemu-i386 (scripts/i686-run.sh)" ;;
  *) log "WARNING: the i686 build cannot run on this machine (see above); its tests will fail" ;;
esac
