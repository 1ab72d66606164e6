#!/usr/bin/env bash
# The real game on a PulseAudio server of the test's own (a null sink, a socket in the test's
# folder), in the real window on an Xvfb screen:
#   - the only sink unloaded and a new one loaded: the game says once that the sound went away,
#     plays on, and a note played on the menu is heard again on the new sink's monitor;
#   - the server frozen (SIGSTOP) while a note sounds: SIGTERM, and the window's close, each end
#     the game within 3 s, and the recording it was making is finished.
# Skipped (77) where PulseAudio or its tools are missing.
#   sound_server_xvfb.sh GAME_EXE
set -euo pipefail
game="$1"
for tool in pulseaudio pactl parec; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool (scripts/packages-tests.txt)"; exit 77; }
done
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/xvfb_screen.sh"

# The folder stays for a look when the test fails.
finish() {
  local status=$?
  [ -n "${pulse_pid:-}" ] && kill -CONT "$pulse_pid" 2>/dev/null
  kill "${game_pid:-}" "${listen_pid:-}" "${pulse_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "left for a look: $work"; fi
}
trap finish EXIT

export HOME="$work/home" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/run" PULSE_RUNTIME_PATH="$work/run/pulse"
mkdir -p "$HOME" "$XDG_STATE_HOME" "$XDG_CONFIG_HOME/pulse" "$PULSE_RUNTIME_PATH"
chmod 700 "$XDG_RUNTIME_DIR"
# No client may start a server of its own behind the test's back.
echo "autospawn = no" >"$XDG_CONFIG_HOME/pulse/client.conf"
socket="$work/run/native"
export PULSE_SERVER="unix:$socket"
if [ -n "${ASAN_OPTIONS:-}" ]; then  # as in replay_xvfb.sh: no GL under the sanitizers
  export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
fi

pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --system=no \
  --disable-shm=yes --log-target="file:$work/pulse.log" \
  --load="module-null-sink sink_name=first" \
  --load="module-native-protocol-unix socket=$socket auth-anonymous=1" >/dev/null 2>&1 &
pulse_pid=$!
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null || { echo "the sound server did not start"; cat "$work/pulse.log"; exit 1; }

# Starts the game with the arguments given ($game_pid, its window $window, its stderr $err).
start_game() {
  err="$work/err-$1"
  shift
  SDL_AUDIODRIVER=pulseaudio "$game" "$@" >"$work/out" 2>"$err" &
  game_pid=$!
  window="$(window_titled Buzzabout)" || { echo "no window appeared"; cat "$err"; exit 1; }
  xdotool windowfocus --sync "$window"
}

