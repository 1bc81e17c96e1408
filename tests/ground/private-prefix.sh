#!/bin/bash
# Runs a test program that erases in a throw-away Wine prefix of its own, never in the shared
# test prefixes, and fails on any change it did not declare.
#   private-prefix.sh <wine wrapper> <test program> [gtest args...]
# VELMORAK_LOCALE (e.g. zh_CN.UTF-8) gives the prefix and the program that Unix locale, and with
# it the Windows locale and ANSI code page (936 for zh_CN); the locale must exist on the host
# (scripts/setup.sh generates zh_CN.UTF-8).
# The prefix lives in a scratch folder with its own HOME and XDG_DATA_HOME (Wine's recycle bin
# is the host user's trash) and has no Z: drive, so nothing the program does reaches the host's
# files. Steps: the program's GroundSetup cases build the fixtures and write the list of places
# that may change (C:/ground/expected.txt: "path <drive_c-relative prefix>" and
# "key <HKCU|HKLM>\<key prefix>" lines); drive_c and the registry are snapshotted; the other
# cases run; a second snapshot must differ from the first only inside the declared places.
# The prefix starts as a copy-on-write view (overlayfs, in a mount namespace of this run's own) of
# a pristine prefix made once per Wine flavour, Windows version and locale beside the build
# (build/ground-<arch>-<version>-<locale>), so a run neither waits for Wine to make a prefix nor
# hashes the files it never wrote. Where no overlay can be mounted, the prefix is a copy of it.
set -uo pipefail
wine_run="$1"; program="$2"; shift 2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ -z "${VELMORAK_GROUND_NS:-}" ] && unshare --mount --propagation private true 2>/dev/null; then
  VELMORAK_GROUND_NS=1 exec unshare --mount --propagation private -- "$0" "$wine_run" "$program" "$@"
fi
if [ -n "${VELMORAK_LOCALE:-}" ]; then
  # without the host's locale Wine would quietly fall back to English and test nothing
  want="$(printf '%s' "$VELMORAK_LOCALE" | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/')"
  if ! locale -a 2>/dev/null | tr 'A-Z' 'a-z' | grep -qx "$want"; then
    echo "private-prefix.sh: the locale $VELMORAK_LOCALE is not installed here (scripts/setup.sh makes it)" >&2
    exit 1
  fi
  export LC_ALL="$VELMORAK_LOCALE" LANG="$VELMORAK_LOCALE"
fi
scratch="$(mktemp -d "${TMPDIR:-/tmp}/velmorak-ground.XXXXXX")"
export WINEPREFIX="$scratch/prefix" HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/.local/share"
export XDG_CONFIG_HOME="$scratch/home/.config" XDG_CACHE_HOME="$scratch/home/.cache" VELMORAK_GROUND=1
# Wine moves recycled files into this trash only when its folders are there already
mkdir -p "$HOME" "$XDG_DATA_HOME/Trash/files" "$XDG_DATA_HOME/Trash/info"
cleanup() {
  WINEPREFIX="$scratch/prefix" wineserver -k 2>/dev/null
  [ -n "${upper:-}" ] && umount -l "$scratch/prefix"
  rm -rf "$scratch"
}
trap cleanup EXIT

# the server saves the registry when the last program ends; -w waits for that
settle() { wineserver -w 2>/dev/null; }

