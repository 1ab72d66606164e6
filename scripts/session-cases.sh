# Sourced by the port tests (scripts/test-windows.sh, scripts/test-node.sh) and the desktop test
# tests/desktop/linux_session.sh (not run): the two cases of the session the Linux game recorded,
# tests/replay/fixtures/linux_session.buzz, that every driver must play alike.
#   session_cases DIR     writes DIR/as_recorded.buzz (the recording, with a `state` line after
#                         every check and before its close, so that the states can be compared)
#                         and DIR/one_line_changed.buzz (the same with the pointer of its middle
#                         `move` line 40 pixels to the side), and DIR/one_line_changed.frame, the
#                         frame of the first check after that line: where it must drift
#   session_said CASE OUT DIR   prints what a driver's output OUT for CASE (of DIR) is not
#                         (nothing when it is right): as recorded, a won and a lost game and no drift;
#                         with the line changed, one drift, at that check
session_fixture="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/replay/fixtures/linux_session.buzz"
session_case_names="as_recorded one_line_changed"

session_cases() {
  local dir=$1
  mkdir -p "$dir"
  awk '/^close$/ { print "state" } { print } /^check / { print "state" }' "$session_fixture" \
    > "$dir/as_recorded.buzz"
  local moves middle
  moves=$(grep -c '^move ' "$session_fixture")
  middle=$(grep -n '^move ' "$session_fixture" | sed -n "$((moves / 2 + 1))p" | cut -d: -f1)
  awk -v at="$middle" 'NR == at { x = $2 + 40; if (x > 999) x = $2 - 40; $2 = x } { print }' \
    "$session_fixture" > "$dir/changed.buzz"
  awk '/^close$/ { print "state" } { print } /^check / { print "state" }' "$dir/changed.buzz" \
    > "$dir/one_line_changed.buzz"
  rm "$dir/changed.buzz"
  awk -v at="$middle" 'NR > at && /^check / { print $2; exit }' "$session_fixture" \
    > "$dir/one_line_changed.frame"
}

session_said() {
  local case=$1 out=$2 dir=$3
  [ -s "$out" ] || { echo "no output"; return; }
  case $case in
    as_recorded)
      grep -q '"drift"' "$out" && echo "drifted: $(grep -m 1 '"drift"' "$out")"
      grep -q '"sound":"win","do":"play"' "$out" || echo "no won game (no win sound)"
      grep -q '"sound":"lose","do":"play"' "$out" || echo "no lost game (no lose sound)"
      grep -q '"game_state":"Win"' "$out" || echo "no state on the win screen"
      ;;
    one_line_changed)
      local frame drifts
      frame=$(cat "$dir/one_line_changed.frame")
      drifts=$(grep -c '"drift"' "$out")
      [ "$drifts" = 1 ] || echo "$drifts drift lines, not 1"
      grep -q "\"drift\":{\"replay_frame\":$frame," "$out" ||
        echo "no drift at frame $frame: $(grep -m 1 '"drift"' "$out")"
      ;;
  esac
}
