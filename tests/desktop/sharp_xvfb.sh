#!/usr/bin/env bash
# The sharp pictures in the real window (Xvfb, 2000 x 1600): the window made the screen's size
# shows the menu's picture at twice its size, and after the switch, made behind the picture, the
# window's pixels are the sharp file's own; made 1000 x 800 again, they are the plain file's.
# Each is waited for (screenshot after screenshot, 30 s at most), not slept for.
#   sharp_xvfb.sh GAME_EXE DATA_DIR
set -euo pipefail
game="$1"
data="$2"
XVFB_SCREEN=2000x1600
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_screen.sh"

# A part of the menu's picture over which the menu draws nothing, in the game's units.
region_w=380 region_h=200 region_x=600 region_y=250
crop() {  # IN OUT SCALE
  convert "$1" -crop "$((region_w * $3))x$((region_h * $3))+$((region_x * $3))+$((region_y * $3))" \
    +repage "$2"
}
crop "$data/images@2x/main_menu.jpg" "$work/sharp-file.png" 2
crop "$data/images/main_menu.jpg" "$work/plain-file.png" 1

# Waits until the window's region at SCALE is the file's crop FILE, pixel for pixel.
wait_for_pixels() {  # FILE SCALE WHAT
  local n=0 d="" end=$((SECONDS + 30))
  while (( SECONDS < end )); do
    n=$((n + 1))
    import -window "$window" "$work/shot.png"
    crop "$work/shot.png" "$work/shot-crop.png" "$2"
    d="$(compare -metric AE "$1" "$work/shot-crop.png" null: 2>&1 || true)"
    if [ "$(whole "$d")" = 0 ]; then
      echo "ok: $3 (after $n screenshots)"
      return 0
    fi
    sleep 0.2
  done
  echo "FAIL: $3: still $d pixels apart after 30 s"
  cp "$work/shot.png" "$work/failed-$2x.png"
  return 1
}

SDL_AUDIODRIVER=dummy "$game" >"$work/out" 2>&1 &
game_pid=$!
window="$(window_titled Buzzabout)" || { echo "no window appeared"; cat "$work/out"; exit 1; }
# No window manager here to make it fullscreen: the window is made the screen's size.
xdotool windowmove "$window" 0 0 windowsize "$window" 2000 1600
wait_for_pixels "$work/sharp-file.png" 2 "at 2000 x 1600 the window shows the sharp picture's pixels" ||
  { cat "$work/out"; exit 1; }
xdotool windowsize "$window" 1000 800
wait_for_pixels "$work/plain-file.png" 1 "at 1000 x 800 the window shows the plain picture's pixels" ||
  { cat "$work/out"; exit 1; }
