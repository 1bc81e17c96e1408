#!/bin/bash
# Runs the deleted-entry pass on FAT12, FAT16 and FAT32 images that dosfstools and mtools make:
# live and deleted files (mdel), a long name, nested folders. The test program finds them in the
# folder that VELMORAK_FAT_IMAGES names; afterwards `fsck.fat -n` must find no error in any of
# them and `mdir` must list every live file and none of the deleted ones. Without the tools the
# program does not run and the exit code is 77.
#   shredding/tests/fat-images.sh <command> [arguments...]
set -u
for tool in mkfs.fat fsck.fat mcopy mdel mmd mdir; do
  command -v "$tool" >/dev/null || PATH="$PATH:/usr/sbin:/sbin"
  command -v "$tool" >/dev/null || { echo "$tool is not installed (dosfstools, mtools): skipped"; exit 77; }
done
work="$(mktemp -d /tmp/velmorak-fat.XXXXXX)"
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1
printf 'kept contents\n' >"$work/kept"
printf 'deleted contents\n' >"$work/gone"
live=(::/KEEP.TXT ::/DATA.OLD/LIVE.DAT ::/DATA.OLD/INNER/DEEP.TXT)
deleted=(::/SECRET.TXT ::/DATA.OLD/OLD.DAT ::/DATA.OLD/INNER/GONE.BIN "::/A long secret name.txt")
for type in 12 16 32; do
  image="$work/fat$type.img"
  case $type in
    12) mkfs.fat -C -F 12 "$image" 2048 >/dev/null ;;
    16) mkfs.fat -C -F 16 "$image" 32768 >/dev/null ;;
    32) mkfs.fat -C -F 32 -s 1 -S 512 "$image" 40960 >/dev/null ;;
  esac || { echo "mkfs.fat failed"; exit 1; }
  mmd -i "$image" ::/DATA.OLD ::/DATA.OLD/INNER || exit 1
  for file in "${live[@]}"; do mcopy -i "$image" "$work/kept" "$file" || exit 1; done
  for file in "${deleted[@]}"; do mcopy -i "$image" "$work/gone" "$file" || exit 1; done
  mdel -i "$image" "${deleted[@]}" || exit 1
done
VELMORAK_FAT_IMAGES="$work" "$@" || exit $?
rc=0
for type in 12 16 32; do
  image="$work/fat$type.img"
  fsck.fat -n "$image" >"$work/fsck" 2>&1 || { echo "FAT$type: fsck.fat finds errors:"; cat "$work/fsck"; rc=1; }
  listing="$(mdir -/ -b -i "$image" ::/)"
  for file in "${live[@]}"; do
    grep -qixF "$file" <<<"$listing" || { echo "FAT$type: $file is not listed"; rc=1; }
  done
  for file in "${deleted[@]}"; do
    grep -qixF "$file" <<<"$listing" && { echo "FAT$type: $file is listed"; rc=1; }
  done
done
exit $rc
