#!/usr/bin/env bash
# The browser's build of the game, proven to play the same game as Linux's: the scenario driver
# built with Emscripten from the page's objects and libraries (scripts/cross/web.sh driver), run
# by Debian's Node.js (/usr/bin/node), with the host's files (NODERAWFS) and Linux's data folder.
#   1. every recorded run of tests/script/recorded/ gives the recorded JSON and the Linux
#      driver's, byte for byte: the same states, sounds and frames, and the same gnatlings
#      where a seed places them (the browser's C++ library is libc++, Linux's libstdc++);
#   2. its screenshots come within the browser test's slack of Linux's: no channel of any
#      pixel more than 24 levels away (edges blended over alpha differ by a few levels);
#   3. the session the real Linux game recorded (tests/replay/fixtures/linux_session.buzz), and a
#      copy of it with one line changed, give the Linux driver's JSON byte for byte: a won and a
#      lost game and every check passed, or the same drift at the same frame;
#   4. what goes wrong is said as on Linux: a missing data folder ends with status 1 and names
#      it, a script line that cannot be read ends with status 2 and names its line;
#   5. the browser's SDL blends a picture's own alpha to the bits of SDL's C loop
#      (tests/web/blend_check.c).
# Says each driver's time for the recorded runs. Builds what is missing first.
# Ends with "node: all N checks passed", or names every difference and exits 1.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/configure.sh"
linux="${BUZZ_BUILD_DIR:-$root/build}"
source "$root/scripts/cross/sources.sh"
work="$cross_root/web/node"
node=/usr/bin/node
driver_js="$cross_root/web/game/tools/script/buzzabout-script.js"

echo "== the driver for Node.js, tested against the Linux driver"
set -e
bash "$root/scripts/cross/web.sh" deps
bash "$root/scripts/cross/web.sh" driver
cmake --build "$linux" -j"$jobs" --target buzzabout-script >/dev/null
set +e
rm -rf "$work"
mkdir -p "$work"
echo "   $node $($node --version), $(emcc --version | head -n 1)"

checks=0
failures=0
pass() { checks=$((checks + 1)); echo "   ok: $*"; }
fail() { checks=$((checks + 1)); failures=$((failures + 1)); echo "   FAIL: $*"; }
now() { date +%s.%N; }
linux_time=0 node_time=0

# near_shot A B: prints the largest channel difference of two same-sized pictures, and fails
# beyond 24 levels (the slack of tests/web/browser_test.py).
near_shot() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
import numpy as np
from PIL import Image
a, b = (np.asarray(Image.open(p).convert("RGBA"), dtype=int) for p in sys.argv[1:3])
if a.shape != b.shape:
    print(f"sizes {a.shape[1::-1]} and {b.shape[1::-1]}")
    sys.exit(1)
d = np.abs(a - b).max(axis=2)
print(f"{np.count_nonzero(d)} pixels differ, by at most {d.max()} levels")
sys.exit(0 if d.max() <= 24 else 1)
PY
}

