#!/usr/bin/env bash
# A game that waits, in the real window on an Xvfb screen: in a game at rest, another window taking
# the keyboard focus pauses it (the picture stands still however long it waits, and the recording
# holds a `pause`, not the window's events); the focus coming back does not go on; Space does.
# Skipped (77) where Xvfb, xdotool or xmessage is missing.
#   pause_xvfb.sh GAME_EXE
set -euo pipefail
game="$1"
for tool in Xvfb xdotool xprop xmessage import compare; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool (scripts/packages-tests.txt)"; exit 77; }
done
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_screen.sh"
export SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$work/state"
if [ -n "${ASAN_OPTIONS:-}" ]; then  # as in replay_xvfb.sh: no GL under the sanitizers
  export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
fi

"$game" --record "$work/session.buzz" >"$work/out" 2>&1 &
game_pid=$!
window="$(window_titled Buzzabout)" || { echo "no window appeared"; cat "$work/out"; exit 1; }
wait_for_rest || { echo "the menu never stood still"; cat "$work/out"; exit 1; }
window_geometry "$window" || { cat "$work/out"; exit 1; }

shot() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$work/$1.png"; }
differing() { whole "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)"; }
# The game time the recording holds since its first click, in milliseconds. The recorder writes
# about once a second, so this runs a little behind the game, never ahead of it.
ms_since_click() {
  awk '/^dt / { n = split($2, f, "/"); dt = n == 2 ? f[1] / f[2] : f[1] }
       /^click / { on = 1 }
       on && /^frames / { t += $2 * dt }
       END { printf "%d\n", t * 1000 }' "$work/session.buzz" 2>/dev/null || echo 0
}

xdotool windowfocus --sync "$window"
# "Играть" at (200, 80) in the picture; the curtain passes in about 4 s of the game's time, which
# a slow machine takes longer to play.
xdotool mousemove $((X + 200 * WIDTH / 1000)) $((Y + 80 * HEIGHT / 800)) click 1
for _ in $(seq 600); do (( $(ms_since_click) >= 6000 )) && break; sleep 0.1; done
(( $(ms_since_click) >= 6000 )) || { echo "the game did not play 6 s within a minute"; exit 1; }
shot running1
# A running game changes its picture: the next shot that differs, within 10 s.
for _ in $(seq 50); do
  sleep 0.2
  shot running2
  (( $(differing running1 running2) >= 1000 )) && break
done

# Another window takes the keyboard focus.
xmessage -geometry 200x60+0+0 "elsewhere" &
other_pid=$!
other=""
for _ in $(seq 100); do
  other="$(xdotool search --onlyvisible --class xmessage 2>/dev/null | head -n1 || true)"
  [ -n "$other" ] && break
  sleep 0.1
done
[ -n "$other" ] || { echo "no other window"; exit 1; }
xdotool windowfocus --sync "$other"
# The game pauses: the recorder writes the pause within a second of it, after its frame is drawn.
for _ in $(seq 200); do grep -qx "pause" "$work/session.buzz" && break; sleep 0.1; done
grep -qx "pause" "$work/session.buzz" || { echo "no pause recorded within 20 s"; exit 1; }
shot paused1
# Standing still is nothing happening, so there is no event to wait for: a bounded look of 3 s.
sleep 3
shot paused2
# The focus back: still paused (again a bounded look, of a second).
xdotool windowfocus --sync "$window"
sleep 1
shot back
# Space goes on: the next shot that differs, within 10 s.
xdotool key space
for _ in $(seq 50); do
  sleep 0.2
  shot going
  (( $(differing back going) >= 1000 )) && break
done
kill "$other_pid" 2>/dev/null || true

running="$(differing running1 running2)"
waiting="$(differing paused1 paused2)"
back="$(differing paused2 back)"
going="$(differing back going)"
echo "pixels changed: $running in a running second, $waiting in three paused seconds," \
  "$back when the focus came back, $going after Space"
if (( $running < 1000 )); then echo "the game did not run"; exit 1; fi
if (( $waiting != 0 )); then echo "the game did not stand still while the focus was away"; exit 1; fi
if (( $back != 0 )); then echo "the focus coming back went on by itself"; exit 1; fi
if (( $going < 1000 )); then echo "Space did not go on"; exit 1; fi
if (( $(differing running2 paused1) < WIDTH * HEIGHT / 2 )); then
  echo "the paused picture is not dimmed"; exit 1
fi

kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
# What the recording holds: the pause the focus caused, and Space; never a window event.
grep -qx "pause" "$work/session.buzz" || { echo "no pause in the recording"; exit 1; }
grep -qx "key down Space" "$work/session.buzz" || { echo "no Space in the recording"; exit 1; }
echo "ok"
