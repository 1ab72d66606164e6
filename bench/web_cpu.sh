#!/usr/bin/env bash
# The browser's CPU beside the desktop game's (bench/web_cpu.py): builds the site and the game,
# then runs both for the same stretch of a game with autoplay.
#   bench/web_cpu.sh [web_cpu.py options: --seconds 15 --rounds 1 --size 1000x800 ...]
# Needs Xvfb and xdotool (the tests' packages) and the browser test's Chromium (web.sh installs it).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/configure.sh"
build="${BUZZ_BUILD_DIR:-$root/build}"
web="${BUZZ_CROSS_DIR:-$root/build/cross}/web"
bash "$root/scripts/cross/web.sh" >&2
cmake --build "$build" --target buzzabout -j"$jobs" >&2
# Debian's Python, which has the imaging and numpy packages the browser test's helpers import.
exec /usr/bin/python3 "$root/bench/web_cpu.py" "$web/site" "$build/src/main/buzzabout" "$@"
