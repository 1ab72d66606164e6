#!/usr/bin/env bash
# The real window on a 1366 x 768 screen (Xvfb): it opens whole on the screen at
# a scale that fits, its class is the one the desktop entry names (so a task bar
# ties the window to its launcher), and a click on "Играть" at its scaled place
# starts the curtain. The menu stands still by itself, so two screenshots a
# second apart differ only if the click did something.
#   window_xvfb.sh GAME_EXE DESKTOP_FILE
set -euo pipefail
game="$1"
desktop_file="$2"
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_screen.sh"

SDL_AUDIODRIVER=dummy "$game" >"$work/out" 2>&1 &
game_pid=$!
window="$(window_titled Buzzabout)" || { echo "no window appeared"; cat "$work/out"; exit 1; }
wait_for_rest || { echo "the menu never stood still"; cat "$work/out"; exit 1; }

window_geometry "$window" || { cat "$work/out"; exit 1; }
echo "window at $X,$Y, $WIDTH x $HEIGHT"

# WM_CLASS(STRING) = "instance", "class": the class is what StartupWMClass must name.
wm_class="$(xprop -id "$window" WM_CLASS | sed -n 's/.*= ".*", "\(.*\)"$/\1/p')"
startup_class="$(sed -n 's/^StartupWMClass=//p' "$desktop_file")"
echo "window class: $wm_class; the desktop entry's: $startup_class"
if [ -z "$wm_class" ] || [ "$wm_class" != "$startup_class" ]; then
  echo "the window's class and the desktop entry do not agree"; exit 1
fi
if (( X < 0 || Y < 0 || X + WIDTH > 1366 || Y + HEIGHT > 768 )); then
  echo "the window does not fit on the screen"; exit 1
fi
if (( WIDTH > 1000 || HEIGHT > 800 || WIDTH * 800 != HEIGHT * 1000 )); then
  echo "the window is not the picture at a scale of at most 1"; exit 1
fi

shot() { import -window root "$work/$1.png"; }
differing() {  # pixels that differ between two screenshots
  compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true
}
shot still1
sleep 1  # nothing is to happen here: a bounded look is all there is to wait for
shot still2
# "Играть" is at (200, 80) in the picture.
xdotool mousemove $((X + 200 * WIDTH / 1000)) $((Y + 80 * HEIGHT / 800)) click 1
# The curtain closing over most of the window, within 20 s.
moved=0
for _ in $(seq 100); do
  shot clicked
  moved="$(differing still2 clicked)"
  (( $(whole "$moved") >= WIDTH * HEIGHT / 4 )) && break
  sleep 0.2
done

idle="$(differing still1 still2)"
echo "pixels changed: $idle with no click, $moved after the click"
if (( ${idle%.*} > 1000 )); then echo "the menu changed by itself"; exit 1; fi
if (( $(whole "$moved") < WIDTH * HEIGHT / 4 )); then echo "the click did not start the curtain"; exit 1; fi
echo "ok"
