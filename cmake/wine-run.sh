#!/bin/bash
# Runs a Windows program under Wine without user interaction. ctest and gtest discovery use it
# as the cross-compiling emulator; scripts use it too. The program's exit code is passed through
# (its low 8 bits). VELMORAK_ARCH (i686, x86_64) picks the Wine flavour. Each prefix is made on
# first use, build/wineprefix-<arch>-<version>: by default it reports Windows XP, the suite's
# primary target; VELMORAK_WINVER (e.g. win10) gives one that reports another version.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
arch="${VELMORAK_ARCH:-i686}"
if [ "$arch" = x86_64 ]; then
  export WINEARCH=win64; default_ver=winxp64
  # Debian's `wine` prefers the 32-bit loader whenever wine32 is there: name the 64-bit one
  if [ -x /usr/lib/wine/wine64 ]; then
    wine=/usr/lib/wine/wine64; export WINELOADER=/usr/lib/wine/wine64
  else
    wine=wine64; command -v wine64 >/dev/null || wine=wine
  fi
else
  export WINEARCH=win32; default_ver=winxp; wine=wine
  if [ ! -x /usr/lib/wine/wine ]; then
    echo "wine-run.sh: no 32-bit Wine here; run the i686 build through cmake/wine-run-i686.sh" >&2
    exit 1
  fi