runs=$(buzz_value BUZZ_RECORDED_RUNS)
echo "== node: the recorded runs, Linux and Node drivers ($runs)"
for run in $runs; do
  name=${run%%:*} seed=${run##*:}
  rec="$root/tests/script/recorded/$name"
  l="$work/linux/$name" n="$work/node/$name"
  mkdir -p "$l/home" "$l/state" "$n/home" "$n/state"
  started=$(now)
  (cd "$l" && HOME="$l/home" XDG_STATE_HOME="$l/state" "$linux/tools/script/buzzabout-script" \
    --data "$linux/data" --seed "$seed" --shots . "$rec.script" > out.jsonl 2> err.txt) ||
    fail "$name: the Linux driver failed: $(cat "$l/err.txt")"
  middle=$(now)
  (cd "$n" && HOME="$n/home" XDG_STATE_HOME="$n/state" "$node" "$driver_js" \
    --data "$linux/data" --seed "$seed" --shots . "$rec.script" > out.jsonl 2> err.txt)
  status=$?
  ended=$(now)
  linux_time=$(awk "BEGIN { print $linux_time + $middle - $started }")
  node_time=$(awk "BEGIN { print $node_time + $ended - $middle }")
  if [ $status -ne 0 ]; then
    fail "$name: the Node driver ended with $status: $(head -c 2000 "$n/err.txt")"
    continue
  fi
  if cmp -s "$rec.jsonl" "$n/out.jsonl"; then
    pass "$name: Node JSON = recorded ($(wc -l < "$n/out.jsonl") lines)"
  else
    fail "$name: Node JSON differs from $rec.jsonl:"
    diff "$rec.jsonl" "$n/out.jsonl" | head -n 10
  fi
  if cmp -s "$l/out.jsonl" "$n/out.jsonl"; then
    pass "$name: Node JSON = the Linux driver's"
  else
    fail "$name: Node JSON differs from the Linux driver's ($l/out.jsonl)"
  fi
  for shot in $(sed -n 's/^shot  *//p' "$rec.script"); do
    if [ ! -f "$n/$shot" ]; then
      fail "$name: Node took no $shot"
    elif cmp -s "$l/$shot" "$n/$shot"; then
      pass "$name: $shot = Linux's, byte for byte"
    elif said=$(near_shot "$l/$shot" "$n/$shot"); then
      pass "$name: $shot near Linux's: $said"
    else
      fail "$name: $shot too far from Linux's: $said"
      compare "$l/$shot" "$n/$shot" "$n/diff-$shot" 2>/dev/null
    fi
  done
done
printf '   the recorded runs took %.2f s with the Linux driver, %.2f s with the Node driver\n' \
  "$linux_time" "$node_time"

# The session the real Linux game recorded, as it was and with one line changed: the same JSON
# from both drivers, byte for byte (states after every check, sounds, the drift line); as it was
# it holds a won and a lost game and no drift, changed it drifts once, at the next check.
source "$root/scripts/session-cases.sh"
echo "== node: the session the Linux game recorded, Linux and Node drivers"
s="$work/session"
session_cases "$s/cases"
for case in $session_case_names; do
  l="$s/linux/$case" n="$s/node/$case"
  mkdir -p "$l/home" "$l/state" "$n/home" "$n/state"
  (cd "$l" && HOME="$l/home" XDG_STATE_HOME="$l/state" "$linux/tools/script/buzzabout-script" \
    --data "$linux/data" "$s/cases/$case.buzz" > out.jsonl 2> err.txt) ||
    fail "$case: the Linux driver failed: $(head -c 2000 "$l/err.txt")"
  (cd "$n" && HOME="$n/home" XDG_STATE_HOME="$n/state" "$node" "$driver_js" \
    --data "$linux/data" "$s/cases/$case.buzz" > out.jsonl 2> err.txt) ||
    fail "$case: the Node driver failed: $(head -c 2000 "$n/err.txt")"
  said=$(session_said "$case" "$l/out.jsonl" "$s/cases")
  if [ -n "$said" ]; then fail "$case: the Linux driver: $said"; else pass "$case: the Linux driver's JSON is right"; fi
  if cmp -s "$l/out.jsonl" "$n/out.jsonl"; then
    pass "$case: Node JSON = the Linux driver's ($(wc -l < "$n/out.jsonl") lines; the last: $(tail -n 1 "$n/out.jsonl" | head -c 60)…)"
  else
    fail "$case: Node JSON differs from the Linux driver's ($l/out.jsonl):"
    diff "$l/out.jsonl" "$n/out.jsonl" | head -c 2000
  fi
done

echo "== node: what goes wrong is said"
e="$work/errors"
mkdir -p "$e"
"$node" "$driver_js" --data "$e/no data here" "$root/tests/script/recorded/menu_tour.script" \
  > "$e/no-data.out" 2> "$e/no-data.err"
status=$?
if [ $status -eq 1 ] && grep -q "no data here" "$e/no-data.err" && [ ! -s "$e/no-data.out" ]; then
  pass "a missing data folder: status 1, named: $(head -n 1 "$e/no-data.err")"
else
  fail "a missing data folder: status $status, said: $(head -c 500 "$e/no-data.err")"
fi
printf 'frames 2\nstate\nframes two\n' > "$e/bad.script"
"$node" "$driver_js" --data "$linux/data" "$e/bad.script" > "$e/bad.out" 2> "$e/bad.err"
status=$?
if [ $status -eq 2 ] && grep -q "^line 3: " "$e/bad.err" && [ "$(wc -l < "$e/bad.out")" -eq 1 ]; then
  pass "an unreadable line: status 2 after the lines before it: $(head -n 1 "$e/bad.err")"
else
  fail "an unreadable line: status $status, $(wc -l < "$e/bad.out") lines out, said: $(head -c 500 "$e/bad.err")"
fi

# The browser's SDL: its blend of a picture's own alpha, to the bits of SDL's C loop (the page's
# build has a loop of its own for it, four pixels at a time).
echo "== node: the browser's SDL blends as SDL's C loop does"
b="$work/blend"
mkdir -p "$b"
if ! NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" emcc -O2 -msimd128 -sSINGLE_FILE=1 \
    "$root/tests/web/blend_check.c" -I"$cross_cache/web/prefix/include/SDL2" \
    "$cross_cache/web/prefix/lib/libSDL2.a" -o "$b/blend_check.js" > "$b/build.txt" 2>&1; then
  fail "the blend check did not build: $(tail -c 2000 "$b/build.txt")"
elif "$node" "$b/blend_check.js" > "$b/out.txt" 2>&1; then
  pass "every case blends to the C loop's bits: $(grep -c '^ok: ' "$b/out.txt") cases"
else
  fail "the blend differs from SDL's C loop: $(grep -v '^ok: ' "$b/out.txt" | head -c 2000)"
fi

if [ $failures -ne 0 ]; then
  echo "node: $failures of $checks checks FAILED (the files are in $work)"
  exit 1
fi
echo "node: all $checks checks passed"
