# CMake toolchain file: 64-bit Windows, for running the tests where the kernel cannot run Wine's
# 32-bit loader (see scripts/test-arch.sh).
set(MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-common.cmake)
