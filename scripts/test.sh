#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite (the `ci` presets of CMakePresets.json), then
# builds it once more with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/, no
# benchmarks) and runs it again there. Last, the ports: the Windows build tested under Wine
# (scripts/test-windows.sh), the browser build in headless Chromium (scripts/test-web.sh), and the
# browser's build of the driver under Node.js against the recorded runs (scripts/test-node.sh).
# Every test has a time limit; a failed test's folder is kept and named in its output.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/configure.sh"
build="${BUZZ_BUILD_DIR:-$root/build}"
sanitize_build="${BUZZ_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
started=$SECONDS
say() { printf '== %s (%d s in)\n' "$*" $((SECONDS - started)); }

# Every package the ports need too, here at once: their tests run side by side and must not
# both wait for apt.
bash "$root/scripts/install-deps.sh" game tests windows web
say "the build (build/)"
bash "$root/scripts/build.sh"
# The labels and limits of the test presets, spelled out: a test preset runs in its own folder
# and would not follow BUZZ_BUILD_DIR.
run_tests() { ctest --test-dir "$1" --output-on-failure --timeout 120 --no-tests=error "${@:2}"; }
say "the suite"
run_tests "$build" -j"$jobs" -LE '^(windows|web)$'

say "the suite again under AddressSanitizer and UndefinedBehaviorSanitizer"
buzz_configure sanitize "$sanitize_build"
cmake --build "$sanitize_build" -j"$jobs"
(
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  # Leaks inside system libraries (never ours) are listed in lsan.supp.
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
  run_tests "$sanitize_build" -j"$jobs"
)

say "the ports: Windows under Wine, the browser in headless Chromium, the driver under Node.js"
run_tests "$build" -j2 --verbose -L '^(windows|web)$'
say "all tests passed"
