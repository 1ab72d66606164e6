# Sourced by the build scripts (not run): sets `root` to the source tree and gives
# `buzz_configure BUILD_DIR [CMAKE_ARG...]`, which configures BUILD_DIR for it, compiling through
# ccache when the machine has it.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# ccache keys objects by paths relative to the source tree and without the build folder's path,
# so another clone of the same sources (CI's), and the install test's second build of the game,
# reuse them.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

buzz_configure() {
  local build="$1"
  shift
  local launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  cmake -S "$root" -B "$build" "$@" "${launcher[@]}"
}
