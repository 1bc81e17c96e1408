#!/bin/bash
# Builds what the suite needs and starts the i686 Tavrix.exe, the program users get, under Wine
# (natively or through qemu, see scripts/i686-run.sh), from the program folder build/<arch>/Tavrix/:
# the program as setup installs it, with its companions, resource archives and stand-ins, without
# the test programs and without the x86_64 tree; what is built is reused. Where the i686 build cannot run at all, says so and starts the x86_64 one.
# The windows go to $DISPLAY, or to a private X server when none is set, inside Wine's virtual
# desktop, so that they have frames and a person can move them. While it runs,
# scripts/tavrix.sh ARGS... starts Tavrix.exe with ARGS beside it, e.g. -startfeature Shredder.
# Arguments go to Tavrix.exe.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"
mkdir -p "$BUILD"
START=$SECONDS
stage() { printf '[run-suite %3ds] %s\n' $((SECONDS - START)) "$*"; }
# Runs a quiet step with its output in a log; on failure shows the log's end.
logged() {   # <log> <command...>
  local log="$1"; shift
  "$@" >"$log" 2>&1 || { tail -n 30 "$log" >&2; echo "failed: $* (whole output: $log)" >&2; exit 1; }
}

stage "set-up: packages, the 32-bit Wine, third-party libraries (log: build/setup.log)"
logged "$BUILD/setup.log" bash "$ROOT/scripts/setup.sh" i686
ARCH=i686
MODE="$("$ROOT/scripts/i686-run.sh" --mode)"
if [ "$MODE" = none ]; then
  echo "the i686 build cannot run on this machine (see above); starting the x86_64 build" >&2
  ARCH=x86_64
  stage "set-up: third-party libraries of the x86_64 build (log: build/setup.log)"
  logged "$BUILD/setup.log" bash "$ROOT/scripts/setup.sh" x86_64
fi

# The tree of scripts/build.sh: a tree it made (with the tests) is built as it is, only the
# targets below; a new one is configured without the test programs, which build.sh adds later.
TREE="$BUILD/$ARCH"
. "$ROOT/scripts/tree-settings.sh"
if [ ! -f "$TREE/CMakeCache.txt" ]; then
  stage "configuring build/$ARCH (log: build/build.log)"
  logged "$BUILD/build.log" configure_tree "$ARCH" "$TREE" -DVELMORAK_BUILD_TESTS=OFF
fi

# The program folder: Tavrix.exe, its companions, the engine's libraries and the resource archives.
stage "building Tavrix.exe and its companions into build/$ARCH/Tavrix (log: build/build.log)"
progress() {   # the build's own percentage, on one line at a terminal, else every tenth
  local last=-1 step=10 end=$'\n' line pct
  [ -t 1 ] && { step=1; end=''; }
  while IFS= read -r line; do
    echo "$line" >>"$BUILD/build.log"
    # make prints "[ 42%]", Ninja "[420/1000]"
    if [[ "$line" =~ ^\[\ *([0-9]+)%\] ]]; then
      pct=${BASH_REMATCH[1]}
    elif [[ "$line" =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      pct=$((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))
    else
      continue
    fi
    if [ $((pct / step)) -gt $((last / step)) ] || [ "$last" -lt 0 ]; then
      last=$pct
      [ -t 1 ] && printf '\r'
      printf '[run-suite %3ds]   build %3d%%%s' $((SECONDS - START)) "$pct" "$end"
    fi
  done
  [ -t 1 ] && [ "$last" -ge 0 ] && echo
  return 0
}
: >"$BUILD/build.log"
if ! cmake --build "$TREE" -j"$(nproc)" --target program_folder 2>&1 | progress; then
  tail -n 30 "$BUILD/build.log" >&2; echo "build failed (whole output: build/build.log)" >&2; exit 1
fi
PROGRAM="$TREE/Tavrix/Tavrix.exe"

# The display: the user's, or a private X server that lives as long as this script.
. "$ROOT/scripts/xvfb.sh"
[ -n "$XVFB_PID" ] && trap 'kill $XVFB_PID 2>/dev/null' EXIT
# A prefix of its own, apart from the tests' prefixes, whose windows all go to one virtual
# desktop: Wine draws their frames there, no window manager is needed.
export VELMORAK_ARCH="$ARCH" WINEPREFIX="$BUILD/wineprefix-suite-$ARCH"
WINE=("$ROOT/cmake/wine-run-$ARCH.sh")
[ "$ARCH" = x86_64 ] && WINE=("$ROOT/cmake/wine-run.sh")
DESKTOP=1024x768
if [ ! -f "$WINEPREFIX/.suite-desktop-$DESKTOP" ]; then
  stage "making the Wine prefix build/wineprefix-suite-$ARCH (once)"
  reg="$(mktemp --suffix=.reg)"
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\n"Desktop"="Tavrix"\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\n"Tavrix"="%s"\n' \
    "$DESKTOP" >"$reg"
  logged "$BUILD/setup.log" "${WINE[@]}" regedit /S "Z:${reg//\//\\}"
  rm -f "$reg"
  touch "$WINEPREFIX/.suite-desktop-$DESKTOP"
fi

# What scripts/tavrix.sh needs to reach this run.
SESSION="$BUILD/suite-session"
NSPID="$BUILD/suite-session.nspid"
rm -f "$NSPID"
{
  echo "ARCH=$ARCH"
  echo "MODE=$MODE"
  echo "DISPLAY=$DISPLAY"
  echo "WINEPREFIX=$WINEPREFIX"
  echo "SCRIPT_PID=$$"
} >"$SESSION"
trap 'rm -f "$SESSION" "$NSPID"; [ -n "$XVFB_PID" ] && kill $XVFB_PID 2>/dev/null; true' EXIT

stage "starting Tavrix.exe ($ARCH$([ "$ARCH" = i686 ] && echo ", $MODE"))"
cat <<EOF

Tavrix.exe starts now: the resident agent with its tray icon, and the launcher in a process of
its own, on the X display $DISPLAY, in Wine's virtual desktop "Tavrix" ($DESKTOP).
  a picture of it:       import -display $DISPLAY -window root tavrix.png
  watch and use it:      x11vnc -display $DISPLAY -localhost   (Debian package x11vnc; a VNC viewer on port 5900)
  from another terminal: scripts/tavrix.sh -startfeature PasswordManager   (feature names: README)
It runs until its tray menu's Exit, or Ctrl+C here.

EOF
rc=0
VELMORAK_NS_PIDFILE="$NSPID" "${WINE[@]}" "$PROGRAM" "$@" || rc=$?
echo "Tavrix.exe ($ARCH) exited with code $rc"
exit $rc
