#!/bin/bash
# Mounts a 216 MiB volume for drive runs (tmpfs: all of it is free; VELMORAK_DRIVE_MIB asks for
# another size), makes a folder inside it
# and runs the given command with VELMORAK_DRIVE_VOLUME naming that folder: a drive letter gets
# the folder, never the volume's root. Unmounts afterwards.
# Mounting needs root; where it is refused the command does not run and the exit code is 77.
#   shredding/tests/drive-volume.sh <command> [arguments...]
set -u
MIB="${VELMORAK_DRIVE_MIB:-216}"
work="$(mktemp -d /tmp/velmorak-drive.XXXXXX)"
mnt="$work/mnt"
mkdir "$mnt"
cleanup() { mountpoint -q "$mnt" && umount "$mnt"; rm -rf "$work"; }
trap cleanup EXIT
if ! mount -t tmpfs -o "size=${MIB}m" tmpfs "$mnt" 2>/dev/null; then
  echo "cannot mount a ${MIB} MiB volume here (mounting needs root): skipped"
  exit 77
fi
mkdir "$mnt/volume"
VELMORAK_DRIVE_VOLUME="$mnt/volume" "$@"
rc=$?
exit $rc
