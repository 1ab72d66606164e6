#!/usr/bin/env bash
# The browser build's test: builds the site (scripts/cross/web.sh; cached after the first run),
# takes the Linux driver's pictures of the same states, then loads the site from 127.0.0.1 in
# headless Chromium and compares (tests/web/browser_test.py), then plays it by touch on an emulated
# phone and tablet (tests/web/touch_test.py), then plays keys into the page and sets its judging
# beside the Linux driver's on the page's own frames (tests/web/keys_test.py), then tests the
# page's replays (tests/web/replays_test.py), then checks the renderer the page chose
# (tests/web/renderer_test.py), then the sharp pictures' package (tests/web/sharp_page_test.py),
# then records the same presses in the page and in the Linux game
# under Xvfb and compares the two recordings (tests/web/key_recordings_test.py). The browser's
# screenshots, the difference figures, the key tests' recordings and scores land in
# build/cross/web/test/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/configure.sh"
build="${BUZZ_BUILD_DIR:-$root/build}"
web="${BUZZ_CROSS_DIR:-$root/build/cross}/web"
out="$web/test"

bash "$root/scripts/cross/web.sh"
cmake --build "$build" --target buzzabout-script buzzabout -j"$jobs"
rm -rf "$out"
mkdir -p "$out/linux" "$out/chromium"
"$build/tools/script/buzzabout-script" --data "$build/data" --seed 1 --shots "$out/linux" \
  "$root/tests/web/reference.script" >"$out/linux/driver.jsonl"
# Debian's Python, which has the imaging and numpy packages (another python3 may come first).
/usr/bin/python3 "$root/tests/web/browser_test.py" "$web/site" "$out/linux" "$out/chromium"
# The page on a phone and a tablet, played by touch; its screenshots land in $out/touch.
/usr/bin/python3 "$root/tests/web/touch_test.py" "$web/site" "$out/linux" "$out/touch"
cat "$out/chromium/differences.txt"
/usr/bin/python3 "$root/tests/web/keys_test.py" "$web/site" "$build/tools/script/buzzabout-script" \
  "$build/data" "$out/keys"
cat "$out/keys/keys.txt"
# The page's replays: kept, listed, downloaded (and replayed by the Linux driver), watched, refused.
/usr/bin/python3 "$root/tests/web/replays_test.py" "$web/site" "$out/replays" \
  "$build/tools/script/buzzabout-script" "$build/data"
# The renderer the page chose (software where WebGL is drawn on the CPU) and that it plays.
/usr/bin/python3 "$root/tests/web/renderer_test.py" "$web/site" "$out/renderer"
# The sharp pictures: fetched, checked and drawn for a WebGL canvas at two device pixels to the
# CSS pixel; nothing of them at one, nor for the software renderer; a damaged package refused.
/usr/bin/python3 "$root/tests/web/sharp_page_test.py" "$web/site" "$build/data" "$out/sharp"
cat "$out/sharp/sharpness.txt"
# The same presses recorded by the page and by the Linux game in its window on an Xvfb screen of
# its own (keys by xdotool): the same input lines, and both replay in the Linux driver.
/usr/bin/python3 "$root/tests/web/key_recordings_test.py" "$web/site" "$build/src/main/buzzabout" \
  "$build/tools/script/buzzabout-script" "$build/data" "$out/key-recordings"
cat "$out/key-recordings/recordings.txt"
