#!/usr/bin/env bash
# The pointer at its recorded place in a window of another size than the picture's, on a
# 1280 x 720 Xvfb screen (where the window opens at 850 x 680): a recorded click near the edge of
# "Как играть" opens the instruction pages when watched in that window, in a window resized
# during the replay and in fullscreen. And a fullscreen switch or a resize of the live game's
# window moves nothing of its own into what the game records: only the player's pointer.
# Skipped (77) where Xvfb or xdotool is missing.
#   replay_size_xvfb.sh GAME_EXE
set -euo pipefail
game="$1"
for tool in Xvfb xdotool xprop import compare; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool (scripts/packages-tests.txt)"; exit 77; }
done
XVFB_SCREEN=1280x720
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_screen.sh"
export SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$work/state"
if [ -n "${ASAN_OPTIONS:-}" ]; then  # as in replay_xvfb.sh: no GL under the sanitizers
  export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
fi

# "Как играть" holds 75 <= x < 325, 413 <= y < 450 in the picture. Mapped once more from the
# window to the picture, (322, 447) lands where there is no button at any of the sizes below.
cat >"$work/edge.buzz" <<'REC'
# Buzzabout replay: a click near the edge of "Как играть"
dt 1/60
move 322 447
frames 360
click 322 447
frames 150
REC

shot() { import -window root "$work/$1.png"; }
differing() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }

# Watches edge.buzz with the game's extra arguments "$@"; $resize, when set, is the window's size
# to take before the click. Fails unless the pages open.
watch_edge_click() {
  "$game" "$@" --replay "$work/edge.buzz" >"$work/out" 2>&1 &
  game_pid=$!
  local window
  window="$(window_titled "Buzzabout — повтор")" || { echo "no replay window"; cat "$work/out"; exit 1; }
  if [ -n "${resize:-}" ]; then xdotool windowsize "$window" ${resize/x/ }; fi
  sleep 1  # the replay never runs ahead of its recorded pace: the click is 6 s away at least, room
           # enough for a loaded machine to show the window and take the picture before it
  window_geometry "$window" || { cat "$work/out"; exit 1; }
  echo "watching in a window of $WIDTH x $HEIGHT ($*)"
  if (( WIDTH == 1000 && HEIGHT == 800 )); then echo "the window is the picture's size"; exit 1; fi
  shot before
  local changed=0
  for i in $(seq 40); do
    kill -0 "$game_pid" 2>/dev/null || break
    shot "poll$i"
    changed="$(differing before "poll$i")"
    (( ${changed%.*} > WIDTH * HEIGHT / 8 )) && break
    sleep 0.3
  done
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  echo "pixels changed after the click: $changed; ended with $status"
  [ "$status" = 0 ] || { cat "$work/out"; exit 1; }
  # The pages lighten the right part of the picture: far more than the drawn pointer.
  if (( ${changed%.*} <= WIDTH * HEIGHT / 8 )); then
    echo "the recorded click did not open the pages"; exit 1
  fi
}

watch_edge_click
resize=640x600 watch_edge_click
watch_edge_click --fullscreen

# The live game, recorded: the player points into the window once, then switches fullscreen on
# and off and resizes the window. Only the player's move is in the recording.
"$game" --record "$work/live.buzz" >"$work/out" 2>&1 &
game_pid=$!
window="$(window_titled Buzzabout)" || { echo "no game window"; cat "$work/out"; exit 1; }
wait_for_rest || { echo "the game's window never stood still"; cat "$work/out"; exit 1; }
window_geometry "$window" || { cat "$work/out"; exit 1; }
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
for _ in $(seq 100); do  # the recorder saves within a second: wait for the move on disk
  grep -q '^move ' "$work/live.buzz" 2>/dev/null && break
  sleep 0.2
done
# The fullscreen switches show nothing to wait for on a screen without a window manager (the
# window keeps its size there): a bounded look is all there is.
xdotool key F11
sleep 0.7
xdotool key F11
sleep 0.7
xdotool windowsize "$window" 700 600
wait_for_size "$window" 700x600 || exit 1
# The game has had the resize when it draws the picture at the new size: the window stands still.
wait_for_rest || { echo "the resized window never stood still"; exit 1; }
kill -TERM "$game_pid"
wait "$game_pid" || true
game_pid=""
moves="$(grep '^move ' "$work/live.buzz" || true)"
echo "recorded moves:" $moves
if [ "$(grep -c '^move ' "$work/live.buzz")" != 1 ]; then
  echo "the window's changes moved the pointer the game knows"; exit 1
fi
echo "ok"
