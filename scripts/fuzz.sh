#!/usr/bin/env bash
# Builds the fuzz target with clang and libFuzzer (build-fuzz/) and fuzzes the real game for a
# bounded time, starting from the seed corpus. Usage: scripts/fuzz.sh [SECONDS] (default 300).
# New inputs go to build-fuzz/corpus/ (the repository's seeds are only read); a finding is written
# to build-fuzz/findings/ and the run stops. See docs/FUZZING.md.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/configure.sh"
build="${BUZZ_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-300}"
bash "$root/scripts/install-deps.sh" game tests fuzz
buzz_configure "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUZZ_FUZZ=ON -DBUZZ_TESTS=OFF -DBUZZ_BENCH=OFF -DBUZZ_HARDENING=OFF
cmake --build "$build" --target buzz_fuzz_game -j"$(nproc)"
mkdir -p "$build/corpus" "$build/findings"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
"$build/tests/fuzz/buzz_fuzz_game" -max_total_time="$seconds" -max_len=4096 -timeout=60 \
  -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/findings/" \
  "$build/corpus" "$root/tests/fuzz/corpus"
