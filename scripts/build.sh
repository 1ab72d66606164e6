#!/usr/bin/env bash
# Installs what is missing, then configures and builds the game, its data, its tests and its
# benchmarks in build/ (scripts/test.sh; scripts/play.sh builds the game alone).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUZZ_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh" game tests
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# Objects keyed without the build folder's path, so that the install test's second build of the
# game (in another folder, same flags) reuses them.
export CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
cmake --build "$build" -j"$(nproc)"
