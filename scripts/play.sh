#!/usr/bin/env bash
# Sets up, builds and starts the game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUZZ_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
cd "$build/data"
exec "$build/src/main/buzzabout"
