#!/bin/bash
# Pictures of the sample dialog description in English, as XmlDialogView builds it from the
# packed resources: xmldialog-sample-en.png.
#   scripts/screenshot-xmldialog.sh               builds, then saves it in build/screenshots/
#   scripts/screenshot-xmldialog.sh <exe> <out>   with a built viewer (the ctest entry does this)
# A picture with hardly any colours in it (an empty desktop) fails the run.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ $# -ge 2 ]; then
  exe="$1"; out="$2"
else
  TREE="$("$ROOT/scripts/build.sh" | tail -1)"
  exe="$TREE/programs/Tavrix/XmlDialogView.exe"; out="$ROOT/build/screenshots"
fi
case "$exe" in */x86_64/*) export VELMORAK_ARCH=x86_64 ;; *) export VELMORAK_ARCH=i686 ;; esac
mkdir -p "$out"
. "$ROOT/scripts/xvfb.sh"
trap '[ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true' EXIT
"$ROOT/cmake/wine-run.sh" --init
export SHOT_SIZE=800x720
png="$out/xmldialog-sample-en.png"
rm -f "$png"
"$ROOT/scripts/screenshot.sh" "$png" 12 "$exe" DLG_VELMORAK_CSAMPLEDLG --language EN --close-after 60000
colours="$(identify -format '%k' "$png")"
echo "$png: $colours colours"
[ "$colours" -gt 50 ] || { echo "$png shows next to nothing" >&2; exit 1; }
