#!/usr/bin/env bash
# The browser build's test: builds the site (scripts/cross/web.sh; cached after the first run),
# takes the Linux driver's pictures of the same states, then loads the site from 127.0.0.1 in
# headless Chromium and compares (tests/web/browser_test.py), then checks the renderer the page
# chose (tests/web/renderer_test.py). The browser's screenshots and the
# difference figures land in build/cross/web/test/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/configure.sh"
build="${BUZZ_BUILD_DIR:-$root/build}"
web="${BUZZ_CROSS_DIR:-$root/build/cross}/web"
out="$web/test"

bash "$root/scripts/cross/web.sh"
cmake --build "$build" --target buzzabout-script -j"$jobs"
rm -rf "$out"
mkdir -p "$out/linux" "$out/chromium"
"$build/tools/script/buzzabout-script" --data "$build/data" --seed 1 --shots "$out/linux" \
  "$root/tests/web/reference.script" >"$out/linux/driver.jsonl"
# Debian's Python, which has the imaging and numpy packages (another python3 may come first).
/usr/bin/python3 "$root/tests/web/browser_test.py" "$web/site" "$out/linux" "$out/chromium"
cat "$out/chromium/differences.txt"
# The renderer the page chose (software where WebGL is drawn on the CPU) and that it plays.
/usr/bin/python3 "$root/tests/web/renderer_test.py" "$web/site" "$out/renderer"
