#!/bin/bash
# Wine wrapper for the x86_64 build (the emulator of its toolchain file).
VELMORAK_ARCH=x86_64 exec "$(dirname "${BASH_SOURCE[0]}")/wine-run.sh" "$@"
