#!/usr/bin/env bash
# Frame pacing and CPU use of the real game in its window, under Xvfb: a minute in the menu (with
# a few notes played on the keys), then a minute of a game, with the frame log on.
#   bench/pacing.sh GAME_EXE OUT_DIR [MENU_SECONDS [GAME_SECONDS]] [-- GAME_ARGS...]
# Writes OUT_DIR/frames.txt (the game's --frame-log) and OUT_DIR/cpu.txt (CPU seconds used in each
# part, from /proc), then prints the figures of bench/frame_log_stats.py.
# Needs Xvfb, xdotool, xprop and python3.
set -euo pipefail
game="$1"
out="$2"
menu_s="${3:-60}"
game_s="${4:-60}"
shift $(( $# >= 4 ? 4 : $# ))
[ "${1:-}" = "--" ] && shift
mkdir -p "$out"
here="$(cd "$(dirname "$0")" && pwd)"
XVFB_SCREEN="${SCREEN:-1366x768}"
source "$here/../tests/desktop/xvfb_screen.sh"  # $work, DISPLAY, both stopped on exit

SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$game" --frame-log "$out/frames.txt" "$@" \
  >"$out/game.out" 2>&1 &
game_pid=$!
window="$(window_titled Buzzabout)" || { echo "no window appeared"; cat "$out/game.out"; exit 1; }
sleep 1.5  # the first frames
window_geometry "$window" || { cat "$out/game.out"; exit 1; }
at() { echo $((X + $1 * WIDTH / 1000)) $((Y + $2 * HEIGHT / 800)); }
cpu() {  # user + system CPU seconds of the game so far
  awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$game_pid/stat"
}

xdotool mousemove $(at 600 600)
c0="$(cpu)"
# The menu: a note on each key every two seconds for the first 20 seconds, then nothing.
end=$((SECONDS + menu_s))
for _ in $(seq 10); do
  for k in a s d; do xdotool keydown "$k"; sleep 0.15; xdotool keyup "$k"; sleep 0.5; done
done
while (( SECONDS < end )); do sleep 0.2; done
c1="$(cpu)"
# The game: "Играть", then Zumi follows the pointer around while the keys play.
xdotool mousemove $(at 200 80) click 1
end=$((SECONDS + game_s))
while (( SECONDS < end )); do
  xdotool mousemove $(at $((200 + RANDOM % 600)) $((200 + RANDOM % 500)))
  xdotool keydown s; sleep 0.3; xdotool keyup s; sleep 0.7
done
c2="$(cpu)"
kill -TERM "$game_pid"
wait "$game_pid" 2>/dev/null || true
awk -v a="$c0" -v b="$c1" -v c="$c2" 'BEGIN { printf "menu %.2f\ngame %.2f\n", b - a, c - b }' \
  >"$out/cpu.txt"
python3 "$here/frame_log_stats.py" "$out/frames.txt" "$menu_s"
echo "CPU seconds used:"; cat "$out/cpu.txt"
