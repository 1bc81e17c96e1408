#!/bin/bash
# Runs a test program with a tmpfs (8 MiB unless --size says otherwise) mounted for it and named
# in VELMORAK_TMPFS, so that its tests can put a drive letter on a volume of a known size that
# fills up. Where mounting is
# refused (no root, no mount namespace) the program runs without it and those tests skip.
#   tests/with-tmpfs.sh [--size=<mount's size, 8m unless given>] <command...>
size=8m
case "${1:-}" in --size=*) size="${1#--size=}"; shift ;; esac
folder="$(mktemp -d /tmp/velmorak-tmpfs.XXXXXX)"
if mount -t tmpfs -o size="$size",mode=0777 tmpfs "$folder" 2>/dev/null; then
  export VELMORAK_TMPFS="$folder"
else
  echo "with-tmpfs.sh: mounting refused; the tmpfs tests skip" >&2
fi
rc=0
"$@" || rc=$?
[ -n "${VELMORAK_TMPFS:-}" ] && umount "$folder"
rmdir "$folder"
exit $rc
