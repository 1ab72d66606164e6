#!/usr/bin/env bash
# The Windows build, tested under Wine against the Linux build:
#   1. the Windows driver (SDL's dummy drivers) plays every recorded run of tests/script/recorded/
#      to the recorded JSON and to the Linux driver's screenshots, byte for byte or at least pixel
#      for pixel (compare -metric AE = 0);
#   2. the session the real Linux game recorded (tests/replay/fixtures/linux_session.buzz), and a
#      copy of it with one line changed, give the Linux driver's JSON byte for byte: a won and a
#      lost game and every check passed, or the same drift at the same frame;
#   3. the same as 1 from a copy of the game in a folder named in Cyrillic, with a script path and a
#      shots folder named in Cyrillic, finding its data next to the .exe;
#   4. the Windows game opens its window under Wine on Xvfb and draws the menu: its screenshot
#      equals the Linux game's at 1000 x 800; Alt+F4 closes it, and the session it recorded
#      (--record, to a Cyrillic path) holds the replay header;
#   5. a copy of the game with one byte of its data changed shows the reason in a box, and ends
#      with status 1 once the box is closed;
#   6. with Wine's DPI at 150 % the game's window is sized and drawn in the screen's own pixels,
#      with the sharp pictures: its menu equals the Linux game's on the same screen.
# Builds what is missing first (scripts/cross/windows.sh, pack-windows.sh, the Linux build).
# Ends with "windows: all N checks passed", or names every difference and exits 1.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/configure.sh"
linux="${BUZZ_BUILD_DIR:-$root/build}"
source "$root/scripts/cross/sources.sh"
win="$cross_root/windows"

echo "== the Windows build, tested under Wine"
set -e
bash "$root/scripts/cross/windows.sh"
bash "$root/scripts/cross/pack-windows.sh"
cmake --build "$linux" -j"$jobs" --target buzzabout buzzabout-script >/dev/null
set +e

dist=$(find "$win/dist" -mindepth 1 -maxdepth 1 -type d | head -n 1)
work="$win/test"
rm -rf "$work"
mkdir -p "$work"
# Wine keeps its own Windows in a prefix of ours; its first start takes a while.
export WINEPREFIX="$win/wine" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== windows: a Wine prefix ($WINEPREFIX)"
  wineboot --init >/dev/null 2>&1
  wineserver -w
fi

checks=0
failures=0
pass() { checks=$((checks + 1)); echo "   ok: $*"; }
fail() { checks=$((checks + 1)); failures=$((failures + 1)); echo "   FAIL: $*"; }

# The game's folder as it ships, with the driver beside it.
game_folder() {
  mkdir -p "$1"
  cp -r "$dist"/. "$1/"
  cp "$win/game/tools/script/buzzabout-script.exe" "$win/game/tests/platform_tests.exe" "$1/"
  x86_64-w64-mingw32-strip --strip-unneeded "$1/buzzabout-script.exe" "$1/platform_tests.exe"
}

# windows path of a Linux path, through Wine's Z: drive
winpath() { echo "Z:$(echo "$1" | tr '/' '\\')"; }

# compare_run NAME WINDOWS-DIR: JSON against the recorded run and Linux's, shots against Linux's.
compare_run() {
  local name=$1 w=$2 l="$work/linux/$1" rec="$root/tests/script/recorded/$1"
  if cmp -s "$rec.jsonl" "$w/out.jsonl"; then
    pass "$name: Windows JSON = recorded ($(wc -l < "$w/out.jsonl") lines)"
  else
    fail "$name: Windows JSON differs from $rec.jsonl:"
    diff "$rec.jsonl" "$w/out.jsonl" | head -n 10
  fi
  local shot pixels
  for shot in $(sed -n 's/^shot  *//p' "$rec.script"); do
    if [ ! -f "$w/$shot" ]; then
      fail "$name: Windows took no $shot"
    elif cmp -s "$l/$shot" "$w/$shot"; then
      pass "$name: $shot = Linux's, byte for byte"
    else
      pixels=$(compare -metric AE "$l/$shot" "$w/$shot" null: 2>&1)
      if [ "$pixels" = "0" ]; then
        pass "$name: $shot = Linux's, pixel for pixel (the PNG bytes differ)"
      else
        fail "$name: $shot differs from Linux's in $pixels pixels"
        compare "$l/$shot" "$w/$shot" "$w/diff-$shot" 2>/dev/null
      fi
    fi
  done
}

