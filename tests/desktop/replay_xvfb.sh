#!/usr/bin/env bash
# `buzzabout --replay` in the real window on an X server (Xvfb): the window says it is a replay,
# the recorded pointer is drawn where it was, a real click does not reach the game, the
# recording plays at its recorded pace to its end (status 0), and Escape ends a long one early.
# Skipped (77) where Xvfb or xdotool is missing.
#   replay_xvfb.sh GAME_EXE
set -euo pipefail
game="$1"
for tool in Xvfb xdotool xprop import compare; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool (scripts/packages-tests.txt)"; exit 77; }
done
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_screen.sh"
export SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$work/state"
# With no GPU, SDL draws through Mesa's llvmpipe, which keeps two small allocations in its own
# globals and is unloaded when SDL quits: LeakSanitizer then reports them at the replay's exit, as
# frames it cannot name. Under the sanitizers the game draws through SDL's own software path
# instead, which loads no GL, so that leak checking stays on for everything of ours.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
fi

# 8 s with the pointer at (600, 600) in the menu, then 2 s at (800, 650): away from every button.
# The real click below and the screenshot after it come within the first few seconds, well before
# the recorded move, however fast the game draws: on a busy machine the screenshots themselves take
# seconds, while a renderer that keeps up plays the frames at their recorded pace.
cat >"$work/short.buzz" <<'REC'
# Buzzabout replay: a pointer in the menu
dt 1/60
move 600 600
frames 480
move 800 650
frames 120
REC

now_ms() { date +%s%3N; }
shot() { import -window root "$work/$1.png"; }
differing() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }

"$game" --replay "$work/short.buzz" >"$work/out" 2>&1 &
game_pid=$!
window="$(window_titled "Buzzabout — повтор")" || { echo "no window titled as a replay"; cat "$work/out"; exit 1; }
started=$(now_ms)
echo "title: $(title_of "$window")"
window_geometry "$window" || { cat "$work/out"; exit 1; }

wait_for_rest || { echo "the replay's window never stood still"; cat "$work/out"; exit 1; }
shot first
# A real click on "Играть" (200, 80 in the picture) must not start the game. Nothing is to
# happen, so a bounded look is all there is to wait for.
xdotool mousemove $((X + 200 * WIDTH / 1000)) $((Y + 80 * HEIGHT / 800)) click 1
sleep 0.7
shot clicked
# The recorded move comes 8 s of frames in; a busy machine draws them later, never sooner.
move_diff=0
for i in $(seq 60); do
  kill -0 "$game_pid" 2>/dev/null || break
  shot "poll$i"
  move_diff="$(differing clicked "poll$i")"
  (( ${move_diff%.*} > 0 )) && break
  sleep 0.3
done
status=0
wait "$game_pid" || status=$?
elapsed=$(( $(now_ms) - started ))
game_pid=""

click_diff="$(differing first clicked)"
echo "pixels changed: $click_diff after a real click, $move_diff after the recorded move;" \
     "ended with $status after $elapsed ms"
[ "$status" = 0 ] || { echo "the replay did not end well"; cat "$work/out"; exit 1; }
if (( ${click_diff%.*} > 200 )); then echo "a real click reached the game"; exit 1; fi
# The arrow moved: a small patch at each place, nothing like a change of screen.
if (( ${move_diff%.*} == 0 )); then echo "no pointer was drawn where it moved"; exit 1; fi
if (( ${move_diff%.*} > 5000 )); then echo "more than the pointer changed"; exit 1; fi
# 10 s of recorded frames, then the last frame held for 1.5 s (counted from the window's title,
# which comes a little after the first frame).
if (( elapsed < 10500 )); then echo "the replay ran faster than it was recorded"; exit 1; fi
[ ! -e "$work/state/buzzabout" ] || { echo "a replay was recorded into the ring"; exit 1; }

# A long recording ends at once on Escape.
printf 'dt 1/60\nmove 500 500\nframes 36000\n' >"$work/long.buzz"
"$game" --replay "$work/long.buzz" >"$work/out" 2>&1 &
game_pid=$!
window="$(window_titled "Buzzabout — повтор")" || { echo "no window titled as a replay"; cat "$work/out"; exit 1; }
wait_for_rest || { echo "the replay's window never stood still"; cat "$work/out"; exit 1; }
xdotool key --window "$window" Escape
started=$(now_ms)
status=0
for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then echo "Escape did not end the replay"; exit 1; fi
wait "$game_pid" || status=$?
game_pid=""
echo "Escape ended it after $(( $(now_ms) - started )) ms with status $status"
[ "$status" = 0 ] || { cat "$work/out"; exit 1; }
echo "ok"
