#!/bin/bash
# Set-up for cross-building the Windows suite on Debian 12 (as root) and testing it under Wine;
# idempotent, a second run takes a few seconds.
#   scripts/setup.sh            packages + third-party static libraries
#   SKIP_APT=1 scripts/setup.sh only the third-party libraries
# Third-party libraries go to build/deps/<arch> (or $WIN32_DEPS_ROOT/<arch>), built from
# Debian's source packages for i686 (the deliverables) and, when the tests run on the x86_64
# build (see test-arch.sh), for x86_64 too.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DEPS_ROOT="${WIN32_DEPS_ROOT:-$ROOT/build/deps}"
WORK="$DEPS_ROOT/work"             # downloaded sources + build trees
JOBS="$(nproc)"
TEST_ARCH="$("$ROOT/scripts/test-arch.sh")"
log() { echo "[setup $(date +%T)] $*"; }

# ---------------------------------------------------------------- 1. Debian packages
PKGS=(g++-mingw-w64-i686-posix mingw-w64-tools libz-mingw-w64-dev wine fonts-wine
      fonts-liberation fonts-dejavu-core xvfb xauth x11-apps imagemagick nasm cmake dpkg-dev
      util-linux googletest python3)
if [ "$TEST_ARCH" = i686 ]; then
  PKGS+=(wine32:i386)
else
  PKGS+=(wine64 g++-mingw-w64-x86-64-posix)
fi
if [ "${SKIP_APT:-0}" != 1 ]; then
  need_update=0
  if [ "$TEST_ARCH" = i686 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    log "adding i386 architecture"; dpkg --add-architecture i386; need_update=1
  fi
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    log "adding deb-src entry"
    cat > /etc/apt/sources.list.d/src.sources <<'SRCEOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRCEOF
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
# the toolchain files name the -posix compilers (std::thread); make the plain names agree
for a in i686 x86_64; do
  for t in gcc g++; do
    update-alternatives --set $a-w64-mingw32-$t /usr/bin/$a-w64-mingw32-$t-posix >/dev/null 2>&1 || true
  done
done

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
  local key="v3 zlib=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev) jpeg=$(basename "$JSRC") gcc=$($cc -dumpversion) simd=${JPEG_SIMD:-1} gtest=$(dpkg-query -W -f='${Version}' googletest)"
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
  # the JPEG carrier's error exit throws through the library's C frames
  log "building libjpeg-turbo for $arch (SIMD=${JPEG_SIMD:-1})"
  cmake -S "$JSRC" -B "$w/jpeg" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -DWITH_JPEG7=OFF \
    -DWITH_12BIT=OFF -DCMAKE_C_FLAGS=-fexceptions -DWITH_SIMD="${JPEG_SIMD:-1}" \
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
build_deps i686
[ "$TEST_ARCH" = x86_64 ] && build_deps x86_64
log "tests run on the $TEST_ARCH build"