echo "== windows: the platform tests (files, SHA-256 from nettle, the preloader, the renderer choice)"
game_folder "$work/game"
if (cd "$work/game" && wine platform_tests.exe \
  > "$work/platform_tests.txt" 2>&1); then
  pass "platform_tests.exe: $(grep -a '^\[  PASSED  \]' "$work/platform_tests.txt" | tr -d '\r')"
else
  fail "platform_tests.exe under Wine:"
  grep -a -E 'FAILED|Failure|error' "$work/platform_tests.txt" | tr -d '\r' | head -n 20
fi

runs=$(buzz_value BUZZ_RECORDED_RUNS)
echo "== windows: the recorded runs, Linux and Windows drivers ($runs)"
for run in $runs; do
  name=${run%%:*} seed=${run##*:}
  mkdir -p "$work/linux/$name" "$work/windows/$name"
  (cd "$work/linux/$name" && "$linux/tools/script/buzzabout-script" --data "$linux/data" \
    --seed "$seed" --shots . "$root/tests/script/recorded/$name.script" > out.jsonl 2> err.txt) ||
    fail "$name: the Linux driver failed: $(cat "$work/linux/$name/err.txt")"
  (cd "$work/windows/$name" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    wine "$work/game/buzzabout-script.exe" --seed "$seed" --shots . \
    "$(winpath "$root/tests/script/recorded/$name.script")" > out.jsonl 2> err.txt)
  status=$?
  if [ $status -ne 0 ]; then
    fail "$name: the Windows driver ended with $status: $(head -c 2000 "$work/windows/$name/err.txt")"
    continue
  fi
  compare_run "$name" "$work/windows/$name"
done

# The session the real Linux game recorded, as it was and with one line changed: the same JSON
# from both drivers, byte for byte (states after every check, sounds, the drift line); as it was
# it holds a won and a lost game and no drift, changed it drifts once, at the next check.
source "$root/scripts/session-cases.sh"
echo "== windows: the session the Linux game recorded, Linux and Windows drivers"
s="$work/session"
session_cases "$s/cases"
for case in $session_case_names; do
  l="$s/linux/$case" w="$s/windows/$case"
  mkdir -p "$l" "$w"
  (cd "$l" && "$linux/tools/script/buzzabout-script" --data "$linux/data" \
    "$s/cases/$case.buzz" > out.jsonl 2> err.txt) ||
    fail "$case: the Linux driver failed: $(head -c 2000 "$l/err.txt")"
  (cd "$w" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    wine "$work/game/buzzabout-script.exe" "$(winpath "$s/cases/$case.buzz")" \
    > out.jsonl 2> err.txt) ||
    fail "$case: the Windows driver failed: $(head -c 2000 "$w/err.txt")"
  said=$(session_said "$case" "$l/out.jsonl" "$s/cases")
  if [ -n "$said" ]; then fail "$case: the Linux driver: $said"; else pass "$case: the Linux driver's JSON is right"; fi
  if cmp -s "$l/out.jsonl" "$w/out.jsonl"; then
    pass "$case: Windows JSON = the Linux driver's ($(wc -l < "$w/out.jsonl") lines; the last: $(tail -n 1 "$w/out.jsonl" | head -c 60)…)"
  else
    fail "$case: Windows JSON differs from the Linux driver's ($l/out.jsonl):"
    diff "$l/out.jsonl" "$w/out.jsonl" | head -c 2000
  fi
done

echo "== windows: a game folder, a script and a shots folder named in Cyrillic"
cyrillic="$work/Игры/Жужжалка"
game_folder "$cyrillic"
name=${runs%%:*}
name=${name%% *}
seed=$(echo "$runs" | tr ' ' '\n' | sed -n "s/^$name://p")
script="$work/Игры/запись «$name».script"
cp "$root/tests/script/recorded/$name.script" "$script"
shots="$work/Игры/снимки"
mkdir -p "$shots"
(cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  wine "$cyrillic/buzzabout-script.exe" --seed "$seed" --shots "$(winpath "$shots")" \
  "$(winpath "$script")" > "$shots/out.jsonl" 2> "$shots/err.txt")
status=$?
if [ $status -ne 0 ]; then
  fail "Cyrillic paths: the Windows driver ended with $status: $(head -c 2000 "$shots/err.txt")"
else
  compare_run "$name" "$shots"
fi

echo "== windows: the game's window under Wine on Xvfb"
xvfb_pid="" game_pid=""
stop_all() {
  [ -n "$game_pid" ] && kill -- -"$game_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  return 0
}
trap stop_all EXIT
exec 3>"$work/display"
# A screen where the window opens at the picture's own size (85 % of 900 is below 800).
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# window_shot TITLE-PATTERN FILE: waits for the window, then for a still menu (start-up's
# pictures loaded, the curtain open: four shots half a second apart the same, pixel for pixel),
# and keeps that shot.
window_shot() {
  local window="" i still=0 before="$2.before.png"
  for i in $(seq 600); do
    window=$(xdotool search --name "$1" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || return 1
  import -window "$window" "$before" 2>/dev/null
  for i in $(seq 120); do
    sleep 0.5
    import -window "$window" "$2" 2>/dev/null || continue
    if [ "$(compare -metric AE "$before" "$2" null: 2>&1)" = "0" ]; then
      still=$((still + 1))
      if [ $still -eq 3 ]; then
        rm -f "$before"
        echo "$window"
        return 0
      fi
    else
      still=0
    fi
    mv "$2" "$before"
  done
  echo "the window's picture never stood still for 1.5 s in 60 s" >&2
  return 1
}

mkdir -p "$work/window"
# Its own state folder: nothing of the player's replays is touched.
XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER=dummy setsid "$linux/src/main/buzzabout" \
  > "$work/window/linux.out" 2>&1 &
game_pid=$!
linux_window=$(window_shot '^Buzzabout$' "$work/window/linux-menu.png")
kill -- -"$game_pid" 2>/dev/null
wait "$game_pid" 2>/dev/null
game_pid=""

record="$work/Игры/сеанс.buzz"
# The same renderer on both sides: the Linux game takes SDL's software renderer on a machine
# without a graphics device, and SDL on Windows would take Direct3D (Wine's, on llvmpipe here),
# whose smoothing differs from the software renderer's in about 18,000 pixels of the menu.
SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy setsid wine "$cyrillic/buzzabout.exe" --record "$(winpath "$record")" \
  > "$work/window/windows.out" 2>&1 &
game_pid=$!
windows_window=$(window_shot '^Buzzabout$' "$work/window/windows-menu.png")
if [ -z "$linux_window" ] || [ -z "$windows_window" ]; then
  fail "no window: Linux's ${linux_window:-missing}, Windows' ${windows_window:-missing}"
  cat "$work/window/windows.out"
else
  size=$(identify -format '%wx%h' "$work/window/windows-menu.png")
  pixels=$(compare -metric AE "$work/window/linux-menu.png" "$work/window/windows-menu.png" \
    null: 2>&1)
  if [ "$size" != 1000x800 ]; then
    fail "the Windows window is $size, not 1000x800"
  elif [ "$pixels" = "0" ]; then
    pass "the Windows game's menu = the Linux game's, pixel for pixel at 1000x800"
  else
    fail "the Windows game's menu differs from the Linux game's in $pixels pixels"
    compare "$work/window/linux-menu.png" "$work/window/windows-menu.png" \
      "$work/window/diff.png" 2>/dev/null
  fi
  # Alt+F4 asks the window to close, as on Windows; the game ends and finishes its recording.
  xdotool windowactivate --sync "$windows_window" 2>/dev/null ||
    xdotool windowfocus --sync "$windows_window"
  xdotool key --window "$windows_window" alt+F4
  for _ in $(seq 150); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$game_pid" 2>/dev/null; then
    fail "the Windows game did not end on Alt+F4"
  else
    pass "the Windows game ended on Alt+F4"
  fi
  if head -n 1 "$record" 2>/dev/null | grep -q '^# Buzzabout replay'; then
    pass "the session was recorded to a Cyrillic path ($(wc -l < "$record") lines)"
  else
    fail "no recording at $record: $(head -c 300 "$record" 2>/dev/null)"
  fi
fi

# A damaged installation, run as a double-click runs it: a windowed program has no stderr anyone
# reads, so the reason must come in a box. One byte of a picture changed in a copy of the folder;
# the box (SDL_ShowSimpleMessageBox, titled Buzzabout) appears, Enter closes it, status 1.
echo "== windows: damaged data is said in a box"
damaged="$work/damaged"
game_folder "$damaged"
picture="$damaged/data/images/main_menu.jpg"
printf '\x5a' | dd of="$picture" bs=1 seek=2000 conv=notrunc status=none
SDL_AUDIODRIVER=dummy setsid wine "$damaged/buzzabout.exe" > "$work/window/damaged.out" 2>&1 &
game_pid=$!
box=""
for _ in $(seq 600); do
  box=$(xdotool search --onlyvisible --name '^Buzzabout$' 2>/dev/null | head -n 1)
  [ -n "$box" ] && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$box" ]; then
  fail "no box for damaged data: $(tr -d '\r' < "$work/window/damaged.out" | head -c 500)"
else
  pass "damaged data shows a box titled Buzzabout"
  if tr -d '\r' < "$work/window/damaged.out" | grep -q 'main_menu.jpg'; then
    pass "the damaged file is named: $(tr -d '\r' < "$work/window/damaged.out" | grep -m 1 main_menu.jpg)"
  else
    fail "the damaged file is not named: $(tr -d '\r' < "$work/window/damaged.out" | head -c 500)"
  fi
  xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
  xdotool key --window "$box" Return
fi
for _ in $(seq 150); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then
  fail "the game with damaged data did not end once its box was closed"
else
  wait "$game_pid"
  status=$?
  if [ $status -eq 1 ]; then
    pass "the game with damaged data ended with status 1"
  else
    fail "the game with damaged data ended with status $status, not 1"
  fi
fi
game_pid=""

# A display at 150 % (Wine's LogPixels 144, in a prefix of its own) on a screen of 2560 x 1600. The
# game says it is per-monitor DPI aware, so Windows leaves its window's pixels alone: the window is
# fitted in the screen's own pixels (1700 x 1360, the picture at 1.7 times its size) and draws the
# sharp pictures. Its menu must be the Linux game's on the same screen, pixel for pixel, and its
# frame log must say that the sharp set is in use.
echo "== windows: at 150 % the window is drawn in the screen's pixels, with the sharp pictures"
stop_all
game_pid="" xvfb_pid=""
export WINEPREFIX="$win/wine-dpi"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init >/dev/null 2>&1
  wineserver -w
fi
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wineserver -w
exec 3>"$work/display-dpi"
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display-dpi" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display-dpi")"
# dpi_shot NAME COMMAND...: the menu's shot once the window has stood for 5 s (the sharp set is
# made behind the picture in its first second or two), then Alt+F4 and the frame log read back.
dpi_shot() {
  local name="$1"
  shift
  setsid "$@" > "$work/window/$name-dpi.out" 2>&1 &
  game_pid=$!
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name '^Buzzabout$' >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 5
  local window
  window=$(window_shot '^Buzzabout$' "$work/window/$name-dpi-menu.png") || return 1
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  xdotool key --window "$window" alt+F4
  for _ in $(seq 150); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -- -"$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  game_pid=""
}
dpi_shot linux env XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER=dummy "$linux/src/main/buzzabout" \
  --frame-log "$work/window/linux-dpi.log"
dpi_game="$work/dpi-game"
game_folder "$dpi_game"
dpi_shot windows env SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy wine "$dpi_game/buzzabout.exe" \
  --frame-log "$(winpath "$work/window/windows-dpi.log")"
if [ ! -f "$work/window/windows-dpi-menu.png" ] || [ ! -f "$work/window/linux-dpi-menu.png" ]; then
  fail "no window at 150 %: $(tr -d '\r' < "$work/window/windows-dpi.out" | head -c 500)"
else
  size=$(identify -format '%wx%h' "$work/window/windows-dpi-menu.png")
  pixels=$(compare -metric AE "$work/window/linux-dpi-menu.png" "$work/window/windows-dpi-menu.png" \
    null: 2>&1)
  if [ "$size" != 1700x1360 ]; then
    fail "at 150 % the Windows window is $size, not 1700x1360 of the screen's pixels"
  elif [ "$pixels" = "0" ]; then
    pass "at 150 % the Windows game's $size menu = the Linux game's, pixel for pixel"
  else
    fail "at 150 % the Windows game's menu differs from the Linux game's in $pixels pixels"
  fi
  if tr -d '\r' < "$work/window/windows-dpi.log" | grep -q '^# pictures: sharp set in use'; then
    pass "at 150 % the Windows game draws the sharp pictures"
  else
    fail "at 150 % the Windows game's frame log says no sharp set: $(grep -a pictures "$work/window/windows-dpi.log")"
  fi
fi

stop_all
game_pid="" xvfb_pid=""

if [ $failures -ne 0 ]; then
  echo "windows: $failures of $checks checks FAILED (the files are in $work)"
  exit 1
fi
echo "windows: all $checks checks passed"
