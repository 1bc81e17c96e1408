#!/bin/bash
# Pictures of the sample dialog description in English, as XmlDialogView builds it from the
# packed resources: xmldialog-sample-en.png, and xmldialog-sample-en-second.png of the same
# dialog object shown a second time, which must look like the first.
#   scripts/screenshot-xmldialog.sh               builds, then saves them in build/screenshots/
#   scripts/screenshot-xmldialog.sh <exe> <out>   with a built viewer (the ctest entry does this)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/screenshot-common.sh" XmlDialogView.exe "$@"
export SHOT_SIZE=800x760
shoot "$out/xmldialog-sample-en.png" 45 DLG_VELMORAK_CSAMPLEDLG --language EN --close-after 60000
shoot "$out/xmldialog-sample-en-second.png" 50 DLG_VELMORAK_CSAMPLEDLG --language EN --close-after 60000 --twice
# The second showing must look like the first; the wait bar's moving stripes differ by a few
# hundred pixels.
differing="$(compare -metric AE -fuzz 5% "$out/xmldialog-sample-en.png" "$out/xmldialog-sample-en-second.png" null: 2>&1 || true)"
echo "second showing: $differing pixels differ from the first"
[ "${differing%%.*}" -lt 2000 ] 2>/dev/null || { echo "the second showing looks different" >&2; exit 1; }
