#!/usr/bin/env bash
# The in-window frame cost: each binary in its real window under Xvfb, a game with autoplay, the
# frame log's work per frame (update, draw, present) over the game's frames, median and p99.
# Two binaries take turns, round after round, so that both meet the same load on a shared machine.
#   bench/window_frame.sh BEFORE_EXE AFTER_EXE [ROUNDS [GAME_SECONDS]]
# Environment: SCREEN (default 1366x768); RENDERERS (default "software default"): "software" and
# "opengl" name SDL's renderer through SDL_RENDER_DRIVER, "default" lets SDL and the game choose;
# OUT (a folder for the logs; default a temporary one).
# Needs Xvfb, xdotool, xprop and python3.
set -euo pipefail
before="$1"
after="$2"
rounds="${3:-3}"
game_s="${4:-60}"
here="$(cd "$(dirname "$0")" && pwd)"
out="${OUT:-$(mktemp -d)}"
mkdir -p "$out"
XVFB_SCREEN="${SCREEN:-1366x768}"
source "$here/../tests/desktop/xvfb_screen.sh"  # $work, DISPLAY, both stopped on exit

# One run: the menu, "АВТО", "Играть", then GAME_SECONDS of the game. Prints the work's p50 and p99
# over the frames after the curtain has risen on the game.
run() {  # EXE RENDERER LOG
  local exe="$1" renderer="$2" log="$3"
  local -a env=(SDL_AUDIODRIVER=dummy)
  case "$renderer" in
    software | opengl) env+=(SDL_RENDER_DRIVER="$renderer") ;;
  esac
  env "${env[@]}" "$exe" --frame-log "$log" >"$log.out" 2>&1 &
  game_pid=$!
  local start=$SECONDS window
  window="$(window_titled Buzzabout)" || { echo "no window appeared" >&2; cat "$log.out" >&2; exit 1; }
  sleep 2
  window_geometry "$window" >&2 || { cat "$log.out" >&2; exit 1; }
  at() { echo $((X + $1 * WIDTH / 1000)) $((Y + $2 * HEIGHT / 800)); }
  xdotool mousemove $(at 200 231) click 1  # АВТО
  sleep 0.5
  xdotool mousemove $(at 200 62) click 1   # Играть
  # The frames of the game: from 3 s after the click (the curtain has gone up) to the end.
  local split=$((SECONDS - start + 3))
  sleep "$game_s"
  kill -TERM "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  python3 - "$log" "$split" <<'PY'
import sys
intervals, work = [], []
for line in open(sys.argv[1]):
    f = line.split()
    if f and f[0] == "frame":
        intervals.append(float(f[2])); work.append(float(f[3]))
t, first = 0.0, len(work)
for i, v in enumerate(intervals):
    t += v
    if t >= float(sys.argv[2]) * 1000:
        first = i
        break
w = sorted(work[first:])
pct = lambda p: w[min(len(w) - 1, int(round(p / 100 * (len(w) - 1))))]
print(f"{len(w)} {pct(50):.3f} {pct(99):.3f}")
PY
}

printf '%-8s %-9s %5s %-6s %8s %8s  %s\n' round renderer load which frames "p50 ms" "p99 ms"
for r in $(seq "$rounds"); do
  for renderer in ${RENDERERS:-software default}; do
    for which in before after; do
      exe="$before"; [ "$which" = after ] && exe="$after"
      load="$(cut -d' ' -f1 /proc/loadavg)"
      log="$out/$which-$renderer-$r.txt"
      read -r frames p50 p99 < <(run "$exe" "$renderer" "$log")
      printf '%-8s %-9s %5s %-6s %8s %8s %8s  %s\n' "$r" "$renderer" "$load" "$which" "$frames" \
        "$p50" "$p99" "$(grep -m1 '^# renderer' "$log" 2>/dev/null | cut -c3- || true)"
    done
  done
done
echo "logs in $out"
