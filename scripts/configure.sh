# Sourced by the build scripts (not run). Sets `root` to the source tree and `jobs` to the number
# of parallel jobs (BUZZ_JOBS, else every core), and gives
#   buzz_configure PRESET [BUILD_DIR] [CMAKE_ARG...]   configures a build from CMakePresets.json
#                                                      (in BUILD_DIR instead of the preset's own
#                                                      folder), through ccache when there is one
#   buzz_value NAME                                    prints a value of cmake/project_values.cmake
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${BUZZ_JOBS:-$(nproc)}"
# ccache keys objects by paths relative to the source tree and without the build folder's path,
# so another clone of the same sources (CI's), and the install test's second build of the game,
# reuse them.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

buzz_launcher() {
  if command -v ccache >/dev/null; then
    echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
  fi
}

buzz_configure() {
  local preset="$1" dir=()
  shift
  if [ $# -gt 0 ] && [[ "$1" != -* ]]; then
    dir=(-B "$1")
    shift
  fi
  # shellcheck disable=SC2046
  (cd "$root" && cmake --preset "$preset" "${dir[@]}" $(buzz_launcher) "$@")
}

buzz_value() {
  cmake -DNAME="$1" -P "$root/cmake/project_values.cmake"
}
