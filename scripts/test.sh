#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite (the `ci` presets of CMakePresets.json), then
# builds it once more with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/, no
# benchmarks) and runs it again there. Last, the ports: the Windows build tested under Wine
# (scripts/test-windows.sh) and the browser build in headless Chromium (scripts/test-web.sh).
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
say "the suite"
(cd "$root" && ctest --preset ci --test-dir "$build" -j"$jobs")

say "the suite again under AddressSanitizer and UndefinedBehaviorSanitizer"
buzz_configure sanitize "$sanitize_build"
cmake --build "$sanitize_build" -j"$jobs"
(cd "$root" && ctest --preset sanitize --test-dir "$sanitize_build" -j"$jobs")

say "the ports: Windows under Wine, the browser in headless Chromium"
(cd "$root" && ctest --preset ports --test-dir "$build" -j2 --verbose)
say "all tests passed"