fi
winver="${VELMORAK_WINVER:-$default_ver}"
# VELMORAK_ERASES=1: a test, picture run or benchmark that erases or shreds. Wine shows the
# host's Unix links as plain files and folders, which no link check of the product can see, so
# such runs get prefixes of their own with no drive but C: (no Z: onto the host's root):
# build/wineprefix-<arch>-<version>-erases, one per flavour and version, made once. A run is
# refused there while a drive leads out of the prefix (the drives tests make on folders of their
# own inside it come and go), with one exception: drive Y: onto the build tree of the flavour,
# build/<arch>, where a test program finds its own folder and the files beside it by a drive's
# name, as a program does on Windows (without a drive, Wine names it in its namespace of Unix
# paths). The tree is checked at each run: a symbolic link in it that leads out of it refuses
# the run, as any other drive that leads out of the prefix does.
kind=""
[ -n "${VELMORAK_ERASES:-}" ] && kind="-erases"
export WINEPREFIX="${WINEPREFIX:-$(cd "$here/.." && pwd)/build/wineprefix-$arch-$winver$kind}"
build_drive="y:"
build_tree="$(cd "$here/.." && pwd)/build/$arch"
export WINEDEBUG="${WINEDEBUG:--all}"
# Wine links the profile's Documents, Desktop, Music... to folders of $HOME (Documents to $HOME
# itself) whenever it makes or updates a prefix, and a test or benchmark that erases in the
# profile would then erase the host's files. Wine runs with a home inside the prefix, and the
# links it made become plain folders of the prefix (plain_shell_folders).
export HOME="$WINEPREFIX/home"
# no Mono / Gecko install dialogs, no desktop-menu entries written under $HOME
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
# Wine in the C locale cannot create non-ASCII file names
case "${LC_ALL:-${LANG:-}}" in *UTF-8*|*utf8*) ;; *) export LC_ALL=C.UTF-8 ;; esac
marker="$WINEPREFIX/.prefix-ready-v1"
plain_marker="$WINEPREFIX/.shell-folders-plain-v1"
drives_marker="$WINEPREFIX/.no-host-drive-v1"
# the drive letters of the prefix other than C:, one per line; those that lead out of it, but the
# build tree's drive while it names that tree
other_drives() { find "$WINEPREFIX/dosdevices" -maxdepth 1 -name '?:' ! -name 'c:' -printf '%f\n' 2>/dev/null; }
host_drives() {
  local drive target inside tree
  inside="$(realpath -m "$WINEPREFIX")/"
  tree="$(realpath -m "$build_tree")/"
  other_drives | while IFS= read -r drive; do
    target="$(realpath -m "$WINEPREFIX/dosdevices/$drive")/"
    [ "$drive" = "$build_drive" ] && [ "$target" = "$tree" ] && continue
    [ "${target#"$inside"}" = "$target" ] && echo "$drive"
  done
}
# the symbolic links below a folder that lead out of it, one "link -> target" a line (a link
# that leads to another link is followed to its end); find reads the entries' types from the
# folders, so a tree without links costs one walk and no look at its files
links_out_of() {   # <folder>
  local top link target
  top="$(realpath -m "$1")/"
  find "$top" -type l -print0 2>/dev/null | while IFS= read -r -d '' link; do
    target="$(realpath -m "$link")"
    [ "${target#"$top"}" = "$target" ] && [ "$target/" != "$top" ] && echo "$link -> $target"
  done
}
plain_shell_folders() {
  local entry
  for entry in "$WINEPREFIX"/drive_c/users/*/*; do
    if [ -L "$entry" ]; then rm -f "$entry" && mkdir -p "$entry"; fi
  done
}
if [ ! -f "$marker" ] || [ ! -f "$plain_marker" ] || { [ -n "$kind" ] && [ ! -f "$drives_marker" ]; }; then
  # first use of this prefix: create it once, even when ctest -j starts many of us at once
  mkdir -p "$WINEPREFIX/home"
  (
    flock 9
    if [ ! -f "$marker" ]; then
      "$wine" wineboot -i >/dev/null 2>&1
      # Debian's wine does not load its own fonts (Tahoma, Marlett...) from /usr/share/wine/fonts
      cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
      # a crash prints a backtrace and ends the process instead of waiting on a crash dialog
      "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
      "$wine" winecfg -v "$winver" >/dev/null 2>&1
      wineserver -w
      touch "$marker"
    fi
    if [ ! -f "$plain_marker" ]; then
      plain_shell_folders
      touch "$plain_marker"
    fi
    if [ -n "$kind" ] && [ ! -f "$drives_marker" ]; then
      other_drives | while IFS= read -r drive; do rm -f "$WINEPREFIX/dosdevices/$drive"; done
      touch "$drives_marker"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
if [ -n "$kind" ]; then
  if [ -d "$build_tree" ] && [ ! -e "$WINEPREFIX/dosdevices/$build_drive" ] && [ ! -L "$WINEPREFIX/dosdevices/$build_drive" ]; then
    # made at each run where it is missing (ctest-under-wine.sh keeps it); two runs that make it
    # at once make the same link, and the check below reads whichever stands
    ln -s "$build_tree" "$WINEPREFIX/dosdevices/$build_drive" 2>/dev/null || true
  fi
  if [ -n "$(host_drives)" ]; then
    echo "wine-run.sh: drives of $WINEPREFIX lead out of it ($(host_drives | tr '\n' ' ')); a run that erases is refused there" >&2
    exit 1
  fi
  if [ -e "$WINEPREFIX/dosdevices/$build_drive" ]; then
    escapes="$(links_out_of "$build_tree")"
    if [ -n "$escapes" ]; then
      echo "wine-run.sh: the build tree $build_tree, drive ${build_drive^^} of $WINEPREFIX, holds links that lead out of it; a run that erases is refused there:" >&2
      echo "$escapes" >&2
      exit 1
    fi
  fi
fi
# "wine-run.sh --init": only make sure the prefix exists; "--prefix": and print its folder
[ "${1:-}" = "--init" ] && exit 0
[ "${1:-}" = "--prefix" ] && { echo "$WINEPREFIX"; exit 0; }
if [ -p /dev/stdout ] || [ -p /dev/stderr ]; then
  # Wine's system processes (services.exe, explorer.exe...) inherit our stdout/stderr and outlive
  # the program; a reader of the pipe would wait for them until its time-out. Go through files.
  out="$(mktemp)"; err="$(mktemp)"
  "$wine" "$@" >"$out" 2>"$err" </dev/null
  rc=$?
  cat "$out"; cat "$err" >&2
  rm -f "$out" "$err"
  exit $rc
fi
exec "$wine" "$@"
