#!/bin/bash
# Runs a test program as root without the right to mount (CAP_SYS_ADMIN taken out of every
# capability set of it and of what it starts), as in many containers, and names that in
# VELMORAK_NO_MOUNT_RIGHT so that its tests look for the refusals.
#   tests/without-mount-right.sh <i686|x86_64> <test program> [ARGS...]
# The i686 build may run through qemu in a user namespace of its own (scripts/i686-run.sh),
# whose root has every right again: there the right is taken inside the namespace.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
arch="$1"
shift
drop=(setpriv --inh-caps=-sys_admin --bounding-set=-sys_admin)
# the refusal the tests rely on: no mount may succeed here
probe="$(mktemp -d /tmp/velmorak-nomount.XXXXXX)"
if "${drop[@]}" mount -t tmpfs -o size=1m tmpfs "$probe" 2>/dev/null; then
  umount "$probe"; rmdir "$probe"
  echo "without-mount-right.sh: a mount still succeeded without CAP_SYS_ADMIN" >&2
  exit 1
fi
rmdir "$probe"
export VELMORAK_NO_MOUNT_RIGHT=1
if [ "$arch" = i686 ]; then
  VELMORAK_ARCH=i686 exec "$ROOT/scripts/i686-run.sh" "${drop[@]}" "$ROOT/cmake/wine-run.sh" "$@"
fi
VELMORAK_ARCH=x86_64 exec "${drop[@]}" "$ROOT/cmake/wine-run.sh" "$@"
