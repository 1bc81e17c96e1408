#!/bin/bash
# Runs the full-disk test of the encrypted-file object on a 256 KiB tmpfs volume, so that a
# save really meets a full disk. Mounting needs root; without it the test is skipped (77).
# Arguments: the Wine wrapper, the test program.
set -u
dir="$(mktemp -d /tmp/velmorak-tiny.XXXXXX)"
if ! mount -t tmpfs -o size=256k tmpfs "$dir" 2>/dev/null; then
  rmdir "$dir"
  echo "cannot mount a small volume here: skipped"
  exit 77
fi
trap 'umount "$dir"; rmdir "$dir"' EXIT
VELMORAK_TINY_VOLUME="Z:$dir" "$1" "$2" --gtest_filter=EncryptedFile.FullDiskKeepsTheOldTarget
