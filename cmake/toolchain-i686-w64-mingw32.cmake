# CMake toolchain file: 32-bit Windows (the deliverables) through Debian's mingw-w64.
set(MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-common.cmake)
