#!/usr/bin/env bash
# Builds a fuzz target with clang and libFuzzer (build-fuzz/) and fuzzes the real game for a
# bounded time, starting from its seed corpus. Usage: scripts/fuzz.sh [game|script] [SECONDS]
# (default: game, 300 s). `game` turns the bytes into a player's actions (tests/fuzz/corpus/),
# `script` reads them as a script file (tests/fuzz/script_corpus/). New inputs go to
# build-fuzz/corpus/ or build-fuzz/script_corpus/ (the repository's seeds are only read); a
# finding is written to build-fuzz/findings/ and the run stops. See docs/FUZZING.md.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/configure.sh"
build="${BUZZ_FUZZ_BUILD_DIR:-$root/build-fuzz}"
target=game
if [[ "${1:-}" == game || "${1:-}" == script ]]; then
  target="$1"
  shift
fi
seconds="${1:-300}"
# A script seed holds a line longer than the reader allows (4 KB); the recorded runs are under 6 KB.
# The script target splices the language's words in (tests/fuzz/script.dict).
if [[ "$target" == game ]]; then
  seeds=corpus max_len=4096 dict=()
else
  seeds=script_corpus max_len=8192 dict=(-dict="$root/tests/fuzz/script.dict")
fi
bash "$root/scripts/install-deps.sh" game tests fuzz
buzz_configure fuzz "$build"
cmake --build "$build" --target "buzz_fuzz_$target" -j"$jobs"
mkdir -p "$build/$seeds" "$build/findings"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
"$build/tests/fuzz/buzz_fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=60 \
  -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/findings/" "${dict[@]}" \
  "$build/$seeds" "$root/tests/fuzz/$seeds"
