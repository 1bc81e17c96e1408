#!/bin/bash
# Pictures of the sample dialog with every control kind of the window library, for people to
# look at: controls-sample.png and controls-sample-disabled.png (every control disabled).
#   scripts/screenshot-controls.sh               builds, then saves them in build/screenshots/
#   scripts/screenshot-controls.sh <exe> <out>   with a built sample (the ctest entry does this)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/screenshot-common.sh" controls_sample.exe "$@"
export SHOT_SIZE=800x520
for variant in "" "--disabled"; do
  shoot "$out/controls-sample${variant:+-disabled}.png" 40 $variant
done
