#!/usr/bin/env bash
# The session the real Linux game recorded (tests/replay/fixtures/linux_session.buzz: a won game
# with its waves, a lost one) plays to every one of its check lines, in the scenario driver and in
# the game's own `buzzabout --replay` (SDL's dummy video driver: at the recorded pace, so this
# takes as long as the session). With one input line changed the driver says it drifted, once, at
# the first check after that line.
#   linux_session.sh GAME_EXE DRIVER_EXE DATA_DIR
set -uo pipefail
game=$1 driver=$2 data=$3
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/session-cases.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/buzz-linux-session-XXXXXXXX")"
# Nothing reaches the player's own home or state folders.
export HOME="$work/home" XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$XDG_STATE_HOME"
failures=0
fail() { failures=$((failures + 1)); echo "FAIL: $*"; }

session_cases "$work/cases"
for case in $session_case_names; do
  mkdir -p "$work/$case"
  "$driver" --data "$data" "$work/cases/$case.buzz" > "$work/$case/out.jsonl" 2> "$work/$case/err"
  status=$?
  [ $status -eq 0 ] || fail "$case: the driver ended with $status: $(head -c 500 "$work/$case/err")"
  said=$(session_said "$case" "$work/$case/out.jsonl" "$work/cases")
  if [ -n "$said" ]; then fail "$case: $said"; else echo "ok: $case in the driver"; fi
done

said=""
SDL_VIDEODRIVER=dummy "$game" --data "$data" --replay "$session_fixture" \
  > "$work/replay.out" 2> "$work/replay.err"
status=$?
said=$(cat "$work/replay.err")
# (Game data made since the recording is said on a line of its own, and is no drift.)
if [ $status -ne 0 ] || grep -q 'drifted' "$work/replay.err"; then
  fail "buzzabout --replay ended with $status, said: $(head -c 500 "$work/replay.err")"
else
  echo "ok: buzzabout --replay played it to its end with no drift${said:+, said: $(cat "$work/replay.err")}"
fi

if [ $failures -ne 0 ]; then
  echo "the files are kept in $work"
  exit 1
fi
rm -rf "$work"
