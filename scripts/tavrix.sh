#!/bin/bash
# Starts Tavrix.exe with ARGS beside the suite that scripts/run-suite.sh runs, as a second
# program of the same Wine session (prefix, X display, virtual desktop), so that it reaches the
# running resident agent:
#   scripts/tavrix.sh -startfeature PasswordManager
#   scripts/tavrix.sh -config -language DE
# Through qemu every command of scripts/i686-run.sh has namespaces and a wineserver of its own,
# and a Wine process of one namespace cannot talk to the server of another: this command joins
# the namespaces of the running suite instead of making its own.
# With --exec, runs another command there instead, e.g. scripts/tavrix.sh --exec wine taskmgr.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SESSION="$ROOT/build/suite-session"
NSPID="$ROOT/build/suite-session.nspid"
[ $# -gt 0 ] || { sed -n '2,11p' "$0" >&2; exit 2; }
if [ ! -f "$SESSION" ]; then
  echo "tavrix.sh: no running suite: start it with scripts/run-suite.sh first" >&2
  exit 1
fi
ARCH="" MODE="" DISPLAY="" WINEPREFIX="" SCRIPT_PID=""
while IFS='=' read -r key value; do
  case "$key" in ARCH|MODE|DISPLAY|WINEPREFIX|SCRIPT_PID) printf -v "$key" '%s' "$value" ;; esac
done <"$SESSION"
if [ -z "$SCRIPT_PID" ] || ! kill -0 "$SCRIPT_PID" 2>/dev/null; then
  echo "tavrix.sh: the suite that build/suite-session names has ended: start it with scripts/run-suite.sh" >&2
  exit 1
fi
export DISPLAY WINEPREFIX VELMORAK_ARCH="$ARCH"
if [ "$1" = --exec ]; then
  shift
  COMMAND=("$@")
else
  COMMAND=("$ROOT/cmake/wine-run.sh" "$ROOT/build/$ARCH/Tavrix/Tavrix.exe" "$@")
fi

if [ "$ARCH" != i686 ] || [ "$MODE" != qemu ]; then
  exec "${COMMAND[@]}"
fi
# The runner's unshare has one child, the first process of the suite's user, mount and PID
# namespaces: join all three (nsenter forks into the PID namespace) at the same folder.
for _ in $(seq 100); do [ -s "$NSPID" ] && break; sleep 0.1; done
runner="$(cat "$NSPID" 2>/dev/null || true)"
first="$(cat "/proc/$runner/task/$runner/children" 2>/dev/null | awk '{print $1}')"
if [ -z "$first" ]; then
  echo "tavrix.sh: the suite's namespaces are not there (yet): is Tavrix.exe still starting?" >&2
  exit 1
fi
exec nsenter --target "$first" --user --mount --pid --root --wd="$PWD" -- \
  env VELMORAK_IN_WINE32=1 "${COMMAND[@]}"
