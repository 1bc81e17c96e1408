#!/bin/bash
# The profiles of the project's Wine prefixes hold their shell folders (Documents, Desktop,
# Music...) as plain folders inside the prefix: a fresh Wine links them to the host's home, where
# a test or benchmark that erases in the profile would erase the host's files.
#   plain-shell-folders.sh <wine wrapper>
# Makes a prefix with a home that looks like a desktop user's (the XDG folders and a file in
# each), then checks it and the shared test prefixes (XP and Windows 10): no entry of a profile
# is a link, and the home is untouched.
set -uo pipefail
wine_run="$1"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/velmorak-shellfolders.XXXXXX")"
cleanup() { WINEPREFIX="$scratch/prefix" wineserver -k 2>/dev/null; rm -rf "$scratch"; }
trap cleanup EXIT
home="$scratch/home"
for folder in Desktop Documents Downloads Music Pictures Videos Templates; do
  mkdir -p "$home/$folder" && echo host >"$home/$folder/host.txt"
done
mkdir -p "$home/.config"
cat >"$home/.config/user-dirs.dirs" <<'DIRS'
XDG_DESKTOP_DIR="$HOME/Desktop"
XDG_DOCUMENTS_DIR="$HOME/Documents"
XDG_DOWNLOAD_DIR="$HOME/Downloads"
XDG_MUSIC_DIR="$HOME/Music"
XDG_PICTURES_DIR="$HOME/Pictures"
XDG_VIDEOS_DIR="$HOME/Videos"
XDG_TEMPLATES_DIR="$HOME/Templates"
DIRS
before="$(cd "$home" && find . | LC_ALL=C sort)"

rc=0
check() {  # <prefix folder> <what>
  local prefix="$1" what="$2" entry
  [ -d "$prefix/drive_c/users" ] || { echo "$what: no profiles in $prefix" >&2; rc=1; return; }
  for entry in "$prefix"/drive_c/users/*/*; do
    if [ -L "$entry" ]; then
      echo "$what: ${entry#"$prefix/"} is a link to $(readlink "$entry")" >&2
      rc=1
    fi
  done
}

HOME="$home" XDG_CONFIG_HOME="$home/.config" WINEPREFIX="$scratch/prefix" "$wine_run" --init ||
  { echo "plain-shell-folders.sh: the prefix could not be made" >&2; exit 1; }
check "$scratch/prefix" "a new prefix"
WINEPREFIX="$scratch/prefix" wineserver -w 2>/dev/null
for winver in "" win10; do
  prefix="$(VELMORAK_WINVER="$winver" "$wine_run" --prefix)" || { rc=1; continue; }
  check "$prefix" "the shared prefix ${winver:-of the primary target}"
done
[ "$(cd "$home" && find . | LC_ALL=C sort)" = "$before" ] || { echo "the home changed" >&2; rc=1; }
[ $rc = 0 ] && echo "plain-shell-folders.sh: every profile's shell folders are plain folders"
exit $rc
