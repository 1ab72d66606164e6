#!/usr/bin/env bash
# Builds only what the game needs (the forge, the data it makes, the game) in Release in
# build-game/, then starts the game; arguments go to the game (e.g. --fullscreen).
# A later launch with nothing changed since the last build starts the game at once: no package
# check, no configure, no build.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/configure.sh"
build="${BUZZ_GAME_BUILD_DIR:-$root/build-game}"
game="$build/src/main/buzzabout"
stamp="$build/.built"

changed() {
  [ ! -x "$game" ] || [ ! -f "$stamp" ] || [ -n "$(find "$root/CMakeLists.txt" "$root/src" \
    "$root/tools" "$root/packaging" "$root/cmake" "$root/CMakePresets.json" \
    "$root/scripts/packages-game.txt" -newer "$stamp" -print \
    -quit 2>/dev/null)" ]
}

if ! changed; then exec "$game" "$@"; fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "play: first build of the game: about 2 minutes on 2 cores (the tests are not built);"
  echo "play: later launches start the game at once."
fi
bash "$root/scripts/install-deps.sh" game
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "play: configuring (log in $build/configure.log)"
  mkdir -p "$build"
  if ! buzz_configure game "$build" >"$build/configure.log" 2>&1; then
    cat "$build/configure.log" >&2
    exit 1
  fi
fi
echo "play: building the game"
cmake --build "$build" --target buzzabout -j"$jobs"
touch "$stamp"
exec "$game" "$@"
