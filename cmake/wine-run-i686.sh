#!/bin/bash
# Wine wrapper for the i686 build (the emulator of its toolchain file).
VELMORAK_ARCH=i686 exec "$(dirname "${BASH_SOURCE[0]}")/wine-run.sh" "$@"
