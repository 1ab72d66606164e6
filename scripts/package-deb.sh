#!/usr/bin/env bash
# Builds buzzabout_<version>_<arch>.deb in build-deb/ (Release, Debian's games layout:
# /usr/games/buzzabout and /usr/share/games/buzzabout), then checks it with lintian.
# Hardening and other flags from the environment (CXXFLAGS, LDFLAGS) are honoured.
# The package is reproducible: every file in it carries the time SOURCE_DATE_EPOCH gives (by
# default the last commit's time, or the release date outside a git clone), so the same sources
# give the same bytes.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/configure.sh"
build="${BUZZ_DEB_BUILD_DIR:-$root/build-deb}"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct 2>/dev/null ||
    date -u -d "$(buzz_value BUZZ_RELEASE_DATE)" +%s)"
fi
export SOURCE_DATE_EPOCH
bash "$root/scripts/install-deps.sh" game deb
buzz_configure deb "$build"
cmake --build "$build" -j"$jobs"
(cd "$build" && cpack -G DEB)
deb="$(ls "$build"/buzzabout_*.deb)"
echo "package: $deb"
lintian --info "$deb"
