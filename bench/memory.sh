#!/usr/bin/env bash
# Peak resident memory of whole games in a row through the scenario driver: each game starts from
# the menu, plays ten seconds with the pointer and the keys, is given up with Escape and goes back
# to the menu through the result screen.
#   bench/memory.sh DRIVER_EXE [GAMES...]     (default: 1 5 20)
# Prints the games, the frames run and the peak resident size (GNU time's %M).
set -euo pipefail
driver="$1"
shift
counts=("${@:-1 5 20}")
script="$(mktemp)"
trap 'rm -f "$script"' EXIT
for n in ${counts[@]}; do
  {
    for g in $(seq "$n"); do
      echo "click 200 80"
      echo "frames 150"
      for s in $(seq 10); do
        echo "move $((100 + (g * 97 + s * 131) % 800)) $((150 + (g * 53 + s * 71) % 600))"
        echo "key down S"
        echo "frames 20"
        echo "key up S"
        echo "frames 40"
      done
      echo "key down Escape"
      echo "key up Escape"
      echo "frames 200"
      echo "click 500 400"
      echo "frames 200"
    done
    echo "state"
  } >"$script"
  peak="$( { /usr/bin/time -f '%M' "$driver" "$script" >/dev/null; } 2>&1 | tail -n1)"
  echo "$n games: peak resident $((peak / 1024)) MB ($peak KB)"
done
