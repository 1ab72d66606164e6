#!/usr/bin/env bash
# Installs what is missing, then configures and builds the game, its data, its tests and its
# benchmarks in build/ (scripts/test.sh; scripts/play.sh builds the game alone).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/configure.sh"
build="${BUZZ_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh" game tests
# Objects keyed without the build folder's path, so that the install test's second build of the
# game (in another folder, same flags) reuses them.
export CCACHE_NOHASHDIR=1
buzz_configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
