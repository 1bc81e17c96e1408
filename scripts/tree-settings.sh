# Sourced by build.sh and run-suite.sh: how both configure a build tree, so that each reuses a
# tree the other made. Needs ROOT.
# A compiler cache, where set-up installed one: its folder (~/.cache/ccache) outlives the
# checkout, so a later build of the same sources, in this clone or another, compiles only what
# changed. Paths below the checkout are hashed relative to it.
LAUNCHER=()
if command -v ccache >/dev/null; then
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
fi
# Ninja where set-up installed it: it starts the next step as soon as one ends, across targets.
GENERATOR="Unix Makefiles"
command -v ninja >/dev/null && GENERATOR=Ninja
# What a tree was configured with (build/<arch>/.toolchain-key): a tree whose toolchain files or
# generator changed since is configured afresh, so that new compiler flags reach it.
tree_key() {   # <arch>
  (cat "$ROOT/cmake/toolchain-$1-w64-mingw32.cmake" "$ROOT/cmake/toolchain-common.cmake"
   echo "$GENERATOR") | sha1sum | cut -c1-12
}