# The loudest sample of a raw 16-bit recording.
peak() {
  python3 -c 'import array, sys
data = open(sys.argv[1], "rb").read()
samples = array.array("h", data[: len(data) // 2 * 2])
print(max(map(abs, samples), default=0))' "$1"
}

# Presses A on the menu (a note) every half second, for at most $2 seconds, until sink $1's
# monitor hears it; says the loudest sample heard.
heard_on() {
  parec -d "$1.monitor" --raw --format=s16le --channels=2 --rate=44100 >"$work/heard-$1.raw" &
  listen_pid=$!
  local level=0
  for _ in $(seq $(($2 * 2))); do
    xdotool key a
    sleep 0.5
    level="$(peak "$work/heard-$1.raw")"
    ((level > 1000)) && break
  done
  kill "$listen_pid"
  wait "$listen_pid" 2>/dev/null || true
  listen_pid=""
  echo "$level"
}

# Presses key $2 every half second (a fresh game may not take the first) until sink $1's monitor
# hears its note, for at most 10 s: the game's sound is then flowing, and a freeze of the server
# comes in the middle of it.
press_and_hear() {
  parec -d "$1.monitor" --raw --format=s16le --channels=2 --rate=44100 >"$work/note-$2.raw" &
  local listen=$! level=0
  for _ in $(seq 20); do
    xdotool key "$2"
    sleep 0.5
    level="$(peak "$work/note-$2.raw")"
    ((level > 1000)) && break
  done
  kill "$listen"
  wait "$listen" 2>/dev/null || true
  ((level > 1000)) || { echo "the note of $2 was never heard"; cat "$err"; exit 1; }
}

# Waits up to $1 seconds for the game to end; its status in $ended, empty when it still runs.
ended_within() {
  ended=""
  local from="$EPOCHREALTIME"
  for _ in $(seq $(($1 * 20))); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
      took="$(python3 -c "print(round((${EPOCHREALTIME} - $from) * 1000))")"
      ended=0
      wait "$game_pid" || ended=$?
      game_pid=""
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# --- The only sink goes away, and another comes ---
start_game away
level="$(heard_on first 10)"
echo "level on the first sink: $level"
((level > 1000)) || { echo "no note was heard on the first sink"; cat "$err"; exit 1; }

module="$(pactl list short modules | awk '$2 == "module-null-sink" { print $1 }')"
pactl unload-module "$module"
said=""
for _ in $(seq 100); do
  grep -q "the sound device went away" "$err" && { said=yes; break; }
  sleep 0.1
done
[ -n "$said" ] || { echo "the game did not say that the sound went away"; cat "$err"; exit 1; }
kill -0 "$game_pid" || { echo "the game ended when its sound went away"; cat "$err"; exit 1; }

pactl load-module module-null-sink sink_name=second >/dev/null
level="$(heard_on second 30)"
echo "level on the new sink: $level"
((level > 1000)) || { echo "the sound did not come back on the new sink"; cat "$err"; exit 1; }
times="$(grep -c "the sound device went away" "$err" || true)"
[ "$times" -eq 1 ] || { echo "said $times times:"; cat "$err"; exit 1; }
kill -TERM "$game_pid"
ended_within 3 || { echo "SIGTERM did not end the game"; exit 1; }

# --- A frozen server: SIGTERM ---
start_game frozen-term --record "$work/term.buzz"
press_and_hear second d
kill -STOP "$pulse_pid"
kill -TERM "$game_pid"
if ! ended_within 3; then
  echo "SIGTERM did not end the game within 3 s with the sound server frozen"
  exit 1
fi
echo "SIGTERM with the server frozen: ended in $took ms, status $ended"
[ "$ended" -eq $((128 + 15)) ] || { echo "expected the end by SIGTERM"; cat "$err"; exit 1; }
grep -qx "key up D" "$work/term.buzz" || { echo "the recording lacks its last key"; exit 1; }
[ "$(tail -c1 "$work/term.buzz" | od -An -c | tr -d ' ')" = '\n' ] ||
  { echo "the recording ends mid-line"; exit 1; }
kill -CONT "$pulse_pid"

# --- A frozen server: the window's close ---
start_game frozen-close --record "$work/close.buzz"
press_and_hear second s
kill -STOP "$pulse_pid"
# What a window manager sends for the close button: WM_DELETE_WINDOW.
python3 - "$window" <<'EOF'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
window = int(sys.argv[1])
event = (ctypes.c_long * 24)()  # an XClientMessageEvent in an XEvent
event[0] = 33  # ClientMessage
event[3] = display
event[4] = window
event[5] = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event[6] = 32  # format
event[7] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, window, 0, 0, event)
x.XFlush(display)
x.XCloseDisplay(display)
EOF
if ! ended_within 3; then
  echo "closing the window did not end the game within 3 s with the sound server frozen"
  exit 1
fi
echo "the window's close with the server frozen: ended in $took ms, status $ended"
[ "$ended" -eq 0 ] || { echo "expected status 0"; cat "$err"; exit 1; }
grep -qx "key up S" "$work/close.buzz" || { echo "the recording lacks its last key"; exit 1; }
grep -qx "close" "$work/close.buzz" || { echo "the recording lacks the close"; exit 1; }
[ "$(tail -c1 "$work/close.buzz" | od -An -c | tr -d ' ')" = '\n' ] ||
  { echo "the recording ends mid-line"; exit 1; }
kill -CONT "$pulse_pid"
echo "ok"
