#!/usr/bin/env bash
# How sharp the pictures look on a large screen: each binary in its real window, as large as the
# screen under Xvfb at 3840 x 2160 (SCREEN), a screenshot of the menu and of a game with autoplay, and the
# variance of the Laplacian (the grey levels' second difference, a measure of fine edges) over
# regions of picture and over a region of text, which is drawn at the window's own resolution.
#   bench/sharpness.sh PLAIN_EXE SHARP_EXE
# PLAIN_EXE is a build that scales the game's own pictures (a build from before the sharp set);
# SHARP_EXE one that takes the pictures drawn at twice the size. The crops are written to OUT (a
# folder; default a temporary one) to be looked at. Needs Xvfb, xdotool, xprop, ImageMagick and
# python3.
set -euo pipefail
plain="$1"
sharp="$2"
here="$(cd "$(dirname "$0")" && pwd)"
out="${OUT:-$(mktemp -d)}"
mkdir -p "$out"
XVFB_SCREEN="${SCREEN:-3840x2160}"
source "$here/../tests/desktop/xvfb_screen.sh"  # $work, DISPLAY, both stopped on exit

# Regions in the game's 1000 x 800 units: left top width height.
declare -A regions=(
  [menu_forest]="560 20 420 300"     # the menu's trees and the title's lettering
  [menu_text]="60 30 280 80"         # the "Играть" button's label (drawn text)
  [game_forest]="700 40 280 260"     # the forest round the clearing, above the swarm
)

shoot() {  # EXE NAME
  local exe="$1" name="$2"
  xdotool mousemove 0 0  # off the buttons: no hover colour in the text's region
  SDL_AUDIODRIVER=dummy "$exe" --fullscreen >"$out/$name.out" 2>&1 &
  game_pid=$!
  local window
  window="$(window_titled Buzzabout)" || { echo "no window appeared" >&2; cat "$out/$name.out" >&2; exit 1; }
  # Xvfb has no window manager to make a window fullscreen: the window is made the screen's size.
  xdotool windowmove "$window" 0 0 windowsize "$window" "${XVFB_SCREEN%x*}" "${XVFB_SCREEN#*x}"
  sleep 0.5
  window_geometry "$window" >&2 || { cat "$out/$name.out" >&2; exit 1; }
  # The picture is letterboxed in the window at the largest whole scale that fits.
  read -r scale ox oy < <(python3 -c "
w, h = $WIDTH, $HEIGHT
s = min(w / 1000, h / 800)
print(s, $X + round((w - 1000 * s) / 2), $Y + round((h - 800 * s) / 2))")
  at() { python3 -c "print(round($ox + $1 * $scale), round($oy + $2 * $scale))"; }
  sleep 4  # the rest of start-up, and the sharp set made behind the picture
  import -window root "$out/$name-menu.png"
  xdotool mousemove $(at 200 231) click 1  # АВТО
  sleep 0.5
  xdotool mousemove $(at 200 62) click 1   # Играть
  sleep 5
  import -window root "$out/$name-game.png"
  kill -TERM "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  local region shot
  for region in "${!regions[@]}"; do
    read -r l t w h <<<"${regions[$region]}"
    shot="menu"; [[ "$region" == game_* ]] && shot="game"
    convert "$out/$name-$shot.png" -crop "$(python3 -c "
s = $scale
print(f'{round($w * s)}x{round($h * s)}+{round($ox + $l * s)}+{round($oy + $t * s)}')")" +repage \
      "$out/$name-$region.png"
  done
}

laplacian_variance() {  # PNG
  convert "$1" -colorspace gray -depth 8 pgm:- | python3 -c "
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
px = parts[4][:w * h]
vals = []
for y in range(1, h - 1):
    row = y * w
    for x in range(1, w - 1):
        i = row + x
        vals.append(px[i - 1] + px[i + 1] + px[i - w] + px[i + w] - 4 * px[i])
mean = sum(vals) / len(vals)
print(f'{sum((v - mean) ** 2 for v in vals) / len(vals):.1f}')"
}

shoot "$plain" plain
shoot "$sharp" sharp
printf '%-12s %12s %12s %7s\n' region "plain var" "sharp var" ratio
for region in menu_forest game_forest menu_text; do
  p="$(laplacian_variance "$out/plain-$region.png")"
  s="$(laplacian_variance "$out/sharp-$region.png")"
  printf '%-12s %12s %12s %7s\n' "$region" "$p" "$s" "$(python3 -c "print(f'{$s / $p:.2f}')")"
done
echo "crops in $out"