# The pristine prefix: Wine's own, without the Z: drive, its links into itself made relative so
# that they stay inside each view, and the list of its files' hashes.
arch="$(basename "$wine_run" .sh)"; arch="${arch#wine-run-}"
pristine="$(cd "$here/../.." && pwd)/build/ground-$arch-${VELMORAK_WINVER:-default}-${VELMORAK_LOCALE:-C}"
mkdir -p "$(dirname "$pristine")"
make_pristine() {
  local made="$pristine.new" link target
  rm -rf "$made"
  mkdir -p "$made"
  WINEPREFIX="$made/prefix" "$wine_run" --init || return 1
  rm -f "$made/prefix/dosdevices/z:"
  WINEPREFIX="$made/prefix" settle
  find "$made/prefix" -type l | while IFS= read -r link; do
    target="$(readlink "$link")"
    case "$target" in
      "$made"/*) ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$target")" "$link" ;;
    esac
  done
  python3 "$here/snapshot.py" "$made/prefix/drive_c" >"$made/files" || return 1
  rm -rf "$pristine" && mv "$made" "$pristine"
}
(
  flock 9
  [ -f "$pristine/files" ] || make_pristine
) 9>"$pristine.lock" || { echo "private-prefix.sh: the prefix could not be made" >&2; exit 1; }
upper=""
mkdir -p "$scratch/prefix" "$scratch/upper" "$scratch/work"
if [ -n "${VELMORAK_GROUND_NS:-}" ] &&
   mount -t overlay overlay -o "userxattr,lowerdir=$pristine/prefix,upperdir=$scratch/upper,workdir=$scratch/work" \
         "$scratch/prefix" 2>/dev/null; then
  upper="$scratch/upper"
else
  cp -a "$pristine/prefix/." "$scratch/prefix/" ||
    { echo "private-prefix.sh: the prefix could not be copied" >&2; exit 1; }
fi

# One line per file, folder and link of drive_c (content hash for files, snapshot.py), and per
# registry value ("HKCU\key|name=data"), without the time stamps the server writes.
snapshot() {
  local out="$1"
  settle
  if [ -n "$upper" ]; then
    python3 "$here/snapshot.py" "$WINEPREFIX/drive_c" --changed "$upper/drive_c" \
            --pristine "$pristine/files" >"$out.files"
  else
    python3 "$here/snapshot.py" "$WINEPREFIX/drive_c" >"$out.files"
  fi
  for hive in user:HKCU system:HKLM; do
    awk -v root="${hive#*:}" '
      /^\[/ { key = $0; sub(/^\[/, "", key); sub(/\] [0-9]+$/, "", key); sub(/\]$/, "", key)
              gsub(/\\\\/, "\\", key); print root "\\" key "|"; next }
      /^#/ || /^$/ || /^WINE REGISTRY/ || /^;/ { next }
      { print root "\\" key "|" $0 }' "$WINEPREFIX/${hive%%:*}.reg"
  done | LC_ALL=C sort >"$out.reg"
}

# Keys Wine keeps itself when a program first draws text (the fonts it registers) and whenever
# its display driver starts (the adapter's driver date).
wine_keys='hkcu\software\wine\fonts\
hklm\software\microsoft\windows nt\currentversion\fonts
hklm\software\microsoft\windows\currentversion\fonts
hklm\system\currentcontrolset\control\class\{4d36e968-e325-11ce-bfc1-08002be10318}\'

# Changes (lines only in one snapshot) whose path is not below a declared place.
undeclared() {
  local before="$1" after="$2" expected="$3"
  {
    tr -d '\r' <"$expected"
    printf 'key %s\n' $(printf '%s' "$wine_keys" | tr ' ' '\001')
    echo "--"
    LC_ALL=C comm -3 "$before.files" "$after.files" | sed 's/^\t//; s/^/file /'
    LC_ALL=C comm -3 "$before.reg" "$after.reg" | sed 's/^\t//; s/^/registry /'
  } | awk '
    $0 == "--" { changes = 1; next }
    !changes && /^path / { paths[++np] = tolower(substr($0, 6)); next }
    !changes && /^key / { k = substr($0, 5); gsub(/\001/, " ", k); keys[++nk] = tolower(k); next }
    changes && /^file / {
      # "file F <path> <hash>", "file D <path>/", "file L <path> -> <target>": paths may hold blanks
      entry = substr($0, 8)
      if (substr($0, 6, 1) == "F") sub(/ [0-9a-f]+$/, "", entry)
      else if (substr($0, 6, 1) == "L") sub(/ -> .*$/, "", entry)
      entry = tolower(entry)
      for (i = 1; i <= np; i++) if (index(entry, paths[i]) == 1) next
      print; next }
    changes && /^registry / {
      entry = substr($0, 10); sub(/\|.*/, "", entry); entry = tolower(entry)
      for (i = 1; i <= nk; i++) if (index(entry, keys[i]) == 1) next
      print }'
}

"$wine_run" "$program" --gtest_filter='GroundSetup.*' "$@" || { echo "private-prefix.sh: fixtures failed" >&2; exit 1; }
expected="$WINEPREFIX/drive_c/ground/expected.txt"
[ -f "$expected" ] || { echo "private-prefix.sh: the fixtures declared nothing" >&2; exit 1; }
cp "$expected" "$scratch/expected.txt"
# the desktop's starter runs from C: (a prefix without Z: cannot start a program by its host
# path, and the starter starts itself as the keeper); copied before the first snapshot
if [ -n "${VELMORAK_GROUND_DESKTOP:-}" ]; then
  mkdir -p "$WINEPREFIX/drive_c/ground-desktop"
  cp "${VELMORAK_BUILD_ROOT:-}tests/wine_desktop.exe" "$WINEPREFIX/drive_c/ground-desktop/" ||
    { echo "private-prefix.sh: no tests/wine_desktop.exe in the build tree" >&2; exit 1; }
fi
snapshot "$scratch/before"
rc=0
# VELMORAK_GROUND_DESKTOP=1: the program opens windows. Its session's desktop is started and
# kept (tests/WineDesktop.cpp) before the cases run, as scripts/ctest-under-wine.sh does for the
# shared prefixes; the keeper holds the session open, so the server is ended before the snapshot
# (its registry is saved as it ends).
if [ -n "${VELMORAK_GROUND_DESKTOP:-}" ]; then
  "$wine_run" 'C:\ground-desktop\wine_desktop.exe' ||
    { echo "private-prefix.sh: the desktop did not start; the program could not make a window" >&2; exit 1; }
fi
"$wine_run" "$program" --gtest_filter='-GroundSetup.*' "$@" || rc=$?
[ -n "${VELMORAK_GROUND_DESKTOP:-}" ] && wineserver -k 2>/dev/null
snapshot "$scratch/after"
changes="$(undeclared "$scratch/before" "$scratch/after" "$scratch/expected.txt")"
if [ -n "$changes" ]; then
  echo "private-prefix.sh: changes outside the declared places:" >&2
  printf '%s\n' "$changes" | head -50 >&2
  rc=1
fi
exit $rc
