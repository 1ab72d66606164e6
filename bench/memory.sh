#!/usr/bin/env bash
# Peak resident memory of whole games in a row through the scenario driver: each game starts from
# the menu, plays ten seconds with the pointer and the keys, is given up with Escape and goes back
# to the menu through the result screen.
#   bench/memory.sh DRIVER_EXE [GAMES...]     (default: 1 5 20)
# Prints the peak resident size (VmHWM) and the resident size (VmRSS) every 5 s.
set -euo pipefail
driver="$1"
shift
counts=("${@:-1 5 20}")
script="$(mktemp)"
trap 'rm -f "$script" "$script.out"' EXIT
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
      echo "frames 300"   # the curtain closes on the game and opens on the result
      echo "click 500 400"
      echo "frames 300"   # and back to the menu
    done
    echo "state"
  } >"$script"
  # The peak, and the resident size sampled every half second while the games run.
  "$driver" "$script" >"$script.out" &
  pid=$!
  samples=""
  i=0
  while kill -0 "$pid" 2>/dev/null; do
    rss="$(awk '/^VmHWM/ { hwm = $2 } /^VmRSS/ { rss = $2 } END { if (rss) print rss, hwm }' \
      "/proc/$pid/status" 2>/dev/null || true)"
    if [ -n "$rss" ]; then
      peak="${rss#* }"
      (( i++ % 10 == 0 )) && samples+=" ${rss% *}"  # one in ten, every 5 s
    fi
    sleep 0.5
  done
  wait "$pid"
  state="$(tail -n1 "$script.out" | grep -o '"game_state":"[A-Za-z]*"' || true)"
  echo "$n games ($state at the end): peak resident $((peak / 1024)) MB;" \
    "resident MB every 5 s:$(for k in $samples; do printf ' %d' $((k / 1024)); done)"
done
