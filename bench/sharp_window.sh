#!/usr/bin/env bash
# What the sharp pictures cost in the real window: the game as large as the screen under Xvfb (which
# has no window manager to make it fullscreen: the window is sized to the screen) at each screen
# size (SCREENS, default "1000x800 2000x1600"), on SDL's software renderer (RENDERER), a game with
# autoplay for GAME_SECONDS; from the frame log the frame's work (update, draw, present) over the
# game's frames, median, p99 and largest; the switch to the sharp set (frames and milliseconds from
# the frame that wanted it to the frame after which it was in use, and the largest frame's work
# meanwhile); and the resident memory at the end and at its peak. With SWITCH=1 the window is not
# fullscreen: it is made 1000 x 800 as it opens and 2000 x 1600 five seconds into the game, so the
# switch happens in play (the screen must be that large); with SWITCH=2 it is also made 1000 x 800
# again GAME_SECONDS later and the game runs GAME_SECONDS more, so the switch back is timed too
# ("down f", "down ms": frames and milliseconds from the frame that wanted the plain set to the
# frame after which it was in use).
#   bench/sharp_window.sh EXE [GAME_SECONDS]
# Needs Xvfb, xdotool, xprop and python3. OUT: a folder for the logs (default a temporary one).
set -euo pipefail
exe="$1"
game_s="${2:-30}"
here="$(cd "$(dirname "$0")" && pwd)"
out="${OUT:-$(mktemp -d)}"
mkdir -p "$out"
printf '%-10s %7s %7s %7s %7s %9s %9s %9s %9s %9s %9s %9s\n' screen frames "p50 ms" "p99 ms" \
  "max ms" "switch f" "switch ms" "sw max ms" "down f" "down ms" "RSS MB" "peak MB"
for screen in ${SCREENS:-1000x800 2000x1600}; do
  (
    XVFB_SCREEN="$screen"
    source "$here/../tests/desktop/xvfb_screen.sh"
    log="$out/$screen.txt"
    full=(--fullscreen)
    [ -n "${SWITCH:-}" ] && full=()
    SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER="${RENDERER:-software}" \
      "$exe" "${full[@]}" --frame-log "$log" >"$log.out" 2>&1 &
    game_pid=$!
    start=$SECONDS
    window="$(window_titled Buzzabout)" || { cat "$log.out" >&2; exit 1; }
    [ -n "${SWITCH:-}" ] && xdotool windowsize "$window" 1000 800 && sleep 0.5
    # Xvfb has no window manager to make a window fullscreen: the window is made the screen's size.
    [ -n "${SWITCH:-}" ] ||
      xdotool windowmove "$window" 0 0 windowsize "$window" "${screen%x*}" "${screen#*x}"
    sleep 0.5
    window_geometry "$window" >/dev/null
    want_w="${screen%x*}"
    [ -n "${SWITCH:-}" ] && want_w=1000
    [ "$WIDTH" = "$want_w" ] || { echo "the window is ${WIDTH} x ${HEIGHT}" >&2; exit 1; }
    at() { echo $((X + $1 * WIDTH / 1000)) $((Y + $2 * HEIGHT / 800)); }
    sleep 3
    xdotool mousemove $(at 200 231) click 1  # АВТО
    sleep 0.5
    xdotool mousemove $(at 200 62) click 1   # Играть
    split=$((SECONDS - start + 3))
    if [ -n "${SWITCH:-}" ]; then
      sleep 8
      xdotool windowsize "$window" 2000 1600
      sleep "$game_s"
      if [ "$SWITCH" = 2 ]; then
        xdotool windowsize "$window" 1000 800
        sleep "$game_s"
      fi
    else
      sleep "$game_s"
    fi
    read -r rss hwm < <(awk '/^VmHWM/ { h = $2 } /^VmRSS/ { r = $2 } END { print r, h }' \
      "/proc/$game_pid/status")
    kill -TERM "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    python3 - "$log" "$split" "$screen" "$rss" "$hwm" <<'PY'
import re, sys
log, split, screen, rss, hwm = sys.argv[1], float(sys.argv[2]), sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
frames, wanted, in_use, down_wanted, down_in_use = [], None, None, None, None
for line in open(log):
    f = line.split()
    if f and f[0] == "frame":
        frames.append((int(f[1]), float(f[2]), float(f[3])))
    m = re.match(r"# pictures: sharp set wanted at frame (\d+)", line)
    if m and in_use is None: wanted = int(m.group(1))
    m = re.match(r"# pictures: sharp set in use after frame (\d+)", line)
    if m and in_use is None: in_use = int(m.group(1))
    # The way back: the first plain set wanted after the sharp one was in use.
    m = re.match(r"# pictures: plain set wanted at frame (\d+)", line)
    if m and in_use is not None and down_in_use is None: down_wanted = int(m.group(1))
    m = re.match(r"# pictures: plain set in use after frame (\d+)", line)
    if m and down_wanted is not None and down_in_use is None: down_in_use = int(m.group(1))
t, first = 0.0, len(frames)
for i, (_, interval, _) in enumerate(frames):
    t += interval
    if t >= split * 1000:
        first = i
        break
w = sorted(work for _, _, work in frames[first:])
pct = lambda p: w[min(len(w) - 1, int(round(p / 100 * (len(w) - 1))))]
sw_f = sw_ms = sw_max = "-"
if wanted is not None and in_use is not None:
    during = [(interval, work) for n, interval, work in frames if wanted <= n <= in_use]
    sw_f = str(in_use - wanted + 1)
    sw_ms = f"{sum(i for i, _ in during[1:]):.0f}"
    sw_max = f"{max(work for _, work in during[1:]):.2f}"  # the first is the resize's own frame
down_f = down_ms = "-"
if down_wanted is not None and down_in_use is not None:
    down_f = str(down_in_use - down_wanted + 1)
    down_ms = f"{sum(i for n, i, _ in frames if down_wanted < n <= down_in_use):.0f}"
print(f"{screen:<10} {len(w):7} {pct(50):7.2f} {pct(99):7.2f} {w[-1]:7.2f} {sw_f:>9} {sw_ms:>9} {sw_max:>9} {down_f:>9} {down_ms:>9} {rss / 1024:9.0f} {hwm / 1024:9.0f}")
PY
  )
done
echo "logs in $out"
