#!/bin/bash
# Prints the architecture whose Windows build runs under Wine on this machine without emulation:
# "i686" when the kernel runs 32-bit programs (Wine's 32-bit loader needs that), else "x86_64".
# Some virtual machines leave 32-bit emulation out of the kernel; there scripts/i686-run.sh runs
# the i686 build through qemu. Benchmarks and pictures take the build printed here.
set -u
if [ -n "${VELMORAK_TEST_ARCH:-}" ]; then echo "$VELMORAK_TEST_ARCH"; exit 0; fi
probe="$(mktemp)"
# A 93-byte static i386 ELF program that only calls exit(0) through int 0x80.
printf '\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\xb8\x01\x00\x00\x00\x31\xdb\xcd\x80' >"$probe"
chmod +x "$probe"
if "$probe" 2>/dev/null; then echo i686; else echo x86_64; fi
rm -f "$probe"
