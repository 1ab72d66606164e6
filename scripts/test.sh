#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite, then builds it once more with AddressSanitizer
# and UndefinedBehaviorSanitizer (build-sanitize/, no benchmarks) and runs it again there.
# Last, the Windows build is made and tested under Wine (scripts/test-windows.sh), and the
# browser build in headless Chromium (scripts/test-web.sh); the output ends with its figures.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/configure.sh"
build="${BUZZ_BUILD_DIR:-$root/build}"
sanitize_build="${BUZZ_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
bash "$root/scripts/build.sh"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

echo "== the suite again under AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Leaks inside system libraries (never ours) are listed in lsan.supp.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
buzz_configure "$sanitize_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUZZ_SANITIZE=ON \
  -DBUZZ_BENCH=OFF
cmake --build "$sanitize_build" -j"$(nproc)"
ctest --test-dir "$sanitize_build" --output-on-failure -j"$(nproc)"
bash "$root/scripts/test-windows.sh"  # the Windows build, tested under Wine
bash "$root/scripts/test-web.sh"      # the browser build, in headless Chromium
