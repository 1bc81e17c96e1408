#!/bin/bash
# Runs a command where the i686 build can run under 32-bit Wine (as root):
#   scripts/i686-run.sh CMD [ARGS...]
#   scripts/i686-run.sh --mode       prints how: native, qemu or none (with the reason on stderr)
# native: the kernel runs 32-bit programs and wine32 is installed; CMD runs as it is.
# qemu:   the kernel does not; CMD runs with the private 32-bit Wine of scripts/setup-wine32.sh
#         overlaid on /usr and qemu-i386 registered for i386 programs in a binfmt_misc instance
#         of its own user namespace (Linux 6.7 or later), so nothing outside CMD sees either.
#         CMD also gets its own PID namespace: the Wine servers it starts end with it and never
#         serve a Wine process of another namespace (that fails). With VELMORAK_NS_PIDFILE set,
#         the PID (outside) of the process whose child is the namespaces' first process is
#         written to that file, so that a later command can join them (scripts/tavrix.sh).
# none:   neither; CMD is not run, the exit status is 1.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
W32="${VELMORAK_WINE32:-$ROOT/build/wine32}"
SELF="$ROOT/scripts/i686-run.sh"

# A chroot cannot make user namespaces (the kernel refuses, EPERM). There the chroot's folder is
# first made the root of the private mount namespace: from the namespace's real root (setns puts
# us there) it is bound onto itself and pivot_root'ed into, and the old root is detached. This
# runs with the outer system's /bin/sh, mount and pivot_root; nothing outside the namespace moves.
PIVOT='set -e; jail="$(readlink /proc/self/fd/9)"; exec 9<&-
  if [ "$jail" != / ]; then
    mount --rbind "$jail" "$jail"; cd "$jail"
    old="tmp/.i686-run-old-root.$$"; mkdir "$old"
    pivot_root . "$old" || { rmdir "$old"; exit 1; }
    cd /; umount -l "/$old"; rmdir "/$old"
  fi
  exec "$@"'

case "${1:-}" in
--private-mounts)
  shift
  if ! unshare --user --map-root-user true 2>/dev/null; then
    exec unshare --mount --propagation private -- bash -c \
      'exec 9</ && exec nsenter --mount=/proc/self/ns/mnt -- /bin/sh -c "$0" sh "$@"' \
      "$PIVOT" "$SELF" --overlay "$@"
  fi
  exec unshare --mount --propagation private -- "$SELF" --overlay "$@"
  ;;
--overlay)   # in a private mount namespace, as root
  shift
  mount -t overlay overlay -o "lowerdir=$W32/root/usr:/usr" /usr ||
    { echo "i686-run: cannot overlay $W32/root/usr on /usr" >&2; exit 1; }
  # exec keeps the PID: unshare forks the namespaces' first process as its one child
  [ -n "${VELMORAK_NS_PIDFILE:-}" ] && echo $$ >"$VELMORAK_NS_PIDFILE"
  exec unshare --user --map-root-user --mount --pid --fork --kill-child --mount-proc -- \
    "$SELF" --binfmt "$@"
  ;;
--binfmt)    # PID 1 of the user and PID namespaces
  shift
  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null ||
    { echo "i686-run: no binfmt_misc of its own in a user namespace (needs Linux 6.7 or later)" >&2; exit 1; }
  # i386 ELF executables and shared objects; F: qemu-i386 is opened now, not looked up per exec
  printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$W32/bin/qemu-i386"':F' \
    >/proc/sys/fs/binfmt_misc/register
  export VELMORAK_IN_WINE32=1
  # emulated, programs run several times slower: the tests' waits for other processes and
  # windows are stretched (core/testing/TestPatience.h)
  export VELMORAK_TEST_PATIENCE="${VELMORAK_TEST_PATIENCE:-3}"
  rc=0
  "$@" || rc=$?
  # Let what CMD left running finish by itself: Wine's system processes end when their last
  # program has, and wineserver writes the registry out when it ends (a few seconds). Whatever
  # is still running after that gets SIGTERM, and the rest goes with the namespace.
  shopt -s nullglob
  for _ in $(seq 100); do
    procs=(/proc/[0-9]*)
    [ ${#procs[@]} -le 1 ] && break
    sleep 0.1
  done
  kill -TERM -1 2>/dev/null || true
  exit "$rc"
  ;;
esac

# How this machine runs the i686 build; the reason for "none" on stderr.
mode() {
  if [ -n "${VELMORAK_IN_WINE32:-}" ]; then echo qemu; return; fi
  if [ "$(VELMORAK_TEST_ARCH= "$ROOT/scripts/test-arch.sh")" = i686 ]; then
    if [ -x /usr/lib/wine/wine ]; then echo native; return; fi
    echo "this kernel runs 32-bit programs, but wine32 is not installed: run scripts/setup.sh" >&2
    echo none; return
  fi
  if [ ! -x "$W32/bin/qemu-i386" ] || [ ! -f "$W32/root/.stamp" ]; then
    echo "this kernel cannot run 32-bit programs and no private 32-bit Wine is set up in $W32: run scripts/setup.sh" >&2
    echo none; return
  fi
  if [ "$(id -u)" != 0 ]; then
    echo "running the i686 build through qemu needs root (it mounts in private namespaces)" >&2
    echo none; return
  fi
  # the same 93-byte i386 program test-arch.sh tries, now through the runner
  local probe out
  probe="$(mktemp)"
  printf '\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\xb8\x01\x00\x00\x00\x31\xdb\xcd\x80' >"$probe"
  chmod +x "$probe"
  if out="$("$SELF" --private-mounts "$probe" 2>&1)"; then
    echo qemu
  else
    echo "this kernel cannot run 32-bit programs, and running them through qemu failed" \
         "(that needs Linux 6.7 or later and user namespaces):" >&2
    echo "${out:-(no message)}" | sed 's/^/  /' >&2
    echo none
  fi
  rm -f "$probe"
}

if [ "${1:-}" = --mode ]; then mode; exit 0; fi
[ $# -gt 0 ] || { sed -n '2,4p' "$0" >&2; exit 2; }
# already inside the runner, or 32-bit programs run here: CMD as it is
if [ -n "${VELMORAK_IN_WINE32:-}" ]; then exec "$@"; fi
if [ "$(VELMORAK_TEST_ARCH= "$ROOT/scripts/test-arch.sh")" = i686 ]; then exec "$@"; fi
if [ -x "$W32/bin/qemu-i386" ] && [ -f "$W32/root/.stamp" ]; then
  exec "$SELF" --private-mounts "$@"
fi
mode >/dev/null
exit 1
