# Sourced by build.sh, run-suite.sh and the benchmarks: how they configure a build tree, so that
# each reuses a tree another made. Needs ROOT.
# A compiler cache, where set-up installed one: its folder (~/.cache/ccache) outlives the
# checkout, so a later build of the same sources, in this clone or another, compiles only what
# changed. Paths below the checkout are hashed relative to it, and the test programs' units,
# which use a precompiled header, are cached too. The settings go into the tree's launcher, so
# that a build started by hand uses them as well.
# Depend mode: a unit the cache does not hold is compiled once, its key taken from the compiler's
# own list of headers (-MD), where ccache would otherwise run the preprocessor over the unit
# first to learn it: that pass cost a third of a test unit's compile time, on every unit of a
# first build.
LAUNCHER=()
if command -v ccache >/dev/null; then
  _ccache="env;CCACHE_BASEDIR=$ROOT;CCACHE_NOHASHDIR=1;CCACHE_DEPEND=1;CCACHE_SLOPPINESS=pch_defines,time_macros;ccache"
  LAUNCHER=("-DCMAKE_C_COMPILER_LAUNCHER=$_ccache" "-DCMAKE_CXX_COMPILER_LAUNCHER=$_ccache")
fi
# Ninja where set-up installed it: it starts the next step as soon as one ends, across targets.
GENERATOR="Unix Makefiles"
command -v ninja >/dev/null && GENERATOR=Ninja
# What a tree was configured with (build/<arch>/.toolchain-key): a tree whose toolchain files,
# generator or compiler cache settings changed since is configured afresh, so that new compiler
# flags reach it.
tree_key() {   # <arch>
  (cat "$ROOT/cmake/toolchain-$1-w64-mingw32.cmake" "$ROOT/cmake/toolchain-common.cmake"
   echo "$GENERATOR" "${LAUNCHER[*]}") | sha1sum | cut -c1-12
}
# configure_tree <arch> <tree> [cmake options...]: configures the tree for the architecture, with
# the options after the common ones, and records the key it was configured with.
configure_tree() {
  local arch="$1" tree="$2"; shift 2
  cmake -G "$GENERATOR" -S "$ROOT" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$arch-w64-mingw32.cmake" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo "${LAUNCHER[@]}" "$@" || return
  tree_key "$arch" >"$tree/.toolchain-key"
}
