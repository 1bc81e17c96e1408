# CMake toolchain file: 32-bit Windows (the deliverables) through Debian's mingw-w64.
set(MINGW_ARCH i686)
# Floating point in SSE2 registers, as the x86_64 build computes it: x87 keeps intermediates in
# 80 bits and rounds results differently (0.299 * 255 + 0.587 * 255 + 0.114 * 255 comes out just
# below 255), so the tested build and the shipped one would disagree. Needs a Pentium 4, Athlon 64
# or later. GCC realigns the stack where SSE data needs it (Windows promises 4 bytes).
set(MINGW_ARCH_FLAGS "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-common.cmake)
