# Shared part of the mingw-w64 toolchain files; MINGW_ARCH (and MINGW_ARCH_FLAGS, code generation
# flags for every compilation) are set by the including file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 5.1)
set(CMAKE_SYSTEM_PROCESSOR ${MINGW_ARCH})

set(MINGW_TRIPLE ${MINGW_ARCH}-w64-mingw32)
# The -posix variants give std::thread / std::mutex (through winpthreads).
set(CMAKE_C_COMPILER   ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${MINGW_TRIPLE}-windres)
set(CMAKE_AR           ${MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       ${MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# Third-party static libs built by scripts/setup.sh (zlib comes from libz-mingw-w64-dev).
get_filename_component(_proj_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(DEFINED ENV{WIN32_DEPS_ROOT})
  set(_deps_default "$ENV{WIN32_DEPS_ROOT}/${MINGW_ARCH}")
else()
  set(_deps_default "${_proj_root}/build/deps/${MINGW_ARCH}")
endif()
set(WIN32_DEPS_PREFIX "${_deps_default}" CACHE PATH "static third-party prefix")
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE} ${WIN32_DEPS_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${WIN32_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ZLIB_USE_STATIC_LIBS ON)

# Unicode API, XP-era headers (Vista+ calls go through GetProcAddress), Microsoft printf rules
# (%s is the string of the function's own width, %S the other one).
set(_win_defs "-DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0501 -DWINVER=0x0501 -D__USE_MINGW_ANSI_STDIO=0")
set(CMAKE_C_FLAGS_INIT   "${_win_defs} ${MINGW_ARCH_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${_win_defs} ${MINGW_ARCH_FLAGS}")
# Line tables only (-g1): a crash's backtrace still names functions, files and lines, while the
# full debug information of the Windows and C++ headers in every object would cost a fifth of
# the compile time and much of the link time.
# (CMake appends its own "-g" to an _INIT value, so the cache entries are given.)
set(CMAKE_C_FLAGS_RELWITHDEBINFO   "-O2 -g1 -DNDEBUG" CACHE STRING "C flags of the RelWithDebInfo build")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG" CACHE STRING "C++ flags of the RelWithDebInfo build")
# Fully static: libgcc, libstdc++ and libwinpthread are linked in; only system DLLs are needed.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# ctest and gtest discovery run every Windows program through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run-${MINGW_ARCH}.sh")
set(VELMORAK_WINE_ARCH ${MINGW_ARCH})
