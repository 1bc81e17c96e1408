#!/bin/bash
# Wine wrapper for the i686 build (the emulator of its toolchain file): through
# scripts/i686-run.sh, which runs it natively or through qemu, whichever this machine can.
here="$(dirname "${BASH_SOURCE[0]}")"
VELMORAK_ARCH=i686 exec "$here/../scripts/i686-run.sh" "$here/wine-run.sh" "$@"
