# Sourced by the window tests: a fresh Xvfb screen of 1366 x 768 (or $XVFB_SCREEN, such as
# 1280x720) in a temporary folder ($work, removed when the test passes or is skipped and kept,
# said on stderr, when it fails), HOME and XDG_STATE_HOME inside it, DISPLAY pointing at the
# screen, and both it and the game ($game_pid) stopped on exit.
# -noreset: an X server resets itself when its last client leaves, and a game started while it
# does (one game ending, the next starting) can find no display to connect to.
work="$(mktemp -d "${TMPDIR:-/tmp}/buzz-$(basename "$0" .sh)-XXXXXXXX")"
end_screen() {
  local status=$?
  kill "${game_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true
  if (( status == 0 || status == 77 )); then
    rm -rf "$work"
  else
    echo "the failed test's files are kept in $work" >&2
  fi
}
trap end_screen EXIT
# Nothing the game or the tools write reaches the player's own home or state folders.
export HOME="$work/home" XDG_STATE_HOME="$work/state"
mkdir -p "$HOME" "$XDG_STATE_HOME"

exec 3>"$work/display"
# No session bus for the game: with none named, libdbus would start one through the X server,
# forking a process that has threads, and under AddressSanitizer that child can hang the game
# before its window shows. A bus that is not there fails at once.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/buzzabout-tests-have-no-bus
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1366x768}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# The title of window $1 as the window manager reads it (_NET_WM_NAME, UTF-8).
title_of() {
  xprop -id "$1" _NET_WM_NAME 2>/dev/null |
    sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}
# Waits up to 60 s for a shown window of the game ($game_pid) titled $1 and prints its id. Only a
# mapped window counts: the game maps its window with its first frame, and a window SDL made and
# replaced on the way (for another renderer) never is. The bound is for a game that never shows
# one: a game under the sanitizers on a busy machine once took more than 20 s to show its first.
window_titled() {
  local w
  for _ in $(seq 600); do
    for w in $(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null); do
      if [ "$(title_of "$w")" = "$1" ]; then echo "$w"; return 0; fi
    done
    sleep 0.1
  done
  return 1
}
# Sets X, Y, WIDTH and HEIGHT to window $1's place and size. Fails, saying so, when the window is
# gone: the game ended (its output tells why), so the caller shows that output and stops.
window_geometry() {
  local shell
  shell="$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)" && [ -n "$shell" ] || {
    echo "the game's window $1 is gone"
    if [ -n "${game_pid:-}" ] && ! kill -0 "$game_pid" 2>/dev/null; then
      local status=0
      wait "$game_pid" || status=$?
      echo "the game ended with status $status"
      game_pid=""
    fi
    return 1
  }
  eval "$shell"
}
# Waits (up to 10 s) for window $1 to be $2 (WIDTHxHEIGHT) wide and high: a fullscreen switch or a
# resize the window manager carried out.
wait_for_size() {
  local n
  for n in $(seq 50); do
    [ "$(xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Geometry: //p')" = "$2" ] &&
      return 0
    sleep 0.2
  done
  echo "the window never became $2: $(xdotool getwindowgeometry "$1" 2>&1 | tr '\n' ' ')"
  return 1
}
# A count `compare -metric AE` printed (it writes a million as 1e+06) as a whole number.
whole() { printf '%.0f\n' "${1%% *}"; }
# Waits up to 20 s for the screen to show a drawn picture (many colours, not the bare screen)
# that stands still across two screenshots, as the menu does once its first frames are up.
wait_for_rest() {
  local before="" n
  for n in $(seq 100); do
    import -window root "$work/rest$n.png"
    if [ -n "$before" ] && (( $(identify -format '%k' "$work/rest$n.png") > 100 )); then
      local d
      d="$(compare -metric AE "$before" "$work/rest$n.png" null: 2>&1 || true)"
      (( $(whole "$d") == 0 )) && return 0
    fi
    before="$work/rest$n.png"
    sleep 0.2
  done
  return 1
}
