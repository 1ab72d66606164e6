#!/usr/bin/env bash
# Installs what is missing, then configures and builds the game, its data, its tests and its
# benchmarks in build/ (the `ci` preset: warnings are errors, and the ports are tests too), for
# scripts/test.sh; scripts/play.sh builds the game alone.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/configure.sh"
build="${BUZZ_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh" game tests
buzz_configure ci "$build"
cmake --build "$build" -j"$jobs"
